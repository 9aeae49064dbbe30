// The runtime's reading and conversion of numbers: Val, IsNumeric, CDbl, CInt, CLng, CStr,
// and the plain decimal text of the commands to the load.
#include "forms.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <string_view>

namespace kx {

namespace {

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the longest decimal number that starts at text[pos] (0 when none):
// [+-]? (digits [. digits*] | . digits) [(e|E) [+-]? digits]
qsizetype scanNumber(QStringView text, qsizetype pos) {
    const qsizetype n = text.size();
    qsizetype i = pos;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && isAsciiDigit(text[j])) {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0) return 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) ++j;
        const qsizetype expStart = j;
        while (j < n && isAsciiDigit(text[j]))
            ++j;
        if (j > expStart) i = j;
    }
    return i - pos;
}

// Converts a scanned number (ASCII only). Returns false on overflow.
bool parseScanned(QStringView number, double* value) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const std::string ascii = number.toLatin1().toStdString();
    errno = 0;
    char* end = nullptr;
    const double v = strtod_l(ascii.c_str(), &end, cLocale);
    if (errno == ERANGE && std::isinf(v)) return false;
    *value = v; // an underflow gives 0 or a tiny value
    return true;
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

QStringView trimSpacesTabs(QStringView text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text[b] == QLatin1Char(' ') || text[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (text[e - 1] == QLatin1Char(' ') || text[e - 1] == QLatin1Char('\t')))
        --e;
    return text.mid(b, e - b);
}

// Reads a whole numeric text; false when it is not numeric (overflow included).
bool readWholeNumber(const QString& text, double* value) {
    const QStringView body = trimSpacesTabs(text);
    if (body.isEmpty() || scanNumber(body, 0) != body.size()) return false;
    return parseScanned(body, value);
}

[[noreturn]] void throwOverflow() {
    throw RuntimeError(errOverflow, "Overflow");
}
[[noreturn]] void throwTypeMismatch() {
    throw RuntimeError(errTypeMismatch, "Type mismatch");
}

// Round to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

template <typename T> T roundChecked(double value) {
    if (std::isnan(value)) throwOverflow();
    const double r = roundHalfEven(value);
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throwOverflow();
    return static_cast<T>(r);
}

} // namespace

double Val(const QString& text) {
    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    const qsizetype len = scanNumber(text, pos);
    if (len == 0) return 0.0;
    double value = 0.0;
    if (!parseScanned(QStringView(text).mid(pos, len), &value)) throwOverflow();
    return value;
}

bool IsNumeric(const QString& text) {
    double value = 0.0;
    return readWholeNumber(text, &value);
}

double CDbl(const QString& text) {
    double value = 0.0;
    if (!readWholeNumber(text, &value)) {
        // A number too large for a double is an overflow, anything else a mismatch.
        const QStringView body = trimSpacesTabs(text);
        if (!body.isEmpty() && scanNumber(body, 0) == body.size()) throwOverflow();
        throwTypeMismatch();
    }
    return value;
}

qint16 CInt(double value) {
    return roundChecked<qint16>(value);
}
qint16 CInt(const QString& text) {
    return CInt(CDbl(text));
}
qint32 CLng(double value) {
    return roundChecked<qint32>(value);
}
qint32 CLng(const QString& text) {
    return CLng(CDbl(text));
}

