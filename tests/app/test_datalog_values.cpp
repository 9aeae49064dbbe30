// The data log's readings of the load's replies and the automatic axis scale.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "logging/datalog_values.h"

namespace {

using kxapp::ParseLogReplies;

struct ReplyCase {
    const char* name;
    const char* currents;
    const char* voltages;
    QVector<double> amps;  // expected, when it parses
    QVector<double> volts; // expected, when it parses
    int error = 0;         // expected error number, 0 when it parses
    const char* inDescription = "";
};

const ReplyCase kReplies[] = {
    {"as the load sends them", "1.5,2.5,", "10,20,", {1.5, 2.5}, {10, 20}},
    {"without the closing separator", "1.5,2.5", "10,20", {1.5, 2.5}, {10, 20}},
    {"one channel without it", "0.5", "12", {0.5}, {12}},
    {"blanks, CR and exponents", " 1.5 , -2.5 ,\r", "1e1,\t2E-1 ,", {1.5, -2.5}, {10, 0.2}},
    {"eight channels",
     "1,2,3,4,5,6,7,8,",
     "8,7,6,5,4,3,2,1,",
     {1, 2, 3, 4, 5, 6, 7, 8},
     {8, 7, 6, 5, 4, 3, 2, 1}},
    {"more voltage values are ignored", "1,", "10,20,30,", {1}, {10}},
    {"a current that is no number", "abc,", "1,", {}, {}, 13, "\"abc\""},
    {"a gap in the list", "1,,2,", "1,2,3,", {}, {}, 13, ":FETC:ALLC?"},
    {"a voltage that is no number", "1,2,", "3,nan,", {}, {}, 13, ":FETC:ALLV?"},
    {"a decimal comma", "1;5,", "1,", {}, {}, 13, "\"1;5\""},
    {"a missing value before the separator", ",", "1,", {}, {}, 13, "\"\""},
    {"a blank reply", " ", "1,", {}, {}, 9, "no value"},
    {"nine values", "1,2,3,4,5,6,7,8,9,", "1,2,3,4,5,6,7,8,9,", {}, {}, 9, "9 values"},
    {"fewer voltage values", "1,2,3,", "1,2,", {}, {}, 9, "2 values for 3 channels"},
};

TEST(DataLogReplies, GiveOneValuePerChannelOrAClearError) {
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.name);
        try {
            const kxapp::LogReadings r = ParseLogReplies(c.currents, c.voltages);
            EXPECT_EQ(c.error, 0) << "no error raised";
            EXPECT_EQ(r.currents, c.amps);
            EXPECT_EQ(r.voltages, c.volts);
        } catch (const kx::RuntimeError& e) {
            EXPECT_EQ(e.number, c.error) << e.description.toStdString();
            EXPECT_TRUE(e.description.contains(c.inDescription)) << e.description.toStdString();
        }
    }
}

TEST(DataLogScale, IsTheSmallestPowerOfTenFromAMillionthThatHoldsTheMaximum) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double maximum;
        double scale;
    } cases[] = {
        {12.3, 100},  {10, 10},       {0.8, 1},     {1, 1},     {0.1, 0.1},   {0.10001, 1},
        {1e-6, 1e-6}, {2e-6, 1e-5},   {0, 1e-6},    {-5, 1e-6}, {-inf, 1e-6}, {std::nan(""), 1e-6},
        {99999, 1e5}, {1e300, 1e300}, {inf, 1e308},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kxapp::GetValueScale(c.maximum), c.scale) << c.maximum;
}

} // namespace
