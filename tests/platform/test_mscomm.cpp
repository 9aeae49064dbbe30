// MSComm over a pseudo-terminal pair: the test holds the master side, the component opens
// the slave through <config folder>/dosdevices/comN.
#include "platform/events.h"
#include "platform/folders.h"
#include "platform/mscomm.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Tests the serial-port component against a pseudo-terminal. SetUp opens the master side and links
// <config folder>/dosdevices/com5 to the slave, so the component opens a real terminal device
// through that name. Bytes the test writes to the master arrive as port input, and whatever the
// component outputs is read back from the master. Failures come as kx::CommError, whose number the
// tests compare with the named constants, and TearDown closes the master unless a test has already
// done so.
class MSCommTest : public ::testing::Test {
  protected:
    static constexpr int kPort = 5;

    void SetUp() override {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        // grantpt and unlockpt must both succeed before the slave named by ptsname can be opened.
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        const QString slave = QString::fromLocal8Bit(ptsname(m_master));
        const QString dos = kx::configFolder() + "/dosdevices";
        ASSERT_TRUE(QDir().mkpath(dos));
        link(kPort, slave);
    }
    void TearDown() override {
        if (m_master >= 0) close(m_master);
    }

    static void link(int port, const QString& target) {
        const QString entry = kx::configFolder() + "/dosdevices/com" + QString::number(port);
        // The old entry is removed first because QFile::link does not replace an existing file,
        // and a link left by an earlier test could point somewhere else.
        QFile::remove(entry);
        ASSERT_TRUE(QFile::link(target, entry));
    }

    void deviceSends(const QByteArray& bytes) {
        ASSERT_EQ(write(m_master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // What the component has written, waiting at most a generous bound for it.
    QByteArray deviceReceives(qsizetype count) {
        QByteArray out;
        // Keeps reading until count bytes have come, and stops after 5 s with nothing new or at
        // end of file, so a test gets a short result instead of hanging.
        while (out.size() < count) {
            pollfd p{m_master, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0) break;
            char buf[256];
            const ssize_t n = read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, n);
        }
        return out;
    }

    // Returns the number of the CommError that call throws, or 0 if it throws none, and checks
    // that any such error has a description.
    static int errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const kx::CommError& e) {
            EXPECT_FALSE(e.description.isEmpty());
            return e.number;
        }
        return 0;
    }

    int m_master = -1;
};

TEST_F(MSCommTest, OpenWriteReadTextAndClose) {
    kx::MSComm com;
    com.setCommPort(kPort);
    com.setSettings("38400");
    EXPECT_EQ(com.devicePath(), QString::fromLocal8Bit(ptsname(m_master)));
    com.setPortOpen(true);
    ASSERT_TRUE(com.PortOpen());

    com.Output(QString("*IDN?\n"));
    EXPECT_EQ(deviceReceives(6), "*IDN?\n");

    deviceSends("KX,DOV7315,123,1.02\r\n");
    kx::Sleep(50); // the thread blocks; no event loop runs
    // 21 is the byte count of the reply, including its CR and LF.
    EXPECT_EQ(com.InBufferCount(), 21);
    EXPECT_EQ(com.Input().toString(), "KX,DOV7315,123,1.02\r\n");
    EXPECT_EQ(com.Input().toString(), ""); // removed from the buffer
    EXPECT_EQ(com.InBufferCount(), 0);

    com.setSettings("9600,n,8,1"); // applies while open
    EXPECT_EQ(com.Settings(), "9600,n,8,1");

    com.setPortOpen(false);
    EXPECT_FALSE(com.PortOpen());
    com.setPortOpen(false); // closing a closed port is nothing
}

TEST_F(MSCommTest, BinaryInputKeepsEveryByte) {
    kx::MSComm com;
    com.setCommPort(kPort);
    com.setPortOpen(true);

    // The block holds a NUL, a CR, an LF and bytes above 0x7F, any of which a text or line
    // translation would change.
    const QByteArray block("#3005\x00\x0A\x0D\xFF\x80\n", 11);
    com.Output(block); // bytes out
    EXPECT_EQ(deviceReceives(block.size()), block);

    com.setInputMode(kx::comInputModeBinary);
    deviceSends(block);
    kx::Sleep(50);
    const QVariant in = com.Input();
    EXPECT_EQ(in.typeId(), QMetaType::QByteArray);
    EXPECT_EQ(in.toByteArray(), block);

    // Text mode gives one character per byte.
    com.setInputMode(kx::comInputModeText);
    deviceSends(QByteArray("A\xFF\x00Z", 4));
    kx::Sleep(50);
    const QString text = com.Input().toString();
    ASSERT_EQ(text.size(), 4);
    // Each byte becomes the character with the same code, so 0xFF and NUL come through as U+00FF
    // and U+0000.
    EXPECT_EQ(text[1].unicode(), 0xFF);
    EXPECT_EQ(text[2].unicode(), 0);
}

