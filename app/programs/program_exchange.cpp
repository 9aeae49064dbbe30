// The exchange of the programs with the load and with image files, through the load's
// system-settings image (program_image.h):
//   progOpen_Click  imports an image file (or the file progLoad_Click fetched) into the editor;
//   progLoad_Click  fetches the load's image into "c:\temp\DOVProg.b" and imports it;
//   progSend_Click  fetches the load's image afresh, writes the editor's 120 steps and the
//                   chain into it and sends it back from "c:\temp\DOVProgUpload.b".
// Both directions pass every step through the step editor's controls, one step at a time,
// and let the window process its pending events once a step. The two fixed files are used
// only through the private folder: a folder that is not private stops the exchange with a
// message that names it and says why.
#include "mainwindow/formdov.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>

#include "com/hresult.h"
#include "logging/chooser.h"
#include "logging/datalog_values.h"
#include "platform/events.h"
#include "platform/folders.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "platform/private_folder.h"
#include "programs/program_controls.h"
#include "programs/program_image.h"

namespace {

const QString kFetchedImage = QStringLiteral("DOVProg.b");
const QString kUploadImage = QStringLiteral("DOVProgUpload.b");

// "Device is not Connected, Continue?" when no load is connected; false when the operator
// answers No.
bool goOnWithoutLoad(FormDOV& f) {
    if (f.CDOV.isConnected()) return true;
    return kx::MsgBox(QStringLiteral("Device is not Connected, Continue?"), kx::vbYesNo) ==
           kx::vbYes;
}

// Deletes the old fetched image and fetches the load's. True when the call went through
// (the fetched file is the result); a failed call, or a temporary folder that is not
// private or whose old image stays, has shown its error.
bool fetchImage(FormDOV& f) {
    kx::PrivateFolder folder(kx::PrivateFolder::CreateMissing);
    if (!folder.remove(kFetchedImage)) {
        kx::MsgBox(folder.errorString(), kx::vbCritical);
        return false;
    }
    try {
        f.CDOV.GetSysFile();
    } catch (const com::Error& e) {
        kxapp::ShowFailure(e.code(), e.description());
        return false;
    }
    return true;
}

void enableTransferAfterImport(FormDOV& f) {
    const bool connected = f.CDOV.isConnected();
    f.progSend->setEnabled(connected);
    if (connected) kx::setPicture(f.progSend, QStringLiteral("\\ICON\\SEQINTO.JPG"));
}

bool isRunMode(const QString& text) {
    return text == QLatin1String("SKIP") || text == QLatin1String("AUTO") ||
           text == QLatin1String("MANUAL");
}

QString stepName(int program, int step) {
    return QStringLiteral("P%1 S%2").arg(program).arg(step);
}

// Imports a valid image into the editor. Steps and chain bytes that the editor cannot show
// are left out (their cells stay empty, their combos as they were) and named in one message.
void importImage(FormDOV& f, const QByteArray& image) {
    QStringList leftOut;
    f.ClearMemSettingCells();
    for (int p = 1; p <= kxapp::kProgramCount; ++p) {
        for (int s = 1; s <= kxapp::kStepCount; ++s) {
            const int k = kxapp::StepCellIndex(p, s);
            f.frameMemorySetting->raise();
            kxapp::setTag(f.frameMemorySetting, QString::number(k));
            const kxapp::ProgramStepBytes step = kxapp::ReadProgramStep(image, p, s);
            const QString problem = kxapp::StepReadProblem(step);
            if (!problem.isEmpty()) {
                leftOut << stepName(p, s) + QStringLiteral(" (") + problem + QLatin1Char(')');
                continue;
            }
            kxapp::setListIndex(f.cmbMemoryProg, p - 1);
            kxapp::setListIndex(f.cmbMemorySequence, s - 1);
            kxapp::setListIndex(f.cmbMemory, step.memory);
            kxapp::setListIndex(f.cmbMemRun, step.runMode);
            f.txtProgMem[0]->setText(kxapp::TimeText(step.onTime));
            f.txtProgMem[1]->setText(kxapp::TimeText(step.offTime));
            f.txtProgMem[2]->setText(kxapp::TimeText(step.pfTime));
            f.txtProgMem[3]->setText(kxapp::TimeText(step.shortTime));
            f.txtMemCH->setText(QString::number(step.shortMask));
            f.txtMemCH_KeyPress(13);
            kx::DoEvents();
            f.cmdMemSetOK_Click();
        }
        const quint8 link = kxapp::ReadChainLink(image, p);
        if (link <= kxapp::kProgramCount)
            kxapp::setListIndex(f.cmbProgChain[p - 1], link);
        else
            leftOut << QStringLiteral("chain after P%1 (%2)").arg(p).arg(link);
    }
    const quint8 start = kxapp::ReadChainStart(image);
    if (start < kxapp::kProgramCount)
        kxapp::setListIndex(f.cmbProgChain[12], start);
    else
        leftOut << QStringLiteral("chain start (%1)").arg(int(start) + 1);
    f.frameMemorySetting->hide();
    enableTransferAfterImport(f);
    if (!leftOut.isEmpty())
        kx::MsgBox(QStringLiteral("These settings of the program image are out of range and "
                                  "were not imported: ") +
                       leftOut.join(QStringLiteral(", ")),
                   kx::vbExclamation);
}

// Ends a transfer that cannot go on: nothing is sent.
void stopTransfer(FormDOV& f, const QString& why) {
    f.frameMemorySetting->hide();
    f.frameProgress->hide();
    kx::MsgBox(QStringLiteral("Program not transferred: ") + why, kx::vbCritical);
}

// The image to send, in place of the old one.
bool writeUpload(const QByteArray& image, QString* error) {
    kx::PrivateFolder folder(kx::PrivateFolder::CreateMissing);
    if (folder.remove(kUploadImage) && folder.write(kUploadImage, image)) return true;
    *error = folder.errorString();
    return false;
}

// True when the fetch left its image.
bool fetched() {
    return kx::PrivateFolder().exists(kFetchedImage);
}

} // namespace

