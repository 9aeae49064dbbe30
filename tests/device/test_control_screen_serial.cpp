// Screen captures over the serial port: the raw dump gathered over up to twenty reads, the
// bitmap read once and cut by the reply's length.
#include "transfers_fixture.h"

#include "device/control/form_state.h"
#include "tools/dovsim/screen.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace {

using namespace ctrltest;
using kxdevice::ownVisible;

class ControlScreenSerial : public TransfersFixture {
  protected:
    // A far end played by the test as COM3, the control attached to it.
    void attachScripted() {
        ASSERT_TRUE(far_.ok());
        linkSerialPort(3, far_.path());
        attachSerial(ctrl(), 3, 9600);
        ASSERT_TRUE(kx::ensureTempFolder());
        kx::testing::setSleepScale(0);
    }
    // At each of the control's waits the far end reads what was written and then sends what
    // `answer` gives for that wait (nothing when empty).
    void answerWaits(std::function<QByteArray(int ms)> answer) {
        kx::testing::setSleepHook([this, answer](int ms) {
            written_ += far_.written(20);
            const QByteArray bytes = answer(ms);
            if (bytes.isEmpty()) return;
            far_.reply(bytes);
            QThread::msleep(20);
        });
    }
    static QByteArray smallBitmap() {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(qRgb(0x12, 0x34, 0x56));
        image.setPixel(3, 4, qRgb(0xFF, 0, 0));
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bmp;
    }

    ScriptedPort far_;
    QByteArray written_;
};

TEST_F(ControlScreenSerial, RawDumpFromTheLoadIsStoredWithoutItsHeaderAndRendersAsShown) {
    attachSerialPort();
    ASSERT_TRUE(kx::ensureTempFolder());
    // The 100 ms waits between the reads are the load's time to send more: kept real.
    kx::testing::setSleepHook([](int ms) { kx::testing::setSleepScale(ms == 100 ? 1.0 : 0.1); });
    ui().cmdGetCTRLScrn->click();
    kx::testing::setSleepHook({});
    QByteArray dump;
    sim().withSimulator([&](dovsim::Simulator& s) {
        dump = dovsim::makeRawScreen(s.screenLines(), s.currentChannel() - 1);
    });
    EXPECT_EQ(received(), QStringList({":DISP:OUTP?"}));
    EXPECT_EQ(readTemp("DispOutD.dat"), dump);
    EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText);

    ui().cmdWork->click();
    EXPECT_EQ(QImage(temp("DOV200K.bmp")).convertToFormat(QImage::Format_RGB32),
              dovsim::renderRawScreen(dump));
}

TEST_F(ControlScreenSerial, RawDumpGathersAtMostTwentyReadsAndStopsAtAnEmptyOne) {
    attachScripted();
    const QByteArray chunk = "0123456789";
    // The header and two bytes before the first read, then ten bytes at every later wait:
    // the chunk sent at the twentieth read's wait is never read.
    answerWaits([&](int ms) { return ms == 1000 ? QByteArray("#6122880AB") : chunk; });
    kx::testing::resetRequestedSleepTotal();
    EXPECT_TRUE(ctrl().GetOutpScreen(temp("DispOutD.dat"), 1));
    EXPECT_EQ(written_, QByteArray(":DISP:OUTP?\n"));
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 1000 + 20 * 100);
    EXPECT_EQ(readTemp("DispOutD.dat"), "AB" + chunk.repeated(19));
    EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText);

    // Nothing more after the first read: the second, empty read ends the gathering. (The
    // chunk that came after the last read is still waiting in the port.)
    EXPECT_EQ(ctrl().MSComm1.Input().toString(), QString(chunk));
    answerWaits([](int ms) { return ms == 1000 ? QByteArray("#15abcde\n") : QByteArray(); });
    kx::testing::resetRequestedSleepTotal();
    EXPECT_TRUE(ctrl().GetOutpScreen(temp("DispOutD.dat"), 1));
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 1000 + 2 * 100);
    EXPECT_EQ(readTemp("DispOutD.dat"), QByteArray("abcde"));
}

TEST_F(ControlScreenSerial, BitmapDataAreCutByTheLengthOfTheReply) {
    attachScripted();
    const QByteArray bmp = smallBitmap();
    const QByteArray odd(995, 'q');
    struct Case {
        const char* what;
        QByteArray reply;
        bool ok;
        QByteArray file;
    } cases[] = {
        {"a bitmap", "#4" + QByteArray::number(bmp.size()) + bmp + "\n", true, bmp},
        // 1001 bytes: 1000 has four digits, so one count digit too many is skipped.
        {"a count one digit short", "#3995" + odd + "\n", true, odd.mid(1)},
        {"two bytes", "#1", false, QByteArray()},
    };
    for (const Case& c : cases) {
        answerWaits([&](int) { return c.reply; });
        written_.clear();
        EXPECT_EQ(ctrl().GetScreenRS232(temp("cap.bmp")), c.ok) << c.what;
        EXPECT_EQ(written_, QByteArray(":DISP:COL?\n")) << c.what;
        EXPECT_EQ(readTemp("cap.bmp"), c.file) << c.what;
        EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText) << c.what;
    }

    // GetBMPFile with the serial option chosen takes the load's own bitmap.
    answerWaits([&](int) { return cases[0].reply; });
    kx::testing::resetRequestedSleepTotal();
    EXPECT_TRUE(ctrl().GetBMPFile());
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 1500);
    EXPECT_EQ(readTemp("DOV.bmp"), bmp);
}

TEST_F(ControlScreenSerial, GetBMPScreenShowsTheLoadsBitmap) {
    attachScripted();
    ctrl().DisplayCmd(true);
    ui().cmdConnect->click();
    const QByteArray bmp = smallBitmap();
    answerWaits([&](int) { return "#4" + QByteArray::number(bmp.size()) + bmp + "\n"; });
    ui().cmdGetBMPFile->click();
    const QStringList files = QDir(kx::tempFolder()).entryList({"DOV*.bmp"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readTemp(files.first()), bmp);
    EXPECT_EQ(ui().Picture1->image().pixel(3, 4), qRgb(0xFF, 0, 0));
    EXPECT_EQ(ui().Picture1->image().pixel(39, 29), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(ui().Picture1->image().pixel(40, 30), qRgb(0, 0, 0)); // beyond the bitmap
    EXPECT_TRUE(ownVisible(ui().Picture1));
    EXPECT_TRUE(ownVisible(ui().Image1));

    // A click on the picture shown hides it.
    QTest::mouseClick(ui().Image1, Qt::LeftButton, {}, ui().Image1->rect().center());
    EXPECT_FALSE(ownVisible(ui().Picture1));
}

} // namespace