namespace {

using u128 = unsigned __int128;

// 10^0 .. 10^20 (10^20 is above 2^64).
constexpr auto kPow10 = [] {
    std::array<u128, 21> powers{};
    u128 power = 1;
    for (u128& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();
constexpr std::uint64_t kLow15 = 100000000000000ULL; // 10^14: the smallest 15-digit number

// The 15 significant digits of a (positive, from 1e-5 up to 1e15), rounded as printf rounds
// the exact binary value (a tie to the even digit), as a number from 10^14 to 10^15 - 1 and
// the decimal exponent of its first digit. Exact integer arithmetic: a = m / 2^shift, and
// the digits are m * 10^k / 2^shift rounded. False outside that range.
bool FifteenDigits(double a, std::uint64_t* digits, int* exponent) {
    if (!(a >= 1e-5 && a < 1e15)) return false;
    int e2 = 0;
    const double fraction = std::frexp(a, &e2); // a = fraction * 2^e2, fraction in [0.5, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - e2; // from 4 (a < 2^50) to 69 (a >= 2^-17)
    // a is in [2^(e2-1), 2^e2): its decimal exponent is floor((e2 - 1) log10 2) or one more
    // (78913 / 2^18 is log10 2 to 2^-18), and the loop below settles which.
    int x = ((e2 - 1) * 78913) >> 18;
    for (int tries = 0; tries < 3; ++tries) {
        const int k = 14 - x;
        if (k < 0 || k > 20) return false;
        const u128 scaled = u128(m) * kPow10[k]; // below 2^120
        const u128 whole = scaled >> shift;
        if (whole < kLow15) {
            --x;
            continue;
        }
        if (whole >= kLow15 * 10) {
            ++x;
            continue;
        }
        const u128 rest = scaled - (whole << shift);
        const u128 half = u128(1) << (shift - 1);
        auto n = static_cast<std::uint64_t>(whole);
        if (rest > half || (rest == half && (n & 1))) ++n;
        if (n == kLow15 * 10) {
            n = kLow15;
            ++x;
        }
        *digits = n;
        *exponent = x;
        return true;
    }
    return false;
}

// printf's %.15G of the value whose 15 significant digits and exponent are given: trailing
// zeros dropped; an exponent from -4 to 14 written out, others as d.dddE+xx.
int WriteGeneral15(char* out, bool negative, std::uint64_t digits, int exponent) {
    char d[15];
    for (int i = 14; i >= 0; --i) {
        d[i] = char('0' + digits % 10);
        digits /= 10;
    }
    int length = 15;
    while (length > 1 && d[length - 1] == '0')
        --length;
    char* p = out;
    if (negative) *p++ = '-';
    if (exponent < -4 || exponent >= 15) {
        *p++ = d[0];
        if (length > 1) {
            *p++ = '.';
            std::memcpy(p, d + 1, size_t(length - 1));
            p += length - 1;
        }
        *p++ = 'E';
        *p++ = exponent < 0 ? '-' : '+';
        const int e = std::abs(exponent);
        if (e >= 100) *p++ = char('0' + e / 100);
        *p++ = char('0' + e / 10 % 10);
        *p++ = char('0' + e % 10);
    } else if (exponent >= 0) {
        const int whole = exponent + 1;
        for (int i = 0; i < whole; ++i)
            *p++ = i < length ? d[i] : '0';
        if (length > whole) {
            *p++ = '.';
            std::memcpy(p, d + whole, size_t(length - whole));
            p += length - whole;
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -exponent - 1; ++i)
            *p++ = '0';
        std::memcpy(p, d, size_t(length));
        p += length;
    }
    return int(p - out);
}

} // namespace

int CStrTo(char* out, double value) {
    const char* fixed = std::isnan(value)   ? "NaN"
                        : std::isinf(value) ? (value > 0 ? "Inf" : "-Inf")
                        : value == 0.0      ? "0"
                                            : nullptr;
    if (fixed) {
        const int length = int(qstrlen(fixed));
        std::memcpy(out, fixed, length);
        return length;
    }
    // Most values take the exact integer way; the smallest and largest take the library's.
    std::uint64_t digits = 0;
    int exponent = 0;
    if (FifteenDigits(std::fabs(value), &digits, &exponent))
        return WriteGeneral15(out, value < 0, digits, exponent);
    // "-1.23456789012346E-308" is the longest.
    const auto res = std::to_chars(out, out + 32, value, std::chars_format::general, 15);
    const int length = int(res.ptr - out);
    for (int i = 0; i < length; ++i)
        if (out[i] == 'e') out[i] = 'E';
    return length;
}

QString CStr(double value) {
    char buf[32];
    return QString::fromLatin1(buf, CStrTo(buf, value));
}

QString DecimalText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0.0) return QStringLiteral("0");
    // d.dddddddddddddde[+-]x: 15 significant digits and the decimal exponent.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string_view text(buf, size_t(res.ptr - buf));
    const size_t e = text.find('e');
    const bool negative = text.front() == '-';
    std::string digits;
    for (char c : text.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.') digits += c;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(std::string(text.substr(e + 1)));
    // The point goes after `whole` digits: zeros are added in front or behind as needed.
    const int whole = exponent + 1;
    std::string out = negative ? "-" : "";
    if (whole <= 0) {
        out += "0." + std::string(size_t(-whole), '0') + digits;
    } else if (size_t(whole) >= digits.size()) {
        out += digits + std::string(size_t(whole) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(whole)) + '.' + digits.substr(size_t(whole));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace kx
