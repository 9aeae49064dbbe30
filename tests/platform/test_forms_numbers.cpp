// Twips geometry and the runtime's number rules: Val, IsNumeric, CDbl, CInt, CLng, CStr;
// the plain decimal text of commands.
#include "platform/forms.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks the geometry helpers and the number conversions against fixed cases. Twips convert to
// pixels at 15 twips per pixel, Val reads the leading number of a text, IsNumeric accepts only a
// whole number, CInt and CLng round halves to even, and CStr and DecimalText write 15 significant
// digits. Failed conversions throw kx::RuntimeError with number 6 for overflow and 13 for text
// that is no number. One test compares CStrTo with std::to_chars over fixed edge values and 400000
// random ones, each in both signs.
TEST(Twips, ConvertAndPlace) {
    EXPECT_EQ(kx::twipsToPixels(1440), 96);
    // Pixels round to the nearest whole number: 7/15 is 0.47 and gives 0, 8/15 is 0.53 and gives
    // 1, and 403 pixels convert back to 403 × 15 = 6045 twips.
    EXPECT_EQ(kx::twipsToPixels(7), 0);
    EXPECT_EQ(kx::twipsToPixels(8), 1);
    EXPECT_EQ(kx::pixelsToTwips(403), 6045);

    QWidget parent;
    auto* child = new QWidget(&parent);
    kx::placeTwips(child, 120, 1440, 6045, 1230);
    // Each twips value is divided by 15: 120 gives 8, 1440 gives 96, 6045 gives 403 and 1230 gives
    // 82.
    EXPECT_EQ(child->geometry(), QRect(8, 96, 403, 82));
    kx::moveTwips(child, 4920, 1920);
    // Moving keeps the size and puts the corner at 4920/15 = 328 and 1920/15 = 128.
    EXPECT_EQ(child->geometry(), QRect(328, 128, 403, 82));
}

struct ValCase {
    const char* text;
    double value;
};

