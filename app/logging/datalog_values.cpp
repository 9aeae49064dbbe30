/*
 * Turns the load's two comma-separated replies into one sample of per-channel readings, picks a
 * power-of-ten Y range, holds the fixed table of X-axis time spans, binds the log's data control
 * to its table, and builds or shows failure texts. The only shared state is the static span table,
 * built on first use and handed out by reference, and the program's main database pointer, which
 * LogDatabase checks before each use. Failures are raised as kx::RuntimeError or dao::DaoError and
 * reach the operator through Guarded and ShowFailure.
 */
#include "logging/datalog_values.h"

#include <QStringList>

#include <cmath>

#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace kxapp {

namespace {

// Error number for each count check in ParseLogReplies; a field that is not a number uses
// kx::errTypeMismatch instead.
constexpr int errSubscriptOutOfRange = 9;

// The values of one reply: its fields without an empty last one (the list's end mark).
QStringList replyFields(const QString& reply) {
    QStringList fields = reply.split(QLatin1Char(','));
    // Only one trailing blank field is dropped: "1.5,2.0," gives two fields and n = 2, while "1,,"
    // keeps an empty second field, which is then passed to fieldValue.
    if (!fields.isEmpty() && fields.last().trimmed().isEmpty()) fields.removeLast();
    return fields;
}

// The query text only names the reply in the message; the trimmed field must pass kx::IsNumeric
// before kx::CDbl converts it.
double fieldValue(const QString& field, const char* query) {
    const QString text = field.trimmed();
    if (!kx::IsNumeric(text))
        throw kx::RuntimeError(kx::errTypeMismatch,
                               QStringLiteral("Type mismatch: \"%1\" in the reply to \"%2\" is "
                                              "not a number")
                                   .arg(text, QLatin1String(query)));
    return kx::CDbl(text);
}

} // namespace

LogReadings ParseLogReplies(const QString& currentReply, const QString& voltageReply) {
    static const char* const kCurrentQuery = ":FETC:ALLC?";
    static const char* const kVoltageQuery = ":FETC:ALLV?";
    const QStringList currents = replyFields(currentReply);
    const QStringList voltages = replyFields(voltageReply);
    const int n = int(currents.size());
    // All three count checks run before any value is converted, so a reply with the wrong count is
    // reported as out of range even if it also holds non-numbers.
    if (n == 0)
        throw kx::RuntimeError(errSubscriptOutOfRange,
                               QStringLiteral("Subscript out of range: the reply to \"%1\" "
                                              "holds no value")
                                   .arg(QLatin1String(kCurrentQuery)));
    if (n > kLogMaxChannels)
        throw kx::RuntimeError(errSubscriptOutOfRange,
                               QStringLiteral("Subscript out of range: the reply to \"%1\" "
                                              "holds %2 values, more than %3 channels")
                                   .arg(QLatin1String(kCurrentQuery))
                                   .arg(n)
                                   .arg(kLogMaxChannels));
    if (voltages.size() < n)
        throw kx::RuntimeError(errSubscriptOutOfRange,
                               QStringLiteral("Subscript out of range: the reply to \"%1\" "
                                              "holds %2 values for %3 channels")
                                   .arg(QLatin1String(kVoltageQuery))
                                   .arg(voltages.size())
                                   .arg(n));
    LogReadings readings;
    readings.currents.reserve(n);
    readings.voltages.reserve(n);
    // Each channel's current is converted before its voltage, so the first bad field in channel
    // order raises, and the partly filled readings are discarded with the exception.
    for (int i = 0; i < n; ++i) {
        readings.currents << fieldValue(currents.at(i), kCurrentQuery);
        readings.voltages << fieldValue(voltages.at(i), kVoltageQuery);
    }
    return readings;
}

double GetValueScale(double maximum) {
    // Powers of ten as the library computes them exactly (10^1 is exactly 10), not by
    // repeated multiplication, so that a maximum of exactly 10 keeps the range 0..10.
    int exponent = -6;
    double scale = std::pow(10.0, exponent);
    // Trace for 12.3: exponent climbs from -6 while 10^exponent < 12.3, stops at 2 with 100; for
    // NaN the comparison is false at once and 1e-6 is returned; for +infinity the cap ends the
    // loop at 1e308.
    while (scale < maximum && exponent < 308) {
        ++exponent;
        scale = std::pow(10.0, exponent);
    }
    return scale;
}

const QVector<TimeSpan>& TimeSpans() {
    static const QVector<TimeSpan> spans = {
        {"5m", "Elapsed Time [Sec]", "h:n:ss", 5, TimeValue(0, 5, 0)},
        {"10m", "Elapsed Time [Sec]", "h:n:ss", 5, TimeValue(0, 10, 0)},
        {"20m", "Elapsed Time [Sec]", "h:n:ss", 5, TimeValue(0, 20, 0)},
        {"30m", "Elapsed Time [Sec]", "h:n:ss", 5, TimeValue(0, 30, 0)},
        {"60m", "Elapsed Time [Sec]", "h:n:ss", 6, TimeValue(1, 0, 0)},
        {"1 Hr", "Elapsed Time [min]", "h:nn", 6, TimeValue(1, 0, 0)},
        {"3 Hr", "Elapsed Time [min]", "h:nn", 6, TimeValue(3, 0, 0)},
        {"6 Hr", "Elapsed Time [Min]", "h:nn", 6, TimeValue(6, 0, 0)},
        {"12Hr", "Elapsed Time [Min]", "h:nn", 6, TimeValue(12, 0, 0)},
        // One minute short of a full day.
        {"1Day", "Elapsed Time [Min]", "hh:nn", 6, TimeValue(23, 59, 0)},
    };
    return spans;
}

const TimeSpan* FindTimeSpan(const QString& item) {
    // Exact, case-sensitive match on the item text; the returned pointer points into the static
    // vector and stays valid for the rest of the run.
    for (const TimeSpan& span : TimeSpans())
        if (item == QLatin1String(span.item)) return &span;
    return nullptr;
}

void BindDataLog(dao::DataControl& dataLog) {
    dataLog.setDatabaseName(kx::programFile(QStringLiteral("\\dov.mdb")));
    dataLog.setConnect(QStringLiteral("Access 2000;"));
    dataLog.setRecordSource(QStringLiteral("DataMeasure"));
    // Refresh comes after the three settings so that it opens the new file, connect string and
    // table together.
    dataLog.Refresh();
}

dao::Database& LogDatabase() {
    // The returned reference is valid only while MainDatabase stays set; callers must not keep it
    // across a close.
    if (!modDOVScreen::MainDatabase)
        throw dao::DaoError(dao::errObjectClosed,
                            QStringLiteral("Object invalid or no longer set: the database is "
                                           "closed."));
    return *modDOVScreen::MainDatabase;
}

QString FailureText(int code, const QString& description) {
    // No space after the colon: code 13 with "Type mismatch" gives "13:Type mismatch".
    return QString::number(code) + QLatin1Char(':') + description;
}

void ShowFailure(int code, const QString& description) {
    kx::MsgBox(FailureText(code, description), kx::vbCritical);
}

} // namespace kxapp
