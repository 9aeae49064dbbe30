// The preset memory: fetched into "c:\temp\dov7315.dev" and sent from it, each link with its
// own layout of the file.
#include "transfers_fixture.h"

#include <QPushButton>
#include <QRadioButton>
#include <QThread>

namespace {

using namespace ctrltest;

class ControlPreset : public TransfersFixture {
  protected:
    // 892 bytes of another pattern than the load's own.
    static QByteArray otherPreset() {
        QByteArray p(dovsim::kPresetSize, '\0');
        for (int i = 0; i < p.size(); ++i)
            p[i] = char((i * 7 + 3) & 0xFF);
        return p;
    }
    static QByteArray serialLayout(const QByteArray& data) { return "#3892" + data + "\n"; }
};

TEST_F(ControlPreset, VisaFetchAndSendKeepTheDataBytesAlone) {
    attachGpib();
    QString unused = "ignored.dev";
    EXPECT_TRUE(ctrl().GetPresetFile(unused));
    EXPECT_EQ(unused, QString("ignored.dev"));
    EXPECT_EQ(readTemp("dov7315.dev"), simPreset());
    EXPECT_EQ(readTemp("dov7315.dev").size(), dovsim::kPresetSize);

    writeTemp("dov7315.dev", otherPreset());
    writeTemp("test.dev", "");
    clearReceived();
    EXPECT_TRUE(ctrl().SetPresetFile());
    EXPECT_EQ(receivedSoon(1), QStringList({":MEM:FILE:PRES <block 892 bytes>"}));
    EXPECT_EQ(simPreset(), otherPreset());
}

TEST_F(ControlPreset, SetPresetFileNeedsTheGateFile) {
    attachGpib();
    EXPECT_FALSE(ctrl().SetPresetFile()); // creates the folder, finds no test.dev
    EXPECT_TRUE(kx::tempFolderExists());
    writeTemp("dov7315.dev", otherPreset());
    EXPECT_FALSE(ctrl().SetPresetFile());
    writeTemp("test.dev", "");
    QFile::remove(temp("dov7315.dev"));
    EXPECT_FALSE(ctrl().SetPresetFile()); // the gate alone: nothing to send
    QThread::msleep(50);
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlPreset, SetPresetButtonAsksForTheFetchFirst) {
    attachGpib();
    ctrl().DisplayCmd(true);
    ui().cmdSetPresetFile->click();
    EXPECT_EQ(boxTexts(), QStringList({"Please Click [Get Memory Preset File] first!"}));
    EXPECT_EQ(boxes().first().icon, kx::vbInformation);
    EXPECT_TRUE(boxes().first().title.isEmpty());

    ui().cmdGetPresetFile->click();
    EXPECT_EQ(readTemp("dov7315.dev"), simPreset());
    writeTemp("dov7315.dev", otherPreset());
    clearBoxes();
    clearReceived();
    ui().cmdSetPresetFile->click(); // no gate file needed here
    EXPECT_EQ(receivedSoon(1), QStringList({":MEM:FILE:PRES <block 892 bytes>"}));
    EXPECT_EQ(simPreset(), otherPreset());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlPreset, GetPresetFileIsFalseWhenTheFetchFails) {
    QString file;
    EXPECT_FALSE(ctrl().GetPresetFile(file)); // VISA chosen, no session
    attachGpib();
    setSimFaults({.silent = true});
    ctrl().devDOV->IO()->SetTimeout(100);
    EXPECT_FALSE(ctrl().GetPresetFile(file));
}

TEST_F(ControlPreset, SerialFetchKeepsTheBlockAsReceivedAndTheSendSkipsItsHeader) {
    attachSerialPort();
    kx::testing::setSleepScale(0.05);
    kx::testing::resetRequestedSleepTotal();
    QString file;
    EXPECT_TRUE(ctrl().GetPresetFile(file));
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 1000);
    EXPECT_EQ(readTemp("dov7315.dev"), serialLayout(simPreset()));
    EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText);

    writeTemp("dov7315.dev", serialLayout(otherPreset()));
    writeTemp("test.dev", "");
    clearReceived();
    kx::testing::resetRequestedSleepTotal();
    EXPECT_TRUE(ctrl().SetPresetFile());
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 1000);
    EXPECT_EQ(receivedSoon(1), QStringList({":MEM:FILE:PRES <block 892 bytes>"}));
    EXPECT_EQ(simPreset(), otherPreset());
}

TEST_F(ControlPreset, SerialFetchStoresTheSecondQuerysReplyAsItArrived) {
    ScriptedPort far;
    ASSERT_TRUE(far.ok());
    linkSerialPort(3, far.path());
    attachSerial(ctrl(), 3, 9600);
    kx::testing::setSleepScale(0);
    const QByteArray a = serialLayout(QByteArray(892, 'a'));
    const QByteArray b = serialLayout(otherPreset());
    struct Case {
        QByteArray arrived; // what the port holds after the wait
        QByteArray file;
    } cases[] = {
        {b, b},                         // the first reply was dropped by the early read
        {a + b, b},                     // the first reply came late: dropped now
        {a + b.left(100), b.left(100)}, // the second reply cut short: kept as received
        {b.left(300), b.left(300)},
    };
    for (const Case& c : cases) {
        QFile::remove(temp("dov7315.dev"));
        kx::testing::setSleepHook([&](int) {
            EXPECT_EQ(far.written(50), QByteArray(":MEM:FILE:PRES?\n:MEM:FILE:PRES?\n"));
            far.reply(c.arrived);
            QThread::msleep(20);
        });
        QString file;
        EXPECT_TRUE(ctrl().GetPresetFile(file));
        EXPECT_EQ(readTemp("dov7315.dev"), c.file) << c.arrived.size();
    }
}

TEST_F(ControlPreset, SerialFetchOverALongerOlderFileKeepsItsTail) {
    attachSerialPort();
    kx::testing::setSleepScale(0.05);
    const QByteArray older(1000, 'o');
    writeTemp("dov7315.dev", older);
    QString file;
    EXPECT_TRUE(ctrl().GetPresetFile(file));
    EXPECT_EQ(readTemp("dov7315.dev"), serialLayout(simPreset()) + older.mid(898));
}

TEST_F(ControlPreset, TheTwoLayoutsAreNotConvertedIntoEachOther) {
    attachGpib();
    const QByteArray data = otherPreset();
    writeTemp("test.dev", "");

    // A serial-layout file sent over VISA: its header text goes out as data.
    writeTemp("dov7315.dev", serialLayout(data));
    EXPECT_TRUE(ctrl().SetPresetFile());
    EXPECT_EQ(receivedSoon(1).size(), 1);
    EXPECT_EQ(simPreset(), "#3892" + data.left(887));

    // A VISA-layout file sent over the serial port: its first five bytes are skipped, and
    // the bytes missing at its end go out as zeros.
    declareSerialLoad(3);
    attachSerial(ctrl(), 3, options.ptyBaud);
    kx::testing::setSleepScale(0.05);
    writeTemp("dov7315.dev", data);
    clearReceived();
    EXPECT_TRUE(ctrl().SetPresetFile());
    EXPECT_EQ(receivedSoon(1), QStringList({":MEM:FILE:PRES <block 892 bytes>"}));
    EXPECT_EQ(simPreset(), data.mid(5) + QByteArray(5, '\0'));
}

} // namespace
