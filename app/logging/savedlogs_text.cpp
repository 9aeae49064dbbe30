// Texts of the saved logs and of the CSV export (savedlogs.h).
#include <QDateTime>
#include <QMetaType>

#include "logging/savedlogs.h"
#include "mainwindow/database.h"
#include "platform/errors.h"
#include "platform/forms.h"

namespace kxapp {

// Only ids starting with the day's "YYYYMMDD" count: if that day holds ids ending 004 and 007,
// highest is 7 and the result ends 008; ids of other days are skipped.
QString NextLogID(const QDate& day, const QStringList& savedIds) {
    const QString prefix = kx::Format(QDateTime(day, QTime(0, 0)), QStringLiteral("YYYYMMDD"));
    int highest = 0;
    int ofTheDay = 0;
    for (const QString& id : savedIds) {
        if (!id.startsWith(prefix)) continue;
        ++ofTheDay;
        // The counter: the three characters after the date (a malformed one counts as 0).
        bool ok = false;
        // The three characters after the date; if toInt fails the id still counts toward ofTheDay
        // but not toward highest.
        const int counter = id.mid(prefix.size(), 3).toInt(&ok);
        if (ok) highest = qMax(highest, counter);
    }
    // The counter only grows, so the last number can be taken while the day holds few logs.
    if (highest >= kMaxLogsADay)
        throw kx::RuntimeError(
            kx::errOverflow,
            QStringLiteral("The day %1 has no log number left: its last, %2, is taken "
                           "(the day holds %3 saved data log%4).")
                .arg(prefix, prefix + QString::number(kMaxLogsADay))
                .arg(ofTheDay)
                .arg(ofTheDay == 1 ? QString() : QStringLiteral("s")));
    // Padded to three digits with zeros: highest 41 gives the counter "042", none gives "001".
    return prefix + QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
}

QString CellText(const QVariant& value) {
    if (value.isNull()) return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return kx::CStr(value.toDouble());
    default:
        return value.toString();
    }
}

QString LogListItem(const QVariantList& row) {
    QStringList fields;
    for (int i = 0; i < row.size(); ++i) {
        // Only the second value, LogDate, is tried as a date; an invalid result from
        // dao::DateValue falls back to CellText.
        const QDateTime date = i == 1 ? dao::DateValue(row.at(i)) : QDateTime();
        fields << (date.isValid() ? kx::Format(date, QStringLiteral("YYYY/MM/DD HH:MM:SS"))
                                  : CellText(row.at(i)));
    }
    return fields.join(QStringLiteral(", "));
}

QStringList ItemFields(const QString& item) {
    QStringList fields = item.split(QLatin1Char(','));
    // Removes the blanks left by LogListItem's ", " joins, so each field comes back as it was
    // written.
    for (QString& field : fields)
        field = field.trimmed();
    return fields;
}

QString CsvHeader(int channels) {
    // For 2 channels this gives "No.,Time,Ch1V,Ch1A,Ch2V,Ch2A"; 0 or fewer gives only "No.,Time".
    QString header = QStringLiteral("No.,Time");
    for (int k = 1; k <= channels; ++k)
        header += QStringLiteral(",Ch%1V,Ch%1A").arg(k);
    return header;
}

} // namespace kxapp
