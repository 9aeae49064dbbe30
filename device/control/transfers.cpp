// The load's sequence and system-settings images: fetched into and sent from fixed files in
// the temporary folder, as IEEE 488.2 definite-length blocks over the serial port or the
// VISA COM session. None of this tests the connected state; a run-time error ends a
// transfer quietly, with what was done before it left done.
#include "dovctrl.h"

#include <QComboBox>
#include <QRadioButton>

#include "device/control/guard.h"
#include "device/control/transfers_files.h"
#include "device/control/transfers_visa.h"
#include "platform/events.h"
#include "platform/folders.h"
#include "platform/forms.h"
#include "platform/private_folder.h"

namespace kxdevice {

using namespace transfers;

namespace {

constexpr int kSystemImageSize = 5580;
constexpr int kSecondReadWaitMs = 3000; // the serial block read's wait for the whole block
constexpr int kSendSettleMs = 1000;     // after a serial system-settings send

const QString kSeqFile = QStringLiteral("DOVSeq.a");
const QString kSysFile = QStringLiteral("DOVProg.b");
const QString kUploadFile = QStringLiteral("DOVProgUpload.b");

} // namespace

bool DOVCtrl::isGpibResource() const {
    return ui.cmbVISARes->currentText().contains(QLatin1String("GPIB"));
}

void DOVCtrl::ReadBlockRS232(const QString& query, const QString& path, int firstWaitMs) {
    // The first reply, read as text, gives the block's header; the data are taken from the
    // second, read as bytes.
    MSComm1.Output(query + '\n');
    kx::DoEvents();
    waitMs(firstWaitMs);
    const QString head = ReadRS232();
    const int n = kx::CInt(kx::Val(head.mid(1, 1)));
    const double count = kx::Val(head.mid(2, n));

    const BinaryInput binaryInput(MSComm1);
    MSComm1.Output(query + '\n');
    kx::DoEvents();
    waitMs(kSecondReadWaitMs);
    const QByteArray bytes = MSComm1.Input().toByteArray();
    // The data: count bytes after "#", the digit and the count digits; the rest (the
    // terminator) is dropped. A header that announces no data, or fewer bytes than it
    // announces, writes no file.
    if (n < 1 || n > 9 || !(count >= 1) || double(bytes.size()) < n + 2 + count)
        fail(errSubscriptOutOfRange,
             QString("Subscript out of range: %1 bytes received for a block of %2 bytes")
                 .arg(bytes.size())
                 .arg(count));
    writeOver(path, bytes.mid(n + 2, qsizetype(count)));
}

void DOVCtrl::ReadBlockVisa(const QString& query, const QString& path) {
    VisaBinaryLink link(*this, EndMode::In);
    const QByteArray data = link.fetchBlock(query);
    // A block of one byte (or none) writes no file.
    if (data.size() > 1) writeOver(path, data);
    link.restore();
}

void DOVCtrl::FetchBlockFile(const QString& query, const QString& path, int firstWaitMs) {
    requireTempFolder();
    removeFile(path);
    if (ui.optConnRS232->isChecked())
        ReadBlockRS232(query, path, firstWaitMs);
    else
        ReadBlockVisa(query, path);
}

void DOVCtrl::cmdGetSeqFile_Click() {
    quietly([&] { FetchBlockFile(":MEM:FILE:SEQ?", kx::tempFile(kSeqFile), 2000); });
}

void DOVCtrl::cmdGetSystemFile_Click() {
    quietly([&] { FetchBlockFile(":SYST:SET?", kx::tempFile(kSysFile), 1500); });
}

// The host tests the file. A temporary folder that is not private gives no file and False.
bool DOVCtrl::GetSeqFile() {
    cmdGetSeqFile_Click();
    return kx::PrivateFolder().isOpen();
}

bool DOVCtrl::GetSysFile() {
    cmdGetSystemFile_Click();
    return kx::PrivateFolder().isOpen();
}

void DOVCtrl::cmdSendSystemFile_Click() {
    quietly([&] {
        requireTempFolder();
        const QString path = kx::tempFile(kUploadFile);
        if (!fileExists(path)) return;
        if (ui.optConnRS232->isChecked()) {
            MSComm1.Output(QStringLiteral(":SYST:SET #45580"));
            MSComm1.Output(readFirst(path, kSystemImageSize));
            MSComm1.Output(QStringLiteral("\n"));
            kx::DoEvents();
            waitMs(kSendSettleMs);
            return;
        }
        VisaBinaryLink link(*this, EndMode::Out);
        const QByteArray image = readFirst(path, kSystemImageSize);
        link.binary();
        link.io().FlushWrite(false);
        link.io().SetBufferSize(visacom::IO_IN_AND_OUT_BUFS, 6000);
        // The formatted I/O writes the block header "#45580" itself.
        link.io().WriteIEEEBlock(":SYST:SET ", image, true);
        link.restore();
    });
}

bool DOVCtrl::SendSysFile() {
    if (!fileExists(kx::tempFile(kUploadFile))) return false;
    cmdSendSystemFile_Click();
    return true;
}

} // namespace kxdevice
