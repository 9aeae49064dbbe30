// Stored programs: the whole editor (120 step cells and 13 chain combos) kept in dov.mdb
// under the moment of storing ("YYYYMMDD-HHMMSS"), 120 rows of ProgramMemory and 13 rows of
// ProgramChain a stored program; offered for opening or deleting in the shared file chooser.
#include "mainwindow/formdov.h"

#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <cmath>

#include "logging/chooser.h"
#include "logging/datalog_values.h"
#include "mainwindow/database.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "programs/program_controls.h"
#include "programs/program_image.h"

namespace {

const QString kInsertStep =
    QStringLiteral("INSERT INTO ProgramMemory (MemCase, MemNo, MemData) VALUES (?, ?, ?)");
const QString kInsertChain =
    QStringLiteral("INSERT INTO ProgramChain (MemCase, ProgNo, ProgData) VALUES (?, ?, ?)");
const QString kCountName = QStringLiteral("SELECT COUNT(*) FROM ProgramMemory WHERE MemCase = ?");
const QString kListNames = QStringLiteral("SELECT MemCase FROM ProgramMemory GROUP BY MemCase");
const QString kReadSteps =
    QStringLiteral("SELECT MemNo, MemData FROM ProgramMemory WHERE MemCase = ? ORDER BY MemNo ASC");
const QString kReadChain = QStringLiteral(
    "SELECT ProgNo, ProgData FROM ProgramChain WHERE MemCase = ? ORDER BY ProgNo ASC");
const QString kDeleteSteps = QStringLiteral("DELETE FROM ProgramMemory WHERE MemCase = ?");
const QString kDeleteChain = QStringLiteral("DELETE FROM ProgramChain WHERE MemCase = ?");

// The whole number in a stored value, or -2 when it holds none (or not a whole one).
int storedIndex(const QVariant& value) {
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || d != std::floor(d) || std::abs(d) > 1e6) return -2;
    return int(d);
}

void emptyCell(QLineEdit* cell) {
    cell->setText(QString());
    kxapp::setTag(cell, QString());
    kxapp::setCellColors(cell, 0xFFFFFF, 0x0);
}

// Offers the stored names in lstProgFile for opening ("OPEN") or deleting ("DELETE").
void offerStoredPrograms(FormDOV& f, const QString& tag, quint32 backColor, const QString& title) {
    // A second press while the list is shown closes the chooser, as its Cancel does.
    if (kxapp::isShown(f.lstProgFile)) {
        f.cmdCancelDataLogFile_Click();
        return;
    }
    f.lstProgFile->clear();
    try {
        dao::Recordset names = kxapp::LogDatabase().OpenRecordset(kListNames);
        for (; !names.Eof(); names.MoveNext()) {
            const QString name = names.Fields(0).toString();
            if (!name.trimmed().isEmpty()) f.lstProgFile->addItem(name);
        }
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("Read Program Files Failed, caused by: ") + e.description,
                   kx::vbCritical);
        return;
    }
    kxapp::setBackColor(f.lstProgFile, backColor);
    kxapp::setTag(f.lstProgFile, tag);
    f.OpenFileChooser(title, QStringLiteral("PROCROGRAM"), f.lstProgFile);
}

// Opens the stored program `name` into the editor. Returns the number of stored rows that
// could not be shown (a cell index or combo value out of range, a step that is no record).
int openStoredProgram(FormDOV& f, const QString& name) {
    dao::Database& db = kxapp::LogDatabase();
    int skipped = 0;
    dao::Recordset steps = db.OpenRecordset(kReadSteps, {name});
    for (; !steps.Eof(); steps.MoveNext()) {
        const int k = storedIndex(steps.Fields(0));
        if (k < 0 || k >= kxapp::kStepCells) {
            ++skipped;
            continue;
        }
        const QString data = steps.Fields(1).toString(); // NULL reads as ""
        QLineEdit* cell = f.txtMemSetting[k];
        if (kxapp::SplitMemSetting(data).isEmpty()) {
            // A step stored empty opens empty; one that is no record is not shown either.
            if (!data.isEmpty()) ++skipped;
            emptyCell(cell);
            continue;
        }
        kxapp::setTag(f.frameMemorySetting, QString::number(k));
        f.frameMemorySetting->show();
        f.frameMemorySetting->raise();
        kxapp::setTag(cell, data);
        f.ShowMemSetting(data);
        f.cmdMemSetOK_Click();
        if (kxapp::isShown(f.frameMemorySetting)) {
            // The editor refused the record (its own message said why).
            f.frameMemorySetting->hide();
            emptyCell(cell);
            ++skipped;
        }
    }
    dao::Recordset chain = db.OpenRecordset(kReadChain, {name});
    for (; !chain.Eof(); chain.MoveNext()) {
        const int j = storedIndex(chain.Fields(0));
        const int index = storedIndex(chain.Fields(1));
        if (j < 0 || j >= int(f.cmbProgChain.size()) || index < -1 ||
            index >= f.cmbProgChain[j]->count()) {
            ++skipped;
            continue;
        }
        kxapp::setListIndex(f.cmbProgChain[j], index);
    }
    const bool connected = f.CDOV.isConnected();
    f.progSend->setEnabled(connected);
    if (connected) kx::setPicture(f.progSend, QStringLiteral("\\ICON\\SEQINTO.JPG"));
    return skipped;
}

} // namespace

