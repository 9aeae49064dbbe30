// The load's screen: its own bitmap (":DISP:COL?") and the raw dump of its display memory
// (":DISP:OUTP?"), fetched over the serial port or the VISA COM session into files in the
// temporary folder. No capture shows a message; a failure is a False result.
#include "dovctrl.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>

#include "device/control/form_state.h"
#include "device/control/guard.h"
#include "device/control/transfers_files.h"
#include "device/control/transfers_visa.h"
#include "platform/events.h"
#include "platform/folders.h"

namespace kxdevice {

using namespace transfers;

namespace {

constexpr qint16 kRawDump = 1;
constexpr qint16 kBitmap = 2;
constexpr int kRawDumpTimeoutMs = 2000;
constexpr int kBitmapTimeoutMs = 1500;
constexpr int kSerialBitmapWaitMs = 1500;
constexpr int kSerialDumpWaitMs = 1000;
constexpr int kSerialDumpReads = 20;
constexpr int kSerialDumpReadWaitMs = 100;

const QString kDumpFile = QStringLiteral("DispOutD.dat");
const QString kScreenBitmap = QStringLiteral("DOV.bmp");

// The data of a raw dump as the serial port delivered it: after the block header "#", the
// digit n and the n count digits, at most count bytes (the terminator dropped). Bytes that do
// not start with a block header are kept as they are.
QByteArray dumpData(const QByteArray& received) {
    BlockHeader header;
    if (!readBlockHeader(received, &header)) return received;
    return received.mid(header.size, header.count);
}

} // namespace

bool DOVCtrl::GetScreenRS232(const QString& fileName) {
    return quietly([&] {
        createEmpty(fileName);
        const BinaryInput binaryInput(MSComm1);
        MSComm1.Output(QStringLiteral(":DISP:COL?\n"));
        kx::DoEvents();
        waitMs(kSerialBitmapWaitMs);
        const QByteArray in = MSComm1.Input().toByteArray();
        const qsizetype length = in.size();
        if (length < 3)
            fail(errSubscriptOutOfRange,
                 QString("Subscript out of range: %1 bytes of the screen bitmap").arg(length));
        // The header is taken as "#", one digit and as many count digits as the reply's
        // length less one has; the last byte is the terminator.
        const qsizetype first = 2 + QString::number(length - 1).size();
        writeNew(fileName, in.mid(first, qMax<qsizetype>(0, length - 1 - first)));
    });
}

bool DOVCtrl::GetScreenVisa(const QString& fileName, qint16 kind) {
    const bool raw = kind == kRawDump;
    bool result = false;
    quietly([&] {
        VisaBinaryLink link(*this, EndMode::In);
        link.session().SetTimeout(raw ? kRawDumpTimeoutMs : kBitmapTimeoutMs);
        const QByteArray data =
            link.fetchBlock(raw ? QStringLiteral(":DISP:OUTP?") : QStringLiteral(":DISP:COL?"));
        if (data.size() < 2)
            fail(errSubscriptOutOfRange,
                 QString("Subscript out of range: a screen block of %1 bytes").arg(data.size()));
        // The raw dump always goes to its own file, whatever name was given.
        writeNew(raw ? kx::tempFile(kDumpFile) : fileName, data);
        link.restore();
        result = true;
    });
    if (result && raw && fileName.contains(QLatin1String("BMP"), Qt::CaseInsensitive))
        return SaveScreenBitmap(fileName);
    return result;
}

bool DOVCtrl::GetOutpScreen(const QString& fileName, qint16 kind) {
    if (kind != 1) return GetScreenVisa(fileName, kRawDump);
    return quietly([&] {
        createEmpty(fileName);
        const BinaryInput binaryInput(MSComm1);
        MSComm1.Output(QStringLiteral(":DISP:OUTP?\n"));
        kx::DoEvents();
        waitMs(kSerialDumpWaitMs);
        // The dump arrives in pieces: gathered over at most 20 reads, until a read is empty.
        QByteArray received;
        for (int pass = 0; pass < kSerialDumpReads; ++pass) {
            const QByteArray in = MSComm1.Input().toByteArray();
            received += in;
            kx::DoEvents();
            waitMs(kSerialDumpReadWaitMs);
            if (in.isEmpty()) break;
        }
        // Stored as the VISA capture stores it: the dump's data bytes alone, so that the
        // rendering finds them from the file's first byte.
        writeNew(fileName, dumpData(received));
    });
}

bool DOVCtrl::GetBMPFile() {
    // The folder is not created here: without it the capture fails.
    if (!kx::tempFolderExists()) return false;
    const QString file = kx::tempFile(kScreenBitmap);
    if (ui.optConnRS232->isChecked()) return GetScreenRS232(file);
    return GetScreenVisa(file, kRawDump);
}

void DOVCtrl::cmdGetBMPFile_Click() {
    quietly([&] {
        requireTempFolder();
        const QString file =
            kx::tempFile("DOV" + QTime::currentTime().toString(QStringLiteral("HHmmss")) + ".bmp");
        if (ui.optConnRS232->isChecked())
            GetScreenRS232(file);
        else
            GetScreenVisa(file, kBitmap);
        // No file, or a file that is no picture: the picture stays as it was.
        if (!ui.Picture1->loadPicture(file)) return;
        ui.Image1->setPixmap(ui.Picture1->picture());
        ui.Picture1->setVisible(ownVisible(ui.cmdConnect));
        ui.Image1->setVisible(true);
        ui.Picture1->raise();
        ui.Image1->raise();
    });
}

void DOVCtrl::cmdGetCTRLScrn_Click() {
    quietly([&] {
        requireTempFolder();
        GetOutpScreen(kx::tempFile(kDumpFile), ui.optConnRS232->isChecked() ? 1 : 2);
    });
}

} // namespace kxdevice
