/*
 * Turns axis values into tick positions and labels under a format string. Any h, n or s letter
 * makes it an elapsed-time format whose values are in days; any other format goes to kx::Format,
 * and an empty one goes to kx::CStr. GraphTicker either splits the range into a fixed number of
 * equal divisions or picks readable steps, using whole-second steps on time axes.
 */
#include "graph_ticker.h"

#include <array>
#include <cmath>

#include "platform/forms.h"

namespace kxapp {

namespace {

constexpr double kSecondsPerDay = 86400.0;

bool isTimeLetter(QChar c) {
    const QChar l = c.toLower();
    return l == u'h' || l == u'n' || l == u's';
}

// Readable tick steps of an elapsed-time axis, in seconds.
constexpr std::array<double, 20> kTimeSteps = {1,    2,    5,     10,    15,    20,   30,
                                               60,   120,  300,   600,   900,   1200, 1800,
                                               3600, 7200, 10800, 21600, 43200, 86400};

} // namespace

bool isTimeFormat(const QString& format) {
    for (QChar c : format)
        if (isTimeLetter(c)) return true;
    return false;
}

QString formatElapsedTime(double days, const QString& format) {
    // Days are rounded to whole seconds first, so 1/86400 of a day prints as one second.
    const double seconds = std::round(days * kSecondsPerDay);
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e14) return QString::number(days);
    qint64 total = static_cast<qint64>(std::abs(seconds));
    const QString lower = format.toLower();
    const bool hasHours = lower.contains(u'h');
    const bool hasMinutes = lower.contains(u'n');
    // A unit missing from the format folds into the next smaller one. For example, "n:ss" on 3725
    // s gives 62 minutes and 5 seconds.
    const qint64 hours = hasHours ? total / 3600 : 0;
    const qint64 minutes = hasMinutes ? (total - hours * 3600) / 60 : 0;
    const qint64 secs = total - hours * 3600 - minutes * 60;

    QString text;
    // The sign is written once in front; every part is built from the absolute value.
    if (seconds < 0) text += u'-';
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (!isTimeLetter(c)) {
            text += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        const QChar l = c.toLower();
        const qint64 value = l == u'h' ? hours : l == u'n' ? minutes : secs;
        // A run of two or more letters pads to two digits, and a single letter pads to none. For
        // example, "h:n:ss" on 3725 s gives 1:2:05.
        text += QString::number(value).rightJustified(run >= 2 ? 2 : 1, u'0');
        i += run;
    }
    return text;
}

QString formatAxisLabel(double value, const QString& format) {
    if (format.isEmpty()) return kx::CStr(value);
    if (isTimeFormat(format)) return formatElapsedTime(value, format);
    return kx::Format(value, format);
}

void GraphTicker::setLabelFormat(const QString& format) {
    m_format = format;
    m_time = isTimeFormat(format);
}

double GraphTicker::getTickStep(const QCPRange& range) {
    // With divisions set, the step is exact: 0 .. 5 minutes in 5 divisions gives one minute.
    if (m_divisions > 0) return range.size() / m_divisions;
    if (!m_time) return QCPAxisTicker::getTickStep(range);
    // target is the ideal step in seconds. For example, five minutes with mTickCount 5 gives 60 s,
    // a value in the table.
    const double target = range.size() * kSecondsPerDay / (mTickCount + 1e-10);
    if (target < kTimeSteps.front()) {
        // Below a second: ordinary readable steps, counted in seconds.
        const QCPRange inSeconds(range.lower * kSecondsPerDay, range.upper * kSecondsPerDay);
        return QCPAxisTicker::getTickStep(inSeconds) / kSecondsPerDay;
    }
    // Beyond a day, cleanMantissa rounds the step, counted in days, to a readable value.
    if (target > kTimeSteps.back()) return cleanMantissa(target / kSecondsPerDay);
    return pickClosest(target, QVector<double>(kTimeSteps.begin(), kTimeSteps.end())) /
           kSecondsPerDay;
}

QVector<double> GraphTicker::createTickVector(double tickStep, const QCPRange& range) {
    if (m_divisions <= 0) return QCPAxisTicker::createTickVector(tickStep, range);
    QVector<double> ticks;
    ticks.reserve(m_divisions + 1);
    for (int i = 0; i < m_divisions; ++i)
        ticks.append(range.lower + i * tickStep);
    ticks.append(range.upper); // exactly the end, so rounding never drops the last tick
    return ticks;
}

QString GraphTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar,
                                  int precision) {
    if (m_format.isEmpty()) return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    return formatAxisLabel(tick, m_format);
}

} // namespace kxapp
