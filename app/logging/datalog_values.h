#pragma once
// Values of the data-log page that need no window: the readings in the load's replies, the
// automatic scale of a Y axis, the time spans of the X axis, and the binding of the log's data
// control. Used by the page's handlers (logging/datalog_*.cpp); tested on their own.
#include <QString>
#include <QVector>

#include "com/hresult.h"
#include "platform/errors.h"

namespace dao {
class Database;
class DataControl;
} // namespace dao

namespace kxapp {

// The most channels a load has, and so the most values a sample stores.
inline constexpr int kLogMaxChannels = 8;

// One sample: the current (A) and the voltage (V) of channels 1..n, n = currents.size().
struct LogReadings {
    QVector<double> currents;
    QVector<double> voltages;
};

// Reads the replies to ":FETC:ALLC?" and ":FETC:ALLV?". Each reply is a list of values
// separated by ","; the load ends the list with a "," too, so an empty (or blank) last field
// is no value. Field i-1 belongs to channel i; the number of current values gives the number
// of channels n, and the first n voltage values are taken (more are ignored). Each value is a
// decimal number with "." as its point and an optional exponent; blanks around it (CR and LF
// too) do not count.
//
// Raises kx::RuntimeError, and the sample stores nothing, when:
//   - a value is not a number (13, "Type mismatch: ...");
//   - the current reply holds no value or more than eight (9, "Subscript out of range: ...");
//   - the voltage reply holds fewer values than the current reply (9, likewise).
LogReadings ParseLogReplies(const QString& currentReply, const QString& voltageReply);

// The automatic range end of a Y axis for the largest value of a log: the smallest power of
// ten from 10^-6 upward that is not below `maximum` (12.3 -> 100, 10 -> 10, 0.8 -> 1, and
// 10^-6 for a maximum at or below it, a NaN, or no maximum at all: pass -infinity). Capped
// at 10^308.
double GetValueScale(double maximum);

// One choice of the X axis's time span ("5m" .. "1Day").
struct TimeSpan {
    const char* item;    // the text of the combo's item
    const char* caption; // the axis caption
    const char* format;  // the label format (h hours, n minutes, s seconds)
    int divisions;       // major divisions
    double end;          // the span's end in days (the start is 0)
};

// The ten spans, in the combo's order.
const QVector<TimeSpan>& TimeSpans();
// The span of an item's text; null for a text that is none of them.
const TimeSpan* FindTimeSpan(const QString& item);

// A time value in days from hours, minutes and seconds ("0:5:00" is TimeValue(0, 5, 0)).
constexpr double TimeValue(int hours, int minutes, int seconds) {
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

// Binds the log's data control to the current log: the file "\dov.mdb" in the program's
// folder (type "Access 2000;"), the table "DataMeasure", and refreshes it, so that its grid
// shows the table as it is now. Raises dao::DaoError.
void BindDataLog(dao::DataControl& dataLog);

// The program's open database; raises dao::DaoError (errObjectClosed) once it was closed.
dao::Database& LogDatabase();

// "<code>:<description>", the text a failed step of the data log shows.
QString FailureText(int code, const QString& description);

// Shows FailureText in a critical message box.
void ShowFailure(int code, const QString& description);

// Runs one step of the page. A run-time error of the step (of the database, the graph, the
// platform) or a failed call of the control shows "<code>:<description>" and gives false;
// true when the step ran to its end.
template <typename Step> bool Guarded(Step step) {
    try {
        step();
        return true;
    } catch (const kx::RuntimeError& e) {
        ShowFailure(e.number, e.description);
    } catch (const com::Error& e) {
        ShowFailure(e.code(), e.description());
    }
    return false;
}

} // namespace kxapp