// Val skips leading whitespace and reads the longest number at the start. An exponent without
// digits is dropped ("1e" gives 1), reading stops at a second point or a space ("12 34" gives 12),
// a sign must touch its digits ("- 5" gives 0), and an exponent that underflows gives 0 rather
// than an error.
TEST(Val, LeadingNumberRule) {
    const ValCase cases[] = {
        {"1.5e3x", 1500},  {"e5", 0},      {"-.5", -0.5}, {" 12abc", 12}, {"1e", 1},
        {"1e+", 1},        {"1.2.3", 1.2}, {"", 0},       {"   ", 0},     {".", 0},
        {"+", 0},          {"-", 0},       {"+7", 7},     {"5.", 5},      {"\t\n 3", 3},
        {"2.5E-2", 0.025}, {"1,5", 1},     {"- 5", 0},    {"0x10", 0},    {"12 34", 12},
        {"1e-400", 0},     {"00042", 42},  {".5.5", 0.5}, {"abc", 0},     {"-0", 0},
        {"3e2.5", 300},
    };
    for (const ValCase& c : cases)
        EXPECT_DOUBLE_EQ(kx::Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

// Unlike underflow, an exponent too large for a double raises error 6.
TEST(Val, OverflowRaisesError6) {
    try {
        kx::Val("1e999");
        FAIL() << "no error";
    } catch (const kx::RuntimeError& e) {
        EXPECT_EQ(e.number, 6);
    }
}

struct NumericCase {
    const char* text;
    bool numeric;
};

// Unlike Val, IsNumeric needs the whole trimmed text to be a number, so trailing text, an
// unfinished exponent or a value that overflows all make it false.
TEST(IsNumeric, FormsRuntimeTest) {
    const NumericCase cases[] = {
        {"2.5", true},    {" 2.5 ", true},  {"\t-3\t", true},  {"+.5", true},  {"5.", true},
        {"1e5", true},    {"1E-5", true},   {"-1.5e+3", true}, {"0", true},    {"", false},
        {"   ", false},   {"abc", false},   {"1e", false},     {".", false},   {"+", false},
        {"1.2.3", false}, {"12abc", false}, {"e5", false},     {"1 2", false}, {"1e999", false},
        {"&H10", false},  {"1,000", false},
    };
    for (const NumericCase& c : cases)
        EXPECT_EQ(kx::IsNumeric(QString::fromLatin1(c.text)), c.numeric) << c.text;
}

struct RoundCase {
    double value;
    int expected;
};

// A half goes to its even neighbour: 2.5 gives 2, 3.5 gives 4, and -32768.5 gives -32768 and so
// stays inside the 16-bit range, while 32767.5 rounds to 32768 and fails below.
TEST(CInt, RoundsHalfToEven) {
    const RoundCase cases[] = {
        {2.5, 2},           {3.5, 4},     {-2.5, -2},  {-3.5, -4}, {0.5, 0},
        {1.5, 2},           {2.4999, 2},  {2.5001, 3}, {-0.4, 0},  {32767.4, 32767},
        {-32768.5, -32768}, {199.5, 200}, {1e-300, 0},
    };
    for (const RoundCase& c : cases)
        EXPECT_EQ(kx::CInt(c.value), c.expected) << c.value;
    EXPECT_EQ(kx::CLng(2147483647.4), 2147483647);
    EXPECT_EQ(kx::CLng(-2147483648.5), -2147483648LL);
    EXPECT_EQ(kx::CLng(1000000.5), 1000000);
    // Text takes the same rounding: " 12.5 " is trimmed to 12.5 and gives 12, and "-7.5" gives -8.
    EXPECT_EQ(kx::CInt(QString(" 12.5 ")), 12);
    EXPECT_EQ(kx::CLng(QString("-7.5")), -8);
}

// Each case must throw with its number and a non-empty description. NaN counts as overflow, empty
// text as error 13, and numeric text too large for CInt gives 6, not 13.
TEST(CInt, ErrorsForOverflowAndText) {
    struct ErrorCase {
        std::function<void()> call;
        int number;
    };
    const ErrorCase cases[] = {
        {[] { kx::CInt(32767.5); }, 6},
        {[] { kx::CInt(-32769.0); }, 6},
        {[] { kx::CInt(std::numeric_limits<double>::quiet_NaN()); }, 6},
        {[] { kx::CLng(2147483647.5); }, 6},
        {[] { kx::CInt(QString("abc")); }, 13},
        {[] { kx::CInt(QString("")); }, 13},
        {[] { kx::CLng(QString("2x")); }, 13},
        {[] { kx::CDbl(QString("1e999")); }, 6},
        {[] { kx::CInt(QString("40000")); }, 6},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        try {
            cases[i].call();
            ADD_FAILURE() << "case " << i << ": no error";
        } catch (const kx::RuntimeError& e) {
            EXPECT_EQ(e.number, cases[i].number) << "case " << i;
            EXPECT_FALSE(e.description.isEmpty());
        }
    }
}

struct StrCase {
    double value;
    const char* text;
};

// CStr uses fixed notation while the decimal exponent lies from -4 to 14 and E notation otherwise,
// with a sign and at least two exponent digits. Rounding can push a value over that limit:
// 999999999999999.6 becomes 1E+15 at 15 digits.
TEST(CStr, ShortestFormWith15Digits) {
    const StrCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-0.5, "-0.5"},
        {12, "12"},
        {-12, "-12"},
        {1.5, "1.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1.23456789012346E+15"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {0.00001, "1E-05"},
        {1e-7, "1E-07"},
        {1.5e-7, "1.5E-07"},
        {1e100, "1E+100"},
        {-2.5e-10, "-2.5E-10"},
        {12.345, "12.345"},
        {999999999999999.4, "999999999999999"},
        {999999999999999.6, "1E+15"},
    };
    for (const StrCase& c : cases)
        EXPECT_EQ(kx::CStr(c.value), QString::fromLatin1(c.text)) << c.text;
    EXPECT_EQ(kx::CStr(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(kx::CStr(-std::numeric_limits<double>::infinity()), "-Inf");
}

// CStr's own exact conversion agrees with the library's %.15G everywhere: across every
// magnitude, on exact ties at the 16th digit (rounded to the even digit), next to powers of
// ten and where rounding carries into a new digit.
TEST(CStr, AgreesWithTheLibrarysFifteenDigitConversion) {
    // std::to_chars in general form with 15 digits matches %.15G except for the case of the
    // exponent letter, so the letter is upper-cased here.
    const auto reference = [](double v) {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
        std::string text(buf, res.ptr);
        for (char& c : text)
            if (c == 'e') c = 'E';
        return text;
    };
    std::vector<double> values = {
        123456789012344.5,
        123456789012345.5,
        999999999999999.5,
        99999999999999.95,
        0.000099999999999999995,
        0.00001,
        0.0000100000000000001,
        9.999999999999995,
        9.9999999999999947,
        1e15 - 0.5,
        1e15 - 1,
        1e14,
        1e14 - 0.5,
        1e-5 * (1 - 1e-16),
        0.30000000000000004,
        2.5e-5,
        4503599627370495.5,
        0.5 + 0.000123456789012 * 996,
    };
    // Adds each power of ten from 1e-8 to 1e16 and the doubles just below and above it, where the
    // number of digits changes.
    for (int p = -8; p <= 16; ++p) {
        const double ten = std::pow(10.0, p);
        for (double v : {ten, std::nextafter(ten, 0.0), std::nextafter(ten, 1e300)})
            values.push_back(v);
    }
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> exponent(-7, 17), mantissa(1, 10);
    // The random values cover exponents -7 to 16 with mantissas in [1, 10), and the fixed seed
    // makes every run the same. Rounding to the nearest half gives whole and half numbers that can
    // tie exactly at the 15-digit cut.
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, std::floor(exponent(random)));
        values.push_back(v);
        values.push_back(std::round(v * 2) / 2); // whole and half numbers: ties
    }
    // The count rises only on a mismatch, and only the first ten are reported, so a systematic
    // error does not flood the log.
    int mismatches = 0;
    for (double v : values) {
        if (v == 0) continue; // CStr writes -0 as "0" (above)
        for (double signed_ : {v, -v}) {
            char out[32];
            const std::string ours(out, size_t(kx::CStrTo(out, signed_)));
            if (ours != reference(signed_) && ++mismatches <= 10)
                ADD_FAILURE() << std::setprecision(17) << signed_ << ": " << ours << " instead of "
                              << reference(signed_);
        }
    }
}

// Fifteen digits do not always give back the exact double, so the check allows the few last-place
// units that EXPECT_DOUBLE_EQ tolerates.
TEST(CStr, RoundTripsThroughVal) {
    for (double v : {0.1, 3.14159, -271.828, 6.02e23, 1.6e-19, 1e-5, 123456.789})
        EXPECT_DOUBLE_EQ(kx::Val(kx::CStr(v)), v) << v;
}

// DecimalText writes CStr's 15 digits in fixed notation and fills with zeros past them, so
// 1234567890123456.0 gives 1234567890123460.
TEST(DecimalText, NeverAnExponentAndTheDigitsOfCStr) {
    const StrCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12, "12"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {0.00001, "0.00001"},
        {1.5e-7, "0.00000015"},
        {-2.5e-10, "-0.00000000025"},
        {0.0096000000000000009, "0.0096"},
        {1e15, "1000000000000000"},
        {1234567890123456.0, "1234567890123460"},
        {1e20, "100000000000000000000"},
        {123.456e-3, "0.123456"},
        {999999999999999.6, "1000000000000000"},
    };
    for (const StrCase& c : cases)
        EXPECT_EQ(kx::DecimalText(c.value), QString::fromLatin1(c.text)) << c.text;

    // The extremes: all digits written out, and still the value.
    const QString large = kx::DecimalText(1e300);
    EXPECT_EQ(large, "1" + QString(300, '0'));
    const QString tiny = kx::DecimalText(4.9406564584124654e-324);
    EXPECT_TRUE(tiny.startsWith("0." + QString(323, '0') + "494065645841247")) << tiny.size();
    EXPECT_EQ(kx::Val(tiny), 4.9406564584124654e-324);
    // The largest double has 309 integer digits: its first 15, rounded, followed by 294 zeros.
    const QString max = kx::DecimalText(std::numeric_limits<double>::max());
    EXPECT_EQ(max, "179769313486232" + QString(294, '0'));

    // NaN and the infinities have no decimal text, so the result is empty.
    EXPECT_TRUE(kx::DecimalText(std::numeric_limits<double>::quiet_NaN()).isEmpty());
    EXPECT_TRUE(kx::DecimalText(-std::numeric_limits<double>::infinity()).isEmpty());
}

// Texts with at most 15 significant digits pass through CDbl and come back unchanged, including
// sizes at which CStr would switch to exponents.
TEST(DecimalText, TypedValuesComeBackAsTyped) {
    for (const char* typed :
         {"0.00001", "59.9", "0.005", "1234.567", "-0.0032", "0.123456789012345",
          "100000000000000000000", "0.000000000000000000001"})
        EXPECT_EQ(kx::DecimalText(kx::CDbl(typed)), QString::fromLatin1(typed)) << typed;
}

} // namespace
