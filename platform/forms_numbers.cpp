// The runtime's reading and conversion of numbers: Val, IsNumeric, CDbl, CInt, CLng, CStr,
// and the plain decimal text of the commands to the load.
#include "forms.h"

#include <cerrno>
#include <charconv>
#include <cmath>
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
