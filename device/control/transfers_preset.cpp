// The load's preset memory: 892 opaque bytes fetched into and sent from
// "c:\temp\dov7315.dev". The file keeps each link's own layout: over VISA the 892 data bytes,
// over the serial port the block as it was received ("#3892", the data, the terminator).
#include "dovctrl.h"

#include <QRadioButton>

#include "device/control/guard.h"
#include "device/control/transfers_files.h"
#include "device/control/transfers_visa.h"
#include "platform/events.h"
#include "platform/folders.h"
#include "platform/msgbox.h"

namespace kxdevice {

using namespace transfers;

namespace {

constexpr int kPresetSize = 892;
constexpr int kPresetHeaderSize = 5; // "#3892"
constexpr int kSerialPresetFileSize = kPresetHeaderSize + kPresetSize + 1;
constexpr int kPresetWaitMs = 1000;

const QString kPresetFile = QStringLiteral("dov7315.dev");
const QString kGateFile = QStringLiteral("test.dev");
const QString kGetPresetFirst = QStringLiteral("Please Click [Get Memory Preset File] first!");

// The length of the whole block reply ("#", the digit n, n count digits, the data and the
// LF or CR LF that ends it) at the start of bytes; 0 when they do not start with one.
qsizetype leadingReplyLength(const QByteArray& bytes) {
    BlockHeader header;
    if (!readBlockHeader(bytes, &header)) return 0;
    const qint64 end = header.size + header.count; // the terminator's position
    if (bytes.size() > end && bytes[end] == '\n') return end + 1;
    if (bytes.size() > end + 1 && bytes[end] == '\r' && bytes[end + 1] == '\n') return end + 2;
    return 0;
}

// The reply to the preset query as the serial port received it. The port is read right after
// the first query, to drop that query's reply; a load that answers later than that has its
// first reply arrive together with the second: then the leading whole reply is the one to
// drop, so that the file holds one block as received.
QByteArray secondReply(const QByteArray& received) {
    const qsizetype first = leadingReplyLength(received);
    return first > 0 && first < received.size() ? received.mid(first) : received;
}

} // namespace

bool DOVCtrl::ReceivePresetFile(QString& path) {
    return quietly([&] {
        if (ui.optConnRS232->isChecked()) {
            // The first query's reply is not waited for: what the port holds is dropped.
            MSComm1.Output(QStringLiteral(":MEM:FILE:PRES?\n"));
            ReadRS232();
            const BinaryInput binaryInput(MSComm1);
            MSComm1.Output(QStringLiteral(":MEM:FILE:PRES?\n"));
            kx::DoEvents();
            waitMs(kPresetWaitMs);
            writeOver(path, secondReply(MSComm1.Input().toByteArray()));
        } else {
            ReadBlockVisa(":MEM:FILE:PRES?", path);
        }
    });
}

bool DOVCtrl::SendPresetFile(QString& path) {
    if (!fileExists(path)) return false;
    return quietly([&] {
        if (!ui.optConnRS232->isChecked()) {
            const QByteArray data = readFirst(path, kPresetSize);
            VisaBinaryLink link(*this, EndMode::In);
            link.binary();
            link.io().WriteIEEEBlock(":MEM:FILE:PRES", data, true);
            link.restore();
            return;
        }
        // The serial layout: the data lie after the five header characters, before the
        // last byte.
        const QByteArray file = readFirst(path, kSerialPresetFileSize);
        MSComm1.Output(QStringLiteral(":MEM:FILE:PRES #3892"));
        MSComm1.Output(file.mid(kPresetHeaderSize, kPresetSize));
        waitMs(kPresetWaitMs);
    });
}

void DOVCtrl::cmdGetPresetFile_Click() {
    quietly([&] {
        requireTempFolder();
        QString path = kx::tempFile(kPresetFile);
        ReceivePresetFile(path);
    });
}

void DOVCtrl::cmdSetPresetFile_Click() {
    quietly([&] {
        requireTempFolder();
        QString path = kx::tempFile(kPresetFile);
        if (fileExists(path))
            SendPresetFile(path);
        else
            kx::MsgBox(kGetPresetFirst, kx::vbOKOnly, kx::vbInformation);
    });
}

bool DOVCtrl::GetPresetFile(QString& sFile) {
    Q_UNUSED(sFile); // accepted, not used: the file is always the fixed one
    bool result = false;
    quietly([&] {
        requireTempFolder();
        QString path = kx::tempFile(kPresetFile);
        result = ReceivePresetFile(path);
    });
    return result;
}

bool DOVCtrl::SetPresetFile() {
    bool result = false;
    quietly([&] {
        requireTempFolder();
        if (!fileExists(kx::tempFile(kGateFile))) return;
        QString path = kx::tempFile(kPresetFile);
        result = SendPresetFile(path);
    });
    return result;
}

} // namespace kxdevice
