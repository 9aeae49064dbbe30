// The Harness and its links: TCP clients and the pseudo-terminal, from a blocking client on the
// test's thread.
#include "client.h"
#include "tools/dovsim/block.h"
#include "tools/dovsim/harness.h"
#include "tools/dovsim/images.h"
#include "tools/dovsim/screen.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace dovsim;
using namespace dovsimtest;

namespace {

// Runs a Harness with its TCP listener or pseudo-terminal and talks to it from blocking clients on
// the test's own thread, so every read is bounded by a timeout. TcpClient wraps one connected
// socket. Its query method reads a one-line reply, and its block method reads a whole block reply
// by the count in its header, so LF bytes inside the data do not end it early. openLine and
// lineQuery do the same over the pty's slave side. The tests cover the command log, separate
// streams for each client, the fault knobs, the configured baud rate and raw blocks on the serial
// line.
struct TcpClient {
    QTcpSocket socket;
    explicit TcpClient(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    QByteArray query(const QByteArray& command, int timeoutMs = 5000) {
        socket.write(command);
        socket.waitForBytesWritten(5000);
        // Whatever readLine yields within timeoutMs; a query with no reply gives an empty result.
        return readLine(socket, timeoutMs);
    }
    QByteArray block(const QByteArray& command) { // whole block reply, LF included
        socket.write(command);
        // The first two bytes are '#' and the digit count.
        QByteArray data = readCount(socket, 2);
        // A short read, from a timeout or a closed socket, is returned as it is, so parseBlock
        // then fails on it.
        if (data.size() < 2) return data;
        const int digits = data[1] - '0';
        // Reads the rest of the header: the count digits, less any bytes already read.
        data += readCount(socket, 2 + digits - int(data.size()));
        // The total is the header, the data and the trailing LF; for example "#45580" gives 6 +
        // 5580 + 1 = 5587.
        const int total = 2 + digits + data.mid(2, digits).toInt() + 1;
        return data + readCount(socket, total - int(data.size()));
    }
};

// Opens the pty's slave side as a raw serial line at a rate.
int openLine(const QString& path, speed_t speed) {
    // O_NOCTTY keeps the slave from becoming the test process's controlling terminal.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0) return fd;
    termios t{};
    tcgetattr(fd, &t);
    // Raw mode turns off echo, CR/LF translation and line editing, so block bytes pass through
    // unchanged.
    cfmakeraw(&t);
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    tcsetattr(fd, TCSANOW, &t);
    // Discards bytes left over from an earlier open at another rate.
    tcflush(fd, TCIOFLUSH);
    return fd;
}

QByteArray lineQuery(int fd, const QByteArray& command, int timeoutMs = 3000) {
    EXPECT_EQ(::write(fd, command.constData(), size_t(command.size())), command.size());
    // Stops at the first LF or when the timeout runs out.
    return readFdUntil(
        fd, [](const QByteArray& d) { return d.endsWith('\n'); }, timeoutMs);
}

} // namespace

TEST(DovsimTcp, AnswersQueriesAndLogsCommands) {
    Harness sim;
    const quint16 port = sim.startTcp();
    ASSERT_NE(port, 0);
    TcpClient c(port);
    EXPECT_EQ(c.query("*IDN?\n"), "KX,DOV7315,SN000001,1.02.5\n");
    // CR LF and CR each end a command, and only ":CHAN?" produces a reply.
    EXPECT_EQ(c.query(":CHAN 2\r\n:CHAN?\r"), "2\n");
    sim.withSimulator([](Simulator& s) { EXPECT_EQ(s.currentChannel(), 2); });
    EXPECT_EQ(sim.commands(), (QStringList{"*IDN?", ":CHAN 2", ":CHAN?"}));
    sim.clearCommands();
    EXPECT_TRUE(sim.commands().isEmpty());
}

TEST(DovsimTcp, BlocksTravelWhole) {
    Harness sim;
    TcpClient c(sim.startTcp());
    // The raw screen dump comes back as a block.
    const QByteArray raw = c.block(":DISP:OUTP?\n");
    const auto b = parseBlock(raw);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->data.size(), kRawScreenSize);
    // Exactly one LF follows the block.
    EXPECT_EQ(raw.mid(b->consumed), "\n");

    QByteArray image = makeSystemImage(defaultSystem());
    image[10] = '\r';
    writeChecksum(image);
    // A set command has no reply, so nothing is read here; the readback that follows shows the
    // upload arrived whole.
    c.socket.write(":SYST:SET " + makeBlock(image) + "\n");
    EXPECT_EQ(parseBlock(c.block(":SYST:SET?\n"))->data, image);
    EXPECT_TRUE(sim.commands().contains(":SYST:SET <block 5580 bytes>"));
}

TEST(DovsimTcp, ClientsHaveTheirOwnStreams) {
    Harness sim;
    const quint16 port = sim.startTcp();
    TcpClient a(port), b(port);
    // "*ID" stays in a's own framer, so b's command must not be joined to it.
    a.socket.write("*ID"); // half a command
    a.socket.waitForBytesWritten(1000);
    EXPECT_EQ(b.query("*RDT?\n"), "7363,7363,7341,7341,0,0,0,0\n");
    // a's rest completes its own pending command.
    EXPECT_EQ(a.query("N?\n"), "KX,DOV7315,SN000001,1.02.5\n");
}

