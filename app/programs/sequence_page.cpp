// The sequence page: reset, fetch from the load, open a sequence file, save the image read.
//
// Opening checks the image, shows its six header lines in lstSequence and stores the editable
// copy in DOVSeqHead (five header rows) and DOVSeqData (the points up to the loop end), which
// the grids show. The image itself stays in SeqFileData until another one is read.
#include "mainwindow/formdov.h"

#include <QFile>
#include <QListWidget>
#include <QToolButton>
#include <QVariantList>
#include <QVector>

#include "com/hresult.h"
#include "mainwindow/database.h"
#include "mainwindow/datacontrol.h"
#include "mainwindow/dbgrid.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "platform/private_folder.h"
#include "programs/program_image.h"
#include "programs/sequence_image.h"

using namespace seqimage;

namespace {

const QString kSeqOut = QStringLiteral("\\ICON\\SEQOUT.JPG");
const QString kSeqOutStop = QStringLiteral("\\ICON\\SEQOUTSTOP.JPG");
const QString kSeqInto = QStringLiteral("\\ICON\\SEQINTO.JPG");
const QString kSeqIntoStop = QStringLiteral("\\ICON\\SEQINTOSTOP.JPG");
const QString kFetchedImage = QStringLiteral("DOVSeq.a"); // in the temporary folder

// A failing statement or data control: the engine's number and description.
void ShowDatabaseError(const kx::RuntimeError& e) {
    kx::MsgBox(QStringLiteral("%1:%2").arg(e.number).arg(e.description), kx::vbCritical);
}

// Ends a transaction that failed; a failing rollback adds nothing to the first error.
void RollbackQuietly(dao::Database& db) {
    try {
        db.Rollback();
    } catch (const kx::RuntimeError&) {
    }
}

// Empties a sequence table and shows it anew through its data control.
void ResetTable(const QString& table, dao::DataControl* control) {
    modDOVScreen::MainDatabase->Execute(QStringLiteral("DELETE FROM %1").arg(table));
    control->setDatabaseName(kx::programFile(QStringLiteral("\\dov.mdb")));
    control->setRecordSource(table);
    control->Refresh();
}

// One DOVSeqData row.
struct PointRow {
    int index = 0;
    double durTime = 0;
    double current = 0;
    double slewUp = 0;
    double slewDown = 0;
};

} // namespace

void FormDOV::InitSequencePage() {
    lstSequence->clear();

    DBGridHead->Columns(1).setCaption(QStringLiteral("The current settings"));
    DBGridHead->Columns(2).setCaption(QStringLiteral("Set"));
    DBGridHead->Columns(0).setWidth(2700);
    try {
        ResetTable(QStringLiteral("DOVSeqHead"), datDOVSeqSet);
    } catch (const kx::RuntimeError& e) {
        ShowDatabaseError(e);
    }

    DBGridSequence->Columns(1).setCaption(QStringLiteral("Duration Time(S)"));
    DBGridSequence->Columns(2).setCaption(QStringLiteral("Current(A)"));
    DBGridSequence->Columns(4).setWidth(1400);
    DBGridSequence->Columns(3).setWidth(1400);
    try {
        ResetTable(QStringLiteral("DOVSeqData"), datDOV);
    } catch (const kx::RuntimeError& e) {
        ShowDatabaseError(e);
    }

    // The fetch is usable only with a load; the send button keeps its state.
    const bool connected = CDOV.isConnected();
    if (connected) {
        kx::setPicture(SeqLoad, kSeqOut);
    } else {
        kx::setPicture(seqSend, kSeqIntoStop);
        kx::setPicture(SeqLoad, kSeqOutStop);
    }
    SeqLoad->setEnabled(connected);
}

void FormDOV::SeqLoad_Click() {
    if (!CDOV.isConnected() &&
        kx::MsgBox(QStringLiteral("Device is not Connected, Continue?"), kx::vbYesNo) != kx::vbYes)
        return;
    // The control deletes the old image and leaves the new one when the transfer succeeds;
    // its result says nothing, the file does. The page deletes the old image itself as well,
    // so that nothing of an earlier fetch is opened after a failed one; a folder that is not
    // private is not used at all.
    kx::PrivateFolder folder(kx::PrivateFolder::CreateMissing);
    if (!folder.remove(kFetchedImage)) {
        kx::MsgBox(folder.errorString(), kx::vbCritical);
        return;
    }
    try {
        CDOV.GetSeqFile();
    } catch (const com::Error& e) {
        kx::MsgBox(e.description(), kx::vbCritical);
        return;
    }
    SeqFilePath = "";
    if (kx::PrivateFolder().exists(kFetchedImage)) {
        SeqFilePath = kx::tempFile(kFetchedImage);
        seqOpen_Click();
    }
}

