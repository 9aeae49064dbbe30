#pragma once
// Texts of the saved logs and of the CSV export that need no window: the log identifiers,
// the chooser's list items and the export's lines. Used by logging/savedlogs.cpp and
// logging/export.cpp.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kxapp {

// The last counter of one day: the identifier's counter has three digits.
inline constexpr int kMaxLogsADay = 999;

// The identifier of the next log saved on `day`, given the identifiers already saved (of any
// day): "YYYYMMDD" and, as three digits with leading zeros, one more than the highest counter
// among the identifiers of that day (1 when there is none). Raises kx::RuntimeError 6 when
// that day already has the counter 999 (however few of its logs are left), saying how many
// saved logs the day holds.
QString NextLogID(const QDate& day, const QStringList& savedIds);

// The plain text of a stored value: "" for NULL, numbers as kx::CStr writes them, text as it
// is.
QString CellText(const QVariant& value);

// The item of a saved log in the chooser's lists: the row's values (LogID, LogDate, CHNum
// and, for the open list, RecNum) joined by ", ", LogDate as "YYYY/MM/DD HH:MM:SS" (a LogDate
// that is no date stays as stored).
QString LogListItem(const QVariantList& row);

// The fields of a list item split at commas, without surrounding blanks.
QStringList ItemFields(const QString& item);

// The CSV export's header for n channels: "No.,Time,Ch1V,Ch1A,...,Ch<n>V,Ch<n>A".
QString CsvHeader(int channels);

} // namespace kxapp
