// Format with digit masks and date/time masks; the runtime's date values.
#include "platform/forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks kx::Format against digit masks and date/time masks, and the conversion between date
// values and QDateTime. Each digit-mask case pairs a number and a mask with the exact text
// expected, and the loop reports the value and mask of any miss. The date-value tests fix day 0 at
// 1899-12-30, take the fraction as the time of day rounded to the nearest second, and clamp
// anything past either end of the calendar.
struct FormatCase {
    double value;
    const char* mask;
    const char* text;
};

// Halves round away from zero on the value as written, not its binary form: 0.15 and 1.005 are
// stored slightly low yet give "0.2" and "1.01", and -3.25 gives "-3.3". A negative that rounds to
// zero loses its sign (-0.04 gives "0.0"), rounding can carry into a new digit (99.95 gives
// "100.0"), optional "#" decimals drop trailing zeros (1.0004 gives "1.0"), and a mask with no
// integer "0" writes no leading zero (".5").
TEST(Format, DigitMasks) {
    const FormatCase cases[] = {
        // "##0.0": one decimal, at least one integer digit.
        {0, "##0.0", "0.0"},
        {12.5, "##0.0", "12.5"},
        {5 * 0.1, "##0.0", "0.5"},
        {125 * 0.1, "##0.0", "12.5"},
        {0.15, "##0.0", "0.2"},
        {0.05, "##0.0", "0.1"},
        {0.25, "##0.0", "0.3"},
        {0.04, "##0.0", "0.0"},
        {9.96, "##0.0", "10.0"},
        {99.95, "##0.0", "100.0"},
        {1234.56, "##0.0", "1234.6"},
        {-3.25, "##0.0", "-3.3"},
        {-0.04, "##0.0", "0.0"},
        {3276.7, "##0.0", "3276.7"},
        {1e20, "##0.0", "100000000000000000000.0"},
        {1e-20, "##0.0", "0.0"},
        // "###0.0##": one to three decimals.
        {1.23456, "###0.0##", "1.235"},
        {2, "###0.0##", "2.0"},
        {0.1, "###0.0##", "0.1"},
        {1.2, "###0.0##", "1.2"},
        {1.0005, "###0.0##", "1.001"},
        {1.0004, "###0.0##", "1.0"},
        {0.0005, "###0.0##", "0.001"},
        {-2.5, "###0.0##", "-2.5"},
        // "##0.0#": one or two decimals.
        {1.005, "##0.0#", "1.01"},
        {1.004, "##0.0#", "1.0"},
        {2.25, "##0.0#", "2.25"},
        {0.999, "##0.0#", "1.0"},
        {-0.125, "##0.0#", "-0.13"},
        // Other shapes of the same kind.
        {5, "0", "5"},
        {2.5, "0", "3"},
        {7, "000", "007"},
        {0.5, "#.0", ".5"},
        {2, "0.##", "2."},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(kx::Format(c.value, QString::fromLatin1(c.mask)), QString::fromLatin1(c.text))
            << c.value << " " << c.mask;
}

TEST(Format, UnsupportedMaskGivesPlainText) {
    EXPECT_EQ(kx::Format(1234.5, ""), "1234.5");
    EXPECT_EQ(kx::Format(1234.5, "#,##0.00"), "1234.5");
}

// MM gives minutes after HH and the month elsewhere, so one mask can use it twice; single letters
// give unpadded fields, and yy gives the last two digits of the year.
TEST(Format, DateTimeMasks) {
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(kx::Format(t, "YYYYMMDD"), "20240305");
    EXPECT_EQ(kx::Format(t, "YYYYMMDD-HHMMSS"), "20240305-140709");
    EXPECT_EQ(kx::Format(t, "YYYY/MM/DD HH:MM:SS"), "2024/03/05 14:07:09");
    EXPECT_EQ(kx::Format(t, "HH:MM:SS"), "14:07:09");
    EXPECT_EQ(kx::Format(t, "yyyy-mm-dd hh:nn"), "2024-03-05 14:07");
    EXPECT_EQ(kx::Format(t, "h:n:s d/m/yy"), "14:7:9 5/3/24");
    EXPECT_EQ(kx::Format(QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0)), "YYYY/MM/DD HH:MM:SS"),
              "1999/12/31 00:00:00");
}

TEST(OleDate, TimeValuesAndDates) {
    // 5 minutes, and 23 hours 59 minutes, as time values.
    EXPECT_EQ(kx::Format(kx::fromOleDate(5.0 / 1440), "HH:MM:SS"), "00:05:00");
    EXPECT_EQ(kx::Format(kx::fromOleDate((23 * 60 + 59) / 1440.0), "HH:MM:SS"), "23:59:00");
    // Rounded to the nearest second.
    EXPECT_EQ(kx::Format(kx::fromOleDate(59.6 / 86400), "HH:MM:SS"), "00:01:00");
    EXPECT_EQ(kx::fromOleDate(0).date(), QDate(1899, 12, 30));
    EXPECT_EQ(kx::fromOleDate(45356.5), QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
    // The whole part counts days back while the fraction still runs forward: -1.25 is day -1, 29
    // December, plus 0.25 of 24 hours, which is 06:00.
    EXPECT_EQ(kx::fromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(kx::fromOleDate(kx::toOleDate(t)), t);
}

TEST(OleDate, ValuesBeyondTheCalendarTakeItsNearerEnd) {
    const QDateTime first(QDate(100, 1, 1), QTime(23, 59, 59));
    const QDateTime last(QDate(9999, 12, 31), QTime(23, 59, 59));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(kx::fromOleDate(2958465.5), QDateTime(QDate(9999, 12, 31), QTime(12, 0)));
    for (double beyond : {2958466.0, 1e19, 1e300, inf})
        EXPECT_EQ(kx::fromOleDate(beyond), last) << beyond;
    for (double beyond : {-657435.0, -1e19, -1e300, -inf})
        EXPECT_EQ(kx::fromOleDate(beyond), first) << beyond;
    EXPECT_EQ(kx::fromOleDate(std::nan("")), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

} // namespace
