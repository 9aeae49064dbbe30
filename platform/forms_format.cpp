// Format for digit masks and date/time masks, and the runtime's date values.
#include "forms.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace kx {

namespace {

struct DigitMask {
    int minInt = 0;     // integer digits always shown ('0's before the point)
    bool point = false; // the mask has a decimal point
    int minDec = 0;     // decimals always shown (up to the last '0' after the point)
    int maxDec = 0;     // decimals at most
};

bool parseDigitMask(const QString& mask, DigitMask* out) {
    static const QRegularExpression re(QStringLiteral("^([#0]*)(?:(\\.)([0#]*))?$"));
    const auto m = re.match(mask);
    if (!m.hasMatch() || mask.isEmpty()) return false;
    out->minInt = static_cast<int>(m.captured(1).count(QLatin1Char('0')));
    out->point = m.hasCaptured(2) && !m.captured(2).isEmpty();
    const QString dec = m.captured(3);
    out->maxDec = static_cast<int>(dec.size());
    out->minDec = static_cast<int>(dec.lastIndexOf(QLatin1Char('0')) + 1);
    return true;
}

// The magnitude as 15 significant decimal digits: value = 0.d1d2...d15 * 10^pointPos.
void fifteenDigits(double magnitude, std::string* digits, int* pointPos) {
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    *digits = s.substr(0, 1) + s.substr(2, e - 2);
    *pointPos = std::stoi(s.substr(e + 1)) + 1;
}

QString formatNumber(double value, const DigitMask& mask) {
    std::string digits;
    int pointPos = 0;
    fifteenDigits(std::fabs(value), &digits, &pointPos);

    // Keep the digits up to maxDec decimals; round a half away from zero.
    const int keep = pointPos + mask.maxDec;
    if (keep < static_cast<int>(digits.size())) {
        const bool up = keep >= 0 && digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(std::max(keep, 0)));
        if (up) {
            int i = static_cast<int>(digits.size()) - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9')
                digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        } else if (keep < 0) {
            pointPos = 0;
        }
    }

    // Split into integer and decimal digits around the point.
    std::string intPart;
    std::string decPart;
    for (int i = 0; i < pointPos; ++i)
        intPart += i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0';
    for (int i = pointPos; i < static_cast<int>(digits.size()); ++i)
        decPart += i < 0 ? '0' : digits[static_cast<size_t>(i)];
    if (static_cast<int>(decPart.size()) > mask.maxDec)
        decPart.resize(static_cast<size_t>(mask.maxDec));

    const auto first = intPart.find_first_not_of('0');
    intPart = first == std::string::npos ? std::string() : intPart.substr(first);
    while (static_cast<int>(decPart.size()) > mask.minDec && decPart.back() == '0')
        decPart.pop_back();
    while (static_cast<int>(decPart.size()) < mask.minDec)
        decPart += '0';
    const bool isZero = intPart.empty() && decPart.find_first_not_of('0') == std::string::npos;
    while (static_cast<int>(intPart.size()) < mask.minInt)
        intPart.insert(intPart.begin(), '0');

    std::string out = (value < 0 && !isZero) ? "-" : "";
    out += intPart;
    if (mask.point) out += '.' + decPart;
    return QString::fromLatin1(out.c_str());
}

QString pad2(int v) {
    return QString::number(v).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString Format(double value, const QString& mask) {
    DigitMask parsed;
    if (std::isfinite(value) && parseDigitMask(mask, &parsed)) return formatNumber(value, parsed);
    if (!mask.isEmpty()) qWarning() << "kx::Format: unsupported number mask" << mask;
    return CStr(value);
}

QString Format(const QDateTime& moment, const QString& mask) {
    struct Token {
        QChar letter; // lower case, or null for a literal
        int count;
        QString literal;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        if (QStringLiteral("ymdhns").contains(c)) {
            qsizetype j = i;
            while (j < mask.size() && mask[j].toLower() == c)
                ++j;
            tokens.append({c, static_cast<int>(j - i), QString()});
            i = j;
        } else {
            tokens.append({QChar(), 0, QString(mask[i])});
            ++i;
        }
    }

    const QDate d = moment.date();
    const QTime t = moment.time();
    QString out;
    QChar previous; // the last date/time letter seen
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token& tok = tokens[k];
        if (tok.letter.isNull()) {
            out += tok.literal;
            continue;
        }
        QChar letter = tok.letter;
        if (letter == QLatin1Char('m')) {
            QChar next;
            for (qsizetype j = k + 1; j < tokens.size() && next.isNull(); ++j)
                next = tokens[j].letter;
            if (previous == QLatin1Char('h') || next == QLatin1Char('s')) letter = QLatin1Char('n');
        }
        const bool two = tok.count >= 2;
        switch (letter.unicode()) {
        case 'y':
            out += tok.count >= 3 ? QString::number(d.year()).rightJustified(4, QLatin1Char('0'))
                                  : pad2(d.year() % 100);
            break;
        case 'm':
            out += two ? pad2(d.month()) : QString::number(d.month());
            break;
        case 'd':
            out += two ? pad2(d.day()) : QString::number(d.day());
            break;
        case 'h':
            out += two ? pad2(t.hour()) : QString::number(t.hour());
            break;
        case 'n':
            out += two ? pad2(t.minute()) : QString::number(t.minute());
            break;
        case 's':
            out += two ? pad2(t.second()) : QString::number(t.second());
            break;
        }
        previous = letter;
    }
    return out;
}

namespace {
const QDate kOleEpoch(1899, 12, 30);
// The runtime's calendar: 1 January 100 to 31 December 9999, each to its last second (the
// fraction of a day before the epoch counts without sign).
constexpr double kLastSecond = 86399.0 / 86400.0;
constexpr double kFirstDate = -657434.0 - kLastSecond;
constexpr double kLastDate = 2958465.0 + kLastSecond;
} // namespace

QDateTime fromOleDate(double value) {
    // A value beyond the calendar is taken at its nearer end, one that is not a number as the
    // epoch: every value gives a date, and no day count overflows.
    value = std::isnan(value) ? 0.0 : std::clamp(value, kFirstDate, kLastDate);
    const double days = std::trunc(value);
    long long seconds = std::llround(std::fabs(value - days) * 86400.0);
    long long dayCount = static_cast<long long>(days);
    if (seconds >= 86400) {
        seconds -= 86400;
        dayCount += value < 0 ? -1 : 1;
    }
    return QDateTime(kOleEpoch.addDays(dayCount), QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

double toOleDate(const QDateTime& moment) {
    const double days = static_cast<double>(kOleEpoch.daysTo(moment.date()));
    const double fraction = moment.time().msecsSinceStartOfDay() / 1000 / 86400.0;
    return days < 0 ? days - fraction : days + fraction;
}

} // namespace kx