void FormDOV::progSave_Click() {
    try {
        dao::Database& db = kxapp::LogDatabase();
        const QString memCase =
            kx::Format(QDateTime::currentDateTime(), QStringLiteral("YYYYMMDD-HHMMSS"));
        // The name has one-second resolution: a second store within the same second would
        // merge into the first one, so it is refused.
        dao::Recordset same = db.OpenRecordset(kCountName, {memCase});
        if (same.Fields(0).toInt() > 0)
            throw kx::RuntimeError(dao::errDuplicateKey,
                                   QStringLiteral("a program file named %1 exists already; "
                                                  "store again a second later.")
                                       .arg(memCase));
        for (int k = 0; k < kxapp::kStepCells; ++k)
            db.Execute(kInsertStep, {memCase, k, kxapp::tagOf(txtMemSetting[k])});
        for (int k = 0; k < int(cmbProgChain.size()); ++k)
            db.Execute(kInsertChain,
                       {memCase, k, QString::number(kxapp::ListIndex(cmbProgChain[k]))});
        kx::MsgBox(QStringLiteral("Store Program Setting(ID:") + memCase +
                       QStringLiteral(") Successfully!"),
                   kx::vbInformation);
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(QStringLiteral("Store Program Setting Failed, caused by: ") + e.description,
                   kx::vbCritical);
    }
}

void FormDOV::progOpenDB_Click() {
    offerStoredPrograms(*this, QStringLiteral("OPEN"), 0xC0C0FF,
                        QStringLiteral("Please Select a Program File and Open this File"));
}

void FormDOV::progDelete_Click() {
    offerStoredPrograms(
        *this, QStringLiteral("DELETE"), 0xFFFFC0,
        QStringLiteral("Please Select a Program File and Ready to Delete this File"));
}

void FormDOV::OpenOrDeleteProgramFile() {
    const int row = kxapp::ListIndex(lstProgFile);
    const QString name = row < 0 ? QString() : lstProgFile->item(row)->text().trimmed();
    if (name.isEmpty()) {
        lstProgFile->hide();
        return;
    }
    if (kxapp::tagOf(lstProgFile) == QLatin1String("OPEN")) {
        lstProgFile->hide();
        try {
            const int skipped = openStoredProgram(*this, name);
            if (skipped > 0)
                kx::MsgBox(QStringLiteral("%1 stored setting(s) of [%2] are out of range or "
                                          "damaged and were not opened.")
                               .arg(skipped)
                               .arg(name),
                           kx::vbExclamation);
        } catch (const kx::RuntimeError& e) {
            kx::MsgBox(QStringLiteral("Open Program Setting Failed, caused by: ") + e.description,
                       kx::vbCritical);
        }
    } else if (kx::MsgBox(QStringLiteral("Do you want to delete [") + name +
                              QStringLiteral("] Record?"),
                          kx::vbYesNo) == kx::vbYes) {
        try {
            dao::Database& db = kxapp::LogDatabase();
            db.Execute(kDeleteSteps, {name});
            db.Execute(kDeleteChain, {name});
            kx::MsgBox(QStringLiteral("Delete Data [") + name + QStringLiteral("]Finished!"));
        } catch (const kx::RuntimeError& e) {
            kx::MsgBox(QStringLiteral("Delete Program Setting Failed, caused by: ") + e.description,
                       kx::vbCritical);
        }
    }
    lstProgFile->hide();
}