void FormDOV::seqOpen_Click() {
    QString file;
    if (!SeqFilePath.isEmpty()) {
        file = SeqFilePath;
        SeqFilePath = "";
    } else {
        CommonDialog1.DialogTitle = QStringLiteral("Select a File to Open");
        CommonDialog1.Filter = QStringLiteral("DOV7315 Sequence Files (*.A)|*.a");
        CommonDialog1.InitDir = kx::programFolder();
        CommonDialog1.FileName = "";
        CommonDialog1.ShowOpen();
        file = CommonDialog1.FileName;
        if (file.isEmpty()) {
            kx::MsgBox(QStringLiteral("No file was selected."));
            return;
        }
    }
    // A file that cannot be read, or is too short to be an image, is refused: the page keeps
    // what it shows and SeqFileData its last image.
    QString error;
    if (!kxapp::ReadImageFile(file, kImageSize, QStringLiteral("sequence image"), &SeqFileData,
                              &error)) {
        kx::MsgBox(error, kx::vbExclamation);
        return;
    }

    lstSequence->clear();
    FileChecksum = StoredChecksum(SeqFileData);
    const qint32 sum = ByteSum(SeqFileData);
    if (FileChecksum != sum) {
        kx::MsgBox(QStringLiteral("Checksum Error"));
        return;
    }

    // The header lines; each code decoder runs once for its variable and once for its line.
    const quint8 module = Byte(SeqFileData, kModuleCode);
    const quint8 mode = Byte(SeqFileData, kMode);
    const quint8 range = Byte(SeqFileData, kRange);
    lstSequence->addItem(QStringLiteral("CheckSum 4 bytes %1 %2").arg(FileChecksum).arg(sum));
    SeqLoadModule = ByteToLoadModule(module);
    lstSequence->addItem(QStringLiteral("Load Module Type ") + ByteToLoadModule(module));
    SeqVersion = VersionText(SeqFileData);
    lstSequence->addItem(QStringLiteral("Sequence Version ") + SeqVersion);
    SeqMasterFirmware = FirmwareText(SeqFileData);
    lstSequence->addItem(QStringLiteral("Master Fimware Version ") + SeqMasterFirmware);
    SeqMode = ByteToLoadMode(mode);
    lstSequence->addItem(QStringLiteral("Mode ") + ByteToLoadMode(mode));
    SeqRange = ByteToLoadRange(range);
    lstSequence->addItem(QStringLiteral("Range ") + ByteToLoadRange(range));

    const int loopStart = Byte(SeqFileData, kLoopStart) + 1;
    const int loopEnd = Byte(SeqFileData, kLoopEnd) + 1;
    const int vRange = Byte(SeqFileData, kVoltRange);
    SeqVRange = QString::number(vRange);
    SeqLoopStart = QString::number(loopStart);
    SeqLoopEnd = QString::number(loopEnd);
    const int repeat = Int16(SeqFileData, kRepeat);
    const int endValue = Int16(SeqFileData, kEndValue);

    dao::Database& db = *modDOVScreen::MainDatabase;
    try {
        db.BeginTrans();
        db.Execute(QStringLiteral("DELETE FROM DOVSeqHead"));
        db.Execute(QStringLiteral("DELETE FROM DOVSeqData"));
        const QString insert = QStringLiteral(
            "INSERT INTO DOVSeqHead (Item, \"The Current Settings\", \"Update\") VALUES (?, ?, ?)");
        const std::pair<const char*, int> items[] = {
            {"VRange 0:16V, 1:80V", vRange},        {"The start point of loop (A)", loopStart},
            {"The end point of loop (B)", loopEnd}, {"Repeat Count(0:inf)", repeat},
            {"On_End_Of_Seq Value", endValue},
        };
        for (const auto& [item, value] : items)
            db.Execute(insert, {QString::fromLatin1(item), value, value});
        db.CommitTrans();
        datDOVSeqSet->Refresh();
    } catch (const kx::RuntimeError& e) {
        RollbackQuietly(db);
        ShowDatabaseError(e);
        return;
    }

    // The points up to the loop end, decoded as the image's scales say. The lookups run for
    // every point (and show their messages for every point).
    QVector<PointRow> points;
    for (int p = 1; p <= kPointCount && p <= kx::Val(SeqLoopEnd); ++p) {
        const PointCounts c = Point(SeqFileData, p);
        // An undefined time base has no factor: the point's duration is 0.
        const QString factorText = ByteToSeqTimeBase(c.timeBase);
        const float factor = factorText.isEmpty() ? 0.0f : float(kx::CDbl(factorText));
        const double seconds = double(float(c.duration)) * double(factor);
        const double amps = double(float(c.current)) * double(GetValueScale());
        const double rise = double(c.rise) * GetSWValueScale();
        const double fall = double(c.fall) * GetSWValueScale();
        points.append({p, kx::CDbl(kx::Format(seconds, QStringLiteral("###0.0##"))),
                       kx::CDbl(kx::Format(amps, QStringLiteral("##0.0#"))), rise, fall});
    }
    try {
        db.BeginTrans();
        const QString insert =
            QStringLiteral("INSERT INTO DOVSeqData (\"Index\", DurTime, \"Current\", SlewrateUp, "
                           "SlewrateDown) VALUES (?, ?, ?, ?, ?)");
        for (const PointRow& r : points)
            db.Execute(insert, {r.index, r.durTime, r.current, r.slewUp, r.slewDown});
        db.CommitTrans();
        datDOV->Refresh();
    } catch (const kx::RuntimeError& e) {
        RollbackQuietly(db);
        ShowDatabaseError(e);
        return;
    }

    const bool connected = CDOV.isConnected();
    seqSend->setEnabled(connected);
    if (connected) kx::setPicture(seqSend, kSeqInto);
}

void FormDOV::seqSave_Click() {
    // The image as it was read; edits in the grids are not part of it. Errors are ignored.
    const QString path = kx::programFile(QStringLiteral("test.a"));
    QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(SeqFileData);
}

void FormDOV::seqDelete_Click() {
    // Only a reset: no file of the page is deleted.
    InitSequencePage();
}
