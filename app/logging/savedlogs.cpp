// Saved logs: saving the current log (DataMeasure) under a new LogID into DataMeasureM and
// DataMeasureD, offering the saved logs in the file chooser, opening one as the current log and
// deleting one.
//
// Choices of this program where the design left them open:
//   - The LogID's counter has three digits: once a day's counter has reached 999, a further
//     save that day is refused with the save's failure message and writes nothing.
//   - Opening replaces the current log in one transaction, and deleting removes both tables'
//     rows in one transaction: a failure leaves the current log, or the saved log, whole. A
//     failure of either is shown as "<number>:<description>" like the page's other steps.
//   - A failure while reading the saved logs for the chooser is shown the same way, and the
//     chooser is not opened.
#include <QDate>
#include <QListWidget>
#include <QVariantList>

#include "logging/chooser.h"
#include "logging/datalog_values.h"
#include "logging/savedlogs.h"
#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/formdov.h"
#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace {

// The 22 columns of a sample, in DataMeasure's order.
QString SampleColumns() {
    QString columns = QStringLiteral("SeqNo, RecTime");
    for (int k = 1; k <= kxapp::kLogMaxChannels; ++k)
        columns += QStringLiteral(", PVal%1, SVal%1").arg(k);
    return columns + QStringLiteral(", Reason3, Comment, TimeTick, DiffLastTime");
}

// Runs `work` inside a transaction of the program's database: all of it or nothing.
template <typename Work> void InTransaction(dao::Database& db, Work work) {
    db.BeginTrans();
    try {
        work();
        db.CommitTrans();
    } catch (...) {
        try {
            db.Rollback();
        } catch (const kx::RuntimeError&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

// The saved logs, newest first, with the given columns after LogID and LogDate.
QStringList SavedLogItems(const QString& moreColumns) {
    dao::Recordset rs = kxapp::LogDatabase().OpenRecordset(
        QStringLiteral("SELECT LogID, LogDate, %1 FROM DataMeasureM "
                       "ORDER BY LogDate DESC, rowid DESC")
            .arg(moreColumns));
    QStringList items;
    for (; !rs.Eof(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row << rs.Fields(i);
        items << kxapp::LogListItem(row);
    }
    return items;
}

// The selected item's LogID ("" when the item has none); null when nothing is selected.
const QListWidgetItem* SelectedItem(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

} // namespace

QString FormDOV::NewLogID(const QDate& day) {
    const QString prefix = kx::Format(QDateTime(day, QTime(0, 0)), QStringLiteral("YYYYMMDD"));
    dao::Recordset rs = kxapp::LogDatabase().OpenRecordset(
        QStringLiteral("SELECT LogID FROM DataMeasureM WHERE substr(LogID, 1, 8) = ?"), {prefix});
    QStringList ids;
    for (; !rs.Eof(); rs.MoveNext())
        ids << rs.Fields(0).toString();
    return kxapp::NextLogID(day, ids);
}

void FormDOV::logSave_Click() {
    try {
        const int rows = DataLog->Recordset().RecordCount();
        if (rows < 1) {
            kx::MsgBox(QStringLiteral("Please Retrieve Sample Data from DOV Device first!"),
                       kx::vbOKOnly, kx::vbInformation);
            return;
        }
        dao::Database& db = kxapp::LogDatabase();
        const QString logId = NewLogID(QDate::currentDate());
        const qint16 channels = CDOV.ChCount();
        db.Execute(
            QStringLiteral("INSERT INTO DataMeasureM (LogID, CHNum, RecNum) VALUES (?, ?, ?)"),
            {logId, int(channels), rows});
        const QString columns = SampleColumns();
        db.Execute(QStringLiteral("INSERT INTO DataMeasureD (LogID, %1) SELECT ?, %1 FROM "
                                  "DataMeasure ORDER BY rowid")
                       .arg(columns),
                   {logId});
        kx::MsgBox(QStringLiteral("Data Log Saved OK(Rec ID:") + logId + QStringLiteral(")!"),
                   kx::vbOKOnly, kx::vbInformation);
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("Data Log Saved Failed! Caused by:") + e.description,
                   kx::vbOKOnly, kx::vbCritical);
    } catch (const com::Error& e) {
        kx::MsgBox(QStringLiteral("Data Log Saved Failed! Caused by:") + e.description(),
                   kx::vbOKOnly, kx::vbCritical);
    }
}

void FormDOV::logOpen_Click() {
    QStringList items;
    if (!kxapp::Guarded([&] { items = SavedLogItems(QStringLiteral("CHNum, RecNum")); })) return;
    OpenFileChooser(QStringLiteral("Please Select a Data Log File and Open this File"),
                    QStringLiteral("OPENDATALOG"), lstLogMain);
    lstLogMain->clear();
    lstLogMain->addItems(items);
}

void FormDOV::logDelete_Click() {
    QStringList items;
    if (!kxapp::Guarded([&] { items = SavedLogItems(QStringLiteral("CHNum")); })) return;
    OpenFileChooser(QStringLiteral("Please Select a Data Log File and Ready to Delete this File"),
                    QStringLiteral("DELETEDATALOG"), listLogDel);
    listLogDel->clear();
    listLogDel->addItems(items);
}

void FormDOV::OpenDataLogFile() {
    const QListWidgetItem* item = SelectedItem(lstLogMain);
    if (!item) return;
    const QStringList fields = kxapp::ItemFields(item->text());
    const QString logId = fields.value(0);
    if (logId.isEmpty()) return;

    const bool opened = kxapp::Guarded([&] {
        const qint16 channels = kx::CInt(kx::Val(fields.value(2)));
        dao::Database& db = kxapp::LogDatabase();
        const QString columns = SampleColumns();
        InTransaction(db, [&] {
            db.Execute(QStringLiteral("DELETE FROM DataMeasure"));
            db.Execute(QStringLiteral("INSERT INTO DataMeasure (%1) SELECT %1 FROM DataMeasureD "
                                      "WHERE LogID = ? ORDER BY rowid")
                           .arg(columns),
                       {logId});
        });
        LogChannelCount = channels; // kept as it was when the current log stays
    });
    if (opened) logRefresh_Click();
}

void FormDOV::DeleteDataLogFile() {
    try {
        const QListWidgetItem* item = SelectedItem(listLogDel);
        if (!item)
            throw kx::RuntimeError(kx::errInvalidPropertyValue,
                                   QStringLiteral("No data log is selected."));
        const QString logId = kxapp::ItemFields(item->text()).value(0);
        if (!logId.isEmpty()) {
            if (kx::MsgBox(QStringLiteral("Do you want to delete this Data Logfile(") + logId +
                               QStringLiteral(")?"),
                           kx::vbYesNo, kx::vbQuestion) != kx::vbYes)
                return;
            lstLogMain->hide();
            dao::Database& db = kxapp::LogDatabase();
            InTransaction(db, [&] {
                db.Execute(QStringLiteral("DELETE FROM DataMeasureM WHERE LogID = ?"), {logId});
                db.Execute(QStringLiteral("DELETE FROM DataMeasureD WHERE LogID = ?"), {logId});
            });
        }
        kx::MsgBox(QStringLiteral("Delete Data Log OK!"), kx::vbOKOnly, kx::vbInformation);
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("Delete Data Log Failed, Caused by:") + e.description,
                   kx::vbOKOnly, kx::vbCritical);
    }
}