void FormDOV::progOpen_Click() {
    QString path;
    if (!ProgFilePath.isEmpty()) {
        path = ProgFilePath;
        ProgFilePath.clear();
    } else {
        CommonDialog1.DialogTitle = QStringLiteral("Select a File to Open");
        CommonDialog1.Filter = QStringLiteral("DOV7315 Sequence Files (*.B)|*.b");
        CommonDialog1.InitDir = kx::programFolder();
        CommonDialog1.FileName.clear();
        CommonDialog1.ShowOpen();
        path = CommonDialog1.FileName;
        if (path.isEmpty()) {
            kx::MsgBox(QStringLiteral("No file was selected."));
            return;
        }
    }
    QByteArray image;
    QString error;
    if (!kxapp::ReadProgramImageFile(path, &image, &error)) {
        kx::MsgBox(error, kx::vbCritical);
        return;
    }
    if (!kxapp::ImageChecksumValid(image)) {
        kx::MsgBox(QStringLiteral("Checksum Error"));
        return;
    }
    importImage(*this, image);
}

void FormDOV::progLoad_Click() {
    if (!goOnWithoutLoad(*this)) return;
    if (!fetchImage(*this)) return;
    ProgFilePath.clear();
    if (fetched()) {
        ProgFilePath = kx::tempFile(kFetchedImage);
        progOpen_Click();
    } else {
        kx::MsgBox(QStringLiteral("No file was loaded from device."));
    }
}

void FormDOV::progSend_Click() {
    if (!goOnWithoutLoad(*this)) return;
    if (!fetchImage(*this)) return;
    if (!fetched()) return;
    QByteArray image;
    QString error;
    if (!kxapp::ReadProgramImageFile(kx::tempFile(kFetchedImage), &image, &error)) {
        kx::MsgBox(error, kx::vbCritical);
        return;
    }
    if (!kxapp::ImageChecksumValid(image)) {
        kx::MsgBox(QStringLiteral("Checksum Error"));
        return;
    }

    frameProgress->setTitle(QStringLiteral("The Progress of Updating Program Setting"));
    frameProgress->show();
    frameProgress->raise();
    pbProg->setValue(0);
    pbSeq->setValue(0);
    for (int p = 1; p <= kxapp::kProgramCount; ++p) {
        pbProg->setValue(p);
        lblMemory[5]->setText(QStringLiteral("Program: %1").arg(p));
        for (int s = 1; s <= kxapp::kStepCount; ++s) {
            const int k = kxapp::StepCellIndex(p, s);
            pbSeq->setValue(s);
            lblMemory[6]->setText(QStringLiteral("Sequence: %1").arg(s));
            kx::DoEvents();
            frameMemorySetting->raise();
            frameMemorySetting->show();
            frameMemorySetting->setTitle(
                QStringLiteral("Program: [%1] Sequence:[%2]").arg(p).arg(s));
            kxapp::setComboText(cmbMemoryProg, QString::number(p));
            kxapp::setTag(frameMemorySetting, QString::number(k));
            const QString record = kxapp::tagOf(txtMemSetting[k]);
            // A step that the editor holds no record for keeps the load's own bytes.
            const QStringList fields = kxapp::SplitMemSetting(record);
            if (fields.isEmpty()) continue;
            // The editor takes only the list's run modes; with any other text it would still
            // show the run mode of an earlier step.
            if (!isRunMode(fields[2])) {
                stopTransfer(*this, stepName(p, s) +
                                        QStringLiteral(" holds a value that the load "
                                                       "cannot take (run mode ") +
                                        fields[2] + QLatin1Char(')'));
                return;
            }
            ShowMemSetting(record);
            kxapp::StepEditorValues values;
            values.memory = cmbMemory->currentText();
            values.runIndex = kxapp::ListIndex(cmbMemRun);
            values.mask = txtMemCH->text();
            for (int i = 0; i < 4; ++i)
                values.times[i] = txtProgMem[i]->text();
            kxapp::ProgramStepBytes bytes;
            QString problem;
            if (!kxapp::StepFromEditor(values, &bytes, &problem)) {
                stopTransfer(*this, stepName(p, s) +
                                        QStringLiteral(" holds a value that the "
                                                       "load cannot take (") +
                                        problem + QLatin1Char(')'));
                return;
            }
            kxapp::WriteProgramStep(image, p, s, bytes);
        }
        const int link = kxapp::ListIndex(cmbProgChain[p - 1]);
        if (link < 0) {
            stopTransfer(*this, QStringLiteral("the chain after P%1 names no program").arg(p));
            return;
        }
        kxapp::WriteChainLink(image, p, quint8(link));
    }
    const int start = kxapp::ListIndex(cmbProgChain[12]);
    if (start < 0) {
        stopTransfer(*this, QStringLiteral("the chain start names no program"));
        return;
    }
    kxapp::WriteChainStart(image, quint8(start));
    frameMemorySetting->hide();
    frameProgress->hide();

    kxapp::WriteImageChecksum(image);
    if (!writeUpload(image, &error)) {
        kx::MsgBox(error, kx::vbCritical);
        return;
    }
    try {
        CDOV.SendSysFile();
    } catch (const com::Error& e) {
        kxapp::ShowFailure(e.code(), e.description());
    }
}