TEST(DovsimTcp, FaultKnobs) {
    Harness sim;
    const quint16 port = sim.startTcp();
    TcpClient c(port);

    Faults f;
    f.replyDelayMs = 400;
    sim.setFaults(f);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(c.query("*IDN?\n"), "KX,DOV7315,SN000001,1.02.5\n");
    EXPECT_GE(t.elapsed(), 350);

    f = {};
    // The same 400 ms delay, given in microseconds this time.
    f.replyDelayUs = 400000;
    sim.setFaults(f);
    t.restart();
    EXPECT_EQ(c.query("*IDN?\n"), "KX,DOV7315,SN000001,1.02.5\n");
    EXPECT_GE(t.elapsed(), 350);

    f = {};
    f.silent = true;
    sim.setFaults(f);
    // A silent load gives no reply, so query returns empty once its 300 ms are up.
    EXPECT_EQ(c.query("*IDN?\n", 300), "");

    f = {};
    f.cutBlockAfter = 100;
    sim.setFaults(f);
    c.socket.write(":MEM:FILE:SEQ?\n");
    // Asks for up to 10000 bytes within 500 ms, but only the 6-byte header and 100 data bytes
    // arrive.
    EXPECT_EQ(readCount(c.socket, 10000, 500).size(), 6 + 100);

    f = {};
    f.closeAfterNextCommand = true;
    sim.setFaults(f);
    c.socket.write("*IDN?\n");
    // The disconnect may already have happened by the time the state is checked.
    EXPECT_TRUE(c.socket.state() == QAbstractSocket::UnconnectedState ||
                c.socket.waitForDisconnected(5000));
    TcpClient again(port); // the listener stays
    EXPECT_EQ(again.query("*IDN?\n"), "KX,DOV7315,SN000001,1.02.5\n");
}

TEST(DovsimPty, AnswersOnlyAtTheConfiguredRate) {
    Options o;
    o.ptyBaud = 19200;
    Harness sim(o);
    const QString path = sim.startPty();
    ASSERT_FALSE(path.isEmpty());
    // A search over the rates finds the load at one rate only.
    for (const auto& [speed, answers] : {std::pair{B38400, false}, std::pair{B19200, true},
                                         std::pair{B9600, false}, std::pair{B4800, false}}) {
        SCOPED_TRACE(speed);
        const int fd = openLine(path, speed);
        ASSERT_GE(fd, 0);
        const QByteArray reply = lineQuery(fd, "*IDN?\r", answers ? 3000 : 400);
        EXPECT_EQ(reply, answers ? "KX,DOV7315,SN000001,1.02.5\n" : "");
        ::close(fd);
    }
    EXPECT_EQ(sim.commands(), QStringList{"*IDN?"}); // what came at a wrong rate is discarded
}

TEST(DovsimPty, BlocksPassTheRawLine) {
    Harness sim;
    const int fd = openLine(sim.startPty(), B9600);
    ASSERT_GE(fd, 0);
    const QByteArray cmd = ":MEM:FILE:SEQ?\n";
    ASSERT_EQ(::write(fd, cmd.constData(), size_t(cmd.size())), cmd.size());
    // A 6-byte header, the sequence image and one LF.
    const int total = 6 + kSequenceImageSize + 1;
    const QByteArray reply =
        readFdUntil(fd, [total](const QByteArray& d) { return d.size() >= total; });
    const auto b = parseBlock(reply);
    ASSERT_TRUE(b);
    EXPECT_TRUE(checksumOk(b->data));
    EXPECT_EQ(reply.size(), total);

    // Upload in the serial form, then read it back.
    QByteArray image = makeSystemImage(defaultSystem());
    image[200] = '\n';
    writeChecksum(image);
    // The serial form: the whole block followed by an LF, with no other framing.
    const QByteArray upload = ":SYST:SET #45580" + image + "\n";
    ASSERT_EQ(::write(fd, upload.constData(), size_t(upload.size())), upload.size());
    // The error query is answered only after the upload before it has been framed, and it shows
    // the upload was accepted.
    EXPECT_EQ(lineQuery(fd, ":SYST:ERR?\n"), "0,No Error\n");
    sim.withSimulator([&](Simulator& s) { EXPECT_EQ(s.systemImage(), image); });
    ::close(fd);
}

TEST(DovsimPty, CloseFaultHangsUpTheLine) {
    Harness sim;
    const int fd = openLine(sim.startPty(), B9600);
    ASSERT_GE(fd, 0);
    Faults f;
    f.closeAfterNextCommand = true;
    sim.setFaults(f);
    // The command is not answered; the line is closed instead.
    EXPECT_EQ(lineQuery(fd, "*IDN?\n", 1000), "");
    char c;
    EXPECT_LE(::read(fd, &c, 1), 0); // hung up: end of file or an error, no data
    ::close(fd);
}