TEST_F(MSCommTest, LargeReplyArrivesWhole) {
    kx::MSComm com;
    com.setCommPort(kPort);
    com.setPortOpen(true);
    com.setInputMode(kx::comInputModeBinary);
    // Multiplying by 7 makes neighbouring bytes differ, so a chunk that is lost, repeated or out
    // of order changes the result.
    QByteArray image(4000, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7);
    deviceSends(image);
    kx::Sleep(100);
    EXPECT_EQ(com.Input().toByteArray(), image);
}

TEST_F(MSCommTest, ErrorsCarryTheClassicNumbers) {
    kx::MSComm com;
    EXPECT_EQ(errorOf([&] { com.setCommPort(0); }), kx::comPortInvalid);
    EXPECT_EQ(errorOf([&] { com.setCommPort(17); }), kx::comPortInvalid);
    EXPECT_EQ(errorOf([&] { com.Output(QString("x")); }), kx::comPortNotOpen);
    EXPECT_EQ(errorOf([&] { com.Input(); }), kx::comPortNotOpen);
    EXPECT_EQ(errorOf([&] { com.InBufferCount(); }), kx::comPortNotOpen);
    // Each bad text is rejected and leaves the default settings in place, as the next line checks.
    for (const char* bad : {"", "fast", "9600,x,8,1", "9600,n,9,1", "9600,n,8,3", "-5", "9600,n"})
        EXPECT_EQ(errorOf([&] { com.setSettings(bad); }), kx::comInvalidPropertyValue) << bad;
    EXPECT_EQ(com.Settings(), "9600,n,8,1");
    EXPECT_EQ(errorOf([&] { com.setInputMode(2); }), kx::comInvalidPropertyValue);

    com.setCommPort(kPort);
    com.setPortOpen(true);
    EXPECT_EQ(errorOf([&] { com.setPortOpen(true); }), kx::comPortAlreadyOpen);
    // The port number cannot change while the port is open, and the failed change leaves it at
    // kPort.
    EXPECT_EQ(errorOf([&] { com.setCommPort(2); }), kx::comPortAlreadyOpen);
    EXPECT_EQ(com.CommPort(), kPort);

    kx::MSComm other; // the same device, held by `com`
    other.setCommPort(kPort);
    try {
        other.setPortOpen(true);
        FAIL() << "opened a busy port";
    } catch (const kx::CommError& e) {
        EXPECT_EQ(e.number, kx::comPortAlreadyOpen);
        EXPECT_TRUE(e.description.contains("COM5")) << e.description.toStdString();
    }
}

TEST_F(MSCommTest, MissingDeviceNamesTheDevice) {
    const QString gone = kx::configFolder() + "/no-such-tty";
    // com7 points at a path that does not exist, so the name resolves but opening the device
    // fails.
    link(7, gone);
    kx::MSComm com;
    com.setCommPort(7);
    try {
        com.setPortOpen(true);
        FAIL() << "opened a missing device";
    } catch (const kx::CommError& e) {
        EXPECT_EQ(e.number, kx::comPortInvalid);
        EXPECT_TRUE(e.description.contains("COM7"));
        EXPECT_TRUE(e.description.contains(gone)) << e.description.toStdString();
    }
    // A failed open leaves the port closed.
    EXPECT_FALSE(com.PortOpen());
}

TEST_F(MSCommTest, DeviceThatGoesAwayGivesItsLastBytesThenAnError) {
    kx::MSComm com;
    com.setCommPort(kPort);
    com.setPortOpen(true);
    deviceSends("last\n");
    kx::Sleep(50);
    EXPECT_EQ(com.InBufferCount(), 5);
    // Closing the master hangs up the slave. Bytes already buffered still come out, and only the
    // next read reports the loss.
    close(m_master);
    m_master = -1;
    EXPECT_EQ(com.Input().toString(), "last\n");
    int number = 0;
    try {
        com.Input();
    } catch (const kx::CommError& e) {
        number = e.number;
    }
    EXPECT_EQ(number, kx::comReadError);
}

} // namespace
