// Sessions of the VISA library against a socket peer and a pseudo-terminal held by the test:
// open, lock, attributes, and where reads end.
#include "visa_fixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace visatest;

namespace {

// Takes exactly n bytes, so embedded NULs are kept and nothing past the bytes read is taken.
QByteArray bytes(const ViByte* buf, ViUInt32 n) {
    return QByteArray(reinterpret_cast<const char*>(buf), qsizetype(n));
}

// The caller's count pointer is optional; without it, the count goes into a local variable.
ViStatus writeText(ViSession vi, const QByteArray& text, ViUInt32* n = nullptr) {
    ViUInt32 ignored = 0;
    return viWrite(vi, reinterpret_cast<const ViByte*>(text.constData()), ViUInt32(text.size()),
                   n ? n : &ignored);
}

struct Read {
    ViStatus status;
    QByteArray data;
};

// The returned data holds only the n bytes viRead reports, so a short read keeps its true length
// next to its status.
Read readSome(ViSession vi, ViUInt32 count) {
    std::vector<ViByte> buf(count + 1);
    ViUInt32 n = 0;
    const ViStatus st = viRead(vi, buf.data(), count, &n);
    return {st, bytes(buf.data(), n)};
}

// A loopback listener that never accepts, its backlog filled by connects of its own.
class Stalled {
  public:
    // Binds an ephemeral loopback port and listens with a backlog of 0, but never accepts. Three
    // non-blocking connects then fill the queue, and the 50 ms pause gives their handshakes time
    // to land before the library connects.
    Stalled() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // If any step fails, port_ stays 0 and ok() is false. The fillers then keep -1.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            listen(listener_, 0) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        for (int& fd : fillers_) {
            fd = socket(AF_INET, SOCK_STREAM, 0);
            fcntl(fd, F_SETFL, O_NONBLOCK);
            ::connect(fd, reinterpret_cast<sockaddr*>(&addr), len);
        }
        usleep(50000);
    }
    ~Stalled() {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }
    bool ok() const { return port_ != 0; }
    quint16 port() const { return port_; }

  private:
    int listener_ = -1;
    int fillers_[3] = {-1, -1, -1};
    quint16 port_ = 0;
};

// A socket peer on a thread of its own that takes what it is sent a little at a time, for
// ever (10 s at most): a write to it never meets a full stop.
class Trickle {
  public:
    // The peer thread accepts one connection. It then reads at most 512 bytes at a time and sleeps
    // 200 µs after each read. It stops on stop_, after 10 s, or when recv returns 0 or an error.
    // Worked rate: 512 bytes per 200 µs is about 2.5 MB/s at most, far below a 64 MiB write within
    // a 300 ms time-out.
    Trickle() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            const int fd = accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            const QDeadlineTimer stop(10000);
            char buf[512];
            while (!stop_ && !stop.hasExpired() && recv(fd, buf, sizeof buf, 0) > 0)
                usleep(200);
            close(fd);
        });
    }
    // stop_ is set first, then the listener is shut down so that an accept still blocked (no
    // client came) returns. The join comes before close, so the thread is finished before its
    // descriptor is closed.
    ~Trickle() {
        stop_ = true;
        shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    quint16 port() const { return port_; }

  private:
    int listener_ = -1;
    quint16 port_ = 0;
    // Atomic because the destructor writes it while the peer thread reads it.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

// The resource file is written before rm is emplaced, so the manager reads it. The peer accepts
// the connection that viOpen made. Members are destroyed in reverse order, so rm, which closes its
// sessions, goes before peer.
class SocketSession : public ::testing::Test {
  protected:
    void SetUp() override {
        writeResourceFile({"GPIB0::5::INSTR " + peer.resource()});
        rm.emplace();
        ASSERT_EQ(viOpen(rm->vi, "GPIB0::5::INSTR", VI_NO_LOCK, 2000, &vi), VI_SUCCESS);
        ASSERT_NE(peer.accept(), nullptr);
    }
    Peer peer;
    std::optional<Rm> rm;
    ViSession vi = VI_NULL;
};

// CR is enabled as termination character, but the reply ends with LF. The read therefore runs to
// the 200 ms time-out and still hands back the 27 bytes that came, in a 72-byte buffer.
TEST_F(SocketSession, ProbeSeesThePartialReplyWhenTheTimeOutEndsTheRead) {
    // The search asks with CR as termination character; the load answers with LF.
    EXPECT_EQ(attrString(vi, VI_ATTR_INTF_INST_NAME), "GPIB0");
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TERMCHAR, 13), VI_SUCCESS);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
    // With END off, the count is 6 and the peer receives exactly the six bytes, with nothing
    // appended.
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    ViUInt32 n = 0;
    EXPECT_EQ(writeText(vi, "*IDN?\r", &n), VI_SUCCESS);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(peer.receive(2000, 6), "*IDN?\r");
    peer.send("KX,DOV7315,SN000001,1.02.5\n");

    ViByte reply[72];
    std::memset(reply, ' ', sizeof reply);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(viRead(vi, reply, 72, &n), VI_ERROR_TMO);
    EXPECT_EQ(bytes(reply, n), "KX,DOV7315,SN000001,1.02.5\n");
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(SocketSession, DefaultsAndAttributeErrors) {
    ViUInt32 tmo = 0;
    ViUInt8 term = 0;
    ViBoolean termEn = 9, sendEnd = 9;
    ViUInt16 endIn = 0;
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TMO_VALUE, &tmo), VI_SUCCESS);
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TERMCHAR, &term), VI_SUCCESS);
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_TERMCHAR_EN, &termEn), VI_SUCCESS);
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_SEND_END_EN, &sendEnd), VI_SUCCESS);
    EXPECT_EQ(tmo, 2000u);
    EXPECT_EQ(term, 0x0A);
    EXPECT_EQ(termEn, VI_FALSE);
    EXPECT_EQ(sendEnd, VI_TRUE);
    EXPECT_EQ(attrString(vi, VI_ATTR_RSRC_NAME), "GPIB0::5::INSTR");

    // An ASRL attribute on a socket session gives NSUP_ATTR, and so does an unknown attribute id.
    // Values out of range give NSUP_ATTR_STATE: 0x100 does not fit the byte-wide termination
    // character, and 2 is not a boolean.
    EXPECT_EQ(viGetAttribute(vi, VI_ATTR_ASRL_END_IN, &endIn), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_END_IN, VI_ASRL_END_NONE), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_INTF_INST_NAME, 0), VI_ERROR_ATTR_READONLY);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TERMCHAR, 0x100), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, 2), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(viSetAttribute(vi, 0x3FFF0FFF, 0), VI_ERROR_NSUP_ATTR);
    EXPECT_EQ(viGetAttribute(0xDEAD, VI_ATTR_TMO_VALUE, &tmo), VI_ERROR_INV_OBJECT);
}

TEST_F(SocketSession, ReadsEndAtTheTermCharAtTheCountOrAtTheTimeOut) {
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 150);
    // 14 bytes: "ab\n", "cd\n", "ef\0\r\n" and "xyz" (3 + 3 + 5 + 3).
    peer.send(QByteArray("ab\ncd\nef\0\r\nxyz", 14));

    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    Read r = readSome(vi, 100);
    EXPECT_EQ(r.status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(r.data, "ab\n");
    r = readSome(vi, 2);
    EXPECT_EQ(r.status, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(r.data, "cd");
    // When the count and the termination character end the read at the same byte, the status is
    // TERM_CHAR, not MAX_CNT.
    r = readSome(vi, 1); // the termination character is also the count-th byte
    EXPECT_EQ(r.status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(r.data, "\n");

    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE);
    // With the termination character off, the LF inside "ef\0\r\n" does not end the read; the
    // count of 5 does. "xyz" then ends by the 150 ms time-out with its data, and the next read
    // ends by the time-out empty.
    r = readSome(vi, 5);
    EXPECT_EQ(r.status, VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(r.data, QByteArray("ef\0\r\n", 5));
    r = readSome(vi, 10);
    EXPECT_EQ(r.status, VI_ERROR_TMO);
    EXPECT_EQ(r.data, "xyz");
    r = readSome(vi, 10);
    EXPECT_EQ(r.status, VI_ERROR_TMO);
    EXPECT_EQ(r.data, "");

    // A reply that arrives in pieces is gathered.
    peer.send("12");
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    writeText(vi, "go\n");
    EXPECT_EQ(peer.receive(2000, 3), "go\n");
    peer.send("34\n");
    r = readSome(vi, 100);
    EXPECT_EQ(r.status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(r.data, "1234\n");
}

TEST_F(SocketSession, ALostConnectionEndsTheReadWithWhatCame) {
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
    peer.send("partial");
    peer.close();
    // Data that arrived before the peer closed is returned together with CONN_LOST. The write
    // afterwards only has to fail: VISA error codes are negative.
    Read r = readSome(vi, 100);
    EXPECT_EQ(r.status, VI_ERROR_CONN_LOST);
    EXPECT_EQ(r.data, "partial");
    EXPECT_LT(writeText(vi, "*IDN?\n"), VI_SUCCESS);
}

TEST(SessionWrite, AWriteToAPeerThatKeepsDrainingEndsByTheDeadline) {
    Trickle peer;
    ASSERT_NE(peer.port(), 0);
    writeResourceFile({});
    Rm rm;
    ViSession vi = VI_NULL;
    const QByteArray name = QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(peer.port()).toLatin1();
    ASSERT_EQ(viOpen(rm.vi, name.constData(), VI_NO_LOCK, 2000, &vi), VI_SUCCESS);
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 300);
    // 64 MiB against a peer that drains slowly: the write must stop by the 300 ms time-out plus a
    // 1 s margin, and report a partial count strictly between 0 and the full size.
    const QByteArray data(64 * 1024 * 1024, 'A');
    ViUInt32 n = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(writeText(vi, data, &n), VI_ERROR_TMO);
    EXPECT_LT(clock.elapsed(), 300 + 1000);
    EXPECT_GT(n, 0u);
    EXPECT_LT(n, ViUInt32(data.size()));
}

TEST(SessionLock, AnExclusiveOpenFailsWhileTheResourceIsOpen) {
    Peer peer;
    writeResourceFile({"GPIB0::5::INSTR " + peer.resource()});
    Rm rm;
    const QByteArray direct = peer.resource().toLatin1();
    ViSession a = VI_NULL, b = VI_NULL, c = VI_NULL;
    // The alias, the direct socket name and the alias in lower case all count as one resource, so
    // each open after the exclusive one is refused, and b stays VI_NULL.
    ASSERT_EQ(viOpen(rm.vi, "GPIB0::5::INSTR", VI_EXCLUSIVE_LOCK, 1, &a), VI_SUCCESS);
    EXPECT_EQ(viOpen(rm.vi, "GPIB0::5::INSTR", VI_EXCLUSIVE_LOCK, 1, &b), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(viOpen(rm.vi, direct, VI_EXCLUSIVE_LOCK, 1, &b), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(viOpen(rm.vi, "gpib0::5::instr", VI_NO_LOCK, 1, &b), VI_ERROR_RSRC_LOCKED);
    EXPECT_EQ(b, VI_NULL);
    EXPECT_EQ(viClose(a), VI_SUCCESS);

    // Sessions without a lock live side by side, and the lock is granted beside them (the
    // search probes a resource that the connected session holds open).
    ASSERT_EQ(viOpen(rm.vi, "GPIB0::5::INSTR", VI_NO_LOCK, 1, &a), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm.vi, direct, VI_NO_LOCK, 1, &b), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm.vi, "GPIB0::5::INSTR", VI_EXCLUSIVE_LOCK, 1, &c), VI_SUCCESS);
    ViSession d = VI_NULL;
    // Once an exclusive session c exists, even an unlocked open is refused, until c is closed.
    EXPECT_EQ(viOpen(rm.vi, direct, VI_NO_LOCK, 1, &d), VI_ERROR_RSRC_LOCKED);
    viClose(c);
    EXPECT_EQ(viOpen(rm.vi, direct, VI_NO_LOCK, 1, &d), VI_SUCCESS);
}

TEST(SessionLock, TheSessionsOfASerialPortShareIt) {
    Pty pty;
    ASSERT_TRUE(pty.ok());
    linkComPort(6, pty.slavePath());
    writeResourceFile({"DOV0::1::INSTR ASRL6::INSTR"});
    Rm rm;
    ViSession held = VI_NULL, probe = VI_NULL;
    // The port is opened unlocked under its own name, and exclusively under the DOV0 alias, beside
    // it. Both sessions use one port, and the probe's exchange goes through the pty.
    ASSERT_EQ(viOpen(rm.vi, "ASRL6::INSTR", VI_NO_LOCK, 1, &held), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm.vi, "DOV0::1::INSTR", VI_EXCLUSIVE_LOCK, 1, &probe), VI_SUCCESS);
    viSetAttribute(probe, VI_ATTR_TMO_VALUE, 500);
    EXPECT_EQ(writeText(probe, "*IDN?\r"), VI_SUCCESS);
    EXPECT_EQ(pty.read(1000, 6), "*IDN?\r");
    pty.write("KX,DOV\n");
    EXPECT_EQ(readSome(probe, 72).data, "KX,DOV\n");
    viClose(probe);
    // The port stays open for the session that remains.
    EXPECT_EQ(writeText(held, "*IDN?\n"), VI_SUCCESS);
    EXPECT_EQ(pty.read(1000, 6), "*IDN?\n");
}

TEST(SessionLifetime, ClosingTheResourceManagerClosesItsSessions) {
    Peer peer;
    Rm rm;
    ViSession rm2 = VI_NULL, vi = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&rm2), VI_SUCCESS);
    ASSERT_EQ(viOpen(rm2, peer.resource().toLatin1(), VI_NO_LOCK, 1, &vi), VI_SUCCESS);
    // Closing rm2 invalidates the sessions it opened: later calls on vi give INV_OBJECT, and a
    // null handle only draws a warning. The socket resource is free again, so an exclusive open
    // through the other manager succeeds.
    EXPECT_EQ(viClose(rm2), VI_SUCCESS);
    ViByte buf[4];
    ViUInt32 n = 0;
    EXPECT_EQ(viRead(vi, buf, 4, &n), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viClose(vi), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viClose(VI_NULL), VI_WARN_NULL_OBJECT);
    // A closed session's resource is free again.
    EXPECT_EQ(viOpen(rm.vi, peer.resource().toLatin1(), VI_EXCLUSIVE_LOCK, 1, &vi), VI_SUCCESS);
}

TEST(SessionOpen, ConnectsThatCannotCompleteFail) {
    Rm rm;
    quint16 freePort = 0;
    {
        // The port the probe listened on has no listener after the block ends, so a connect to it
        // is refused, which the open reports as RSRC_NFOUND.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    ViSession vi = VI_NULL;
    const QByteArray refused = QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(freePort).toLatin1();
    EXPECT_EQ(viOpen(rm.vi, refused, VI_NO_LOCK, 1, &vi), VI_ERROR_RSRC_NFOUND);

    // A listener whose backlog is full never completes a connect: the open waits for its
    // floor (not the 1 ms asked for), then gives up.
    const Stalled stalled;
    ASSERT_TRUE(stalled.ok());
    QElapsedTimer clock;
    clock.start();
    const QByteArray name = QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(stalled.port()).toLatin1();
    EXPECT_EQ(viOpen(rm.vi, name, VI_NO_LOCK, 1, &vi), VI_ERROR_TMO);
    // The open is bounded from both sides: at least 250 ms, despite the 1 ms asked for, and under
    // 5 s.
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_LT(clock.elapsed(), 5000);
}

class SerialSession : public ::testing::Test {
  protected:
    // COM4 is linked to the pty, and the DOV0 alias is opened exclusively. The 200 ms time-out
    // keeps reads that end by time-out short.
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        linkComPort(4, pty.slavePath());
        writeResourceFile({"DOV0::1::INSTR ASRL4::INSTR"});
        rm.emplace();
        ASSERT_EQ(viOpen(rm->vi, "DOV0::1::INSTR", VI_EXCLUSIVE_LOCK, 1, &vi), VI_SUCCESS);
        viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
    }
    Pty pty;
    std::optional<Rm> rm;
    ViSession vi = VI_NULL;
};

TEST_F(SerialSession, EndInDecidesWhereReadsEnd) {
    EXPECT_EQ(attrString(vi, VI_ATTR_INTF_INST_NAME), "DOV0");
    ViUInt16 endIn = 0, endOut = 9;
    viGetAttribute(vi, VI_ATTR_ASRL_END_IN, &endIn);
    viGetAttribute(vi, VI_ATTR_ASRL_END_OUT, &endOut);
    EXPECT_EQ(endIn, VI_ASRL_END_TERMCHAR);
    EXPECT_EQ(endOut, VI_ASRL_END_NONE);

    pty.write("1.5\n2.5\n");
    // The defaults are END_IN termchar and END_OUT none. The first LF ends the read, leaving
    // "2.5\n" queued. With END_NONE, the next read takes "2.5\n" and ends by the time-out. With
    // TERMCHAR_EN on, an LF ends reads again and "def" stays queued. LAST_BIT is refused.
    Read r = readSome(vi, 100); // END_IN termchar ends the read, TERMCHAR_EN or not
    EXPECT_EQ(r.status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(r.data, "1.5\n");

    ASSERT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_END_IN, VI_ASRL_END_NONE), VI_SUCCESS);
    r = readSome(vi, 100); // now only the count or the time-out ends it
    EXPECT_EQ(r.status, VI_ERROR_TMO);
    EXPECT_EQ(r.data, "2.5\n");

    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    pty.write("abc\ndef");
    r = readSome(vi, 100);
    EXPECT_EQ(r.status, VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(r.data, "abc\n");
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_END_IN, VI_ASRL_END_LAST_BIT),
              VI_ERROR_NSUP_ATTR_STATE);
}

TEST_F(SerialSession, EndOutAndTheLineSettings) {
    // The pty starts at 9600 baud. With END_OUT none, "A" goes alone. With END_OUT termchar, the
    // default LF follows "B". Clearing SEND_END_EN sends "C" alone again. A new baud rate reaches
    // the pty's line settings, and 12 stop bits are refused.
    EXPECT_EQ(pty.outputBaud(), 9600);
    writeText(vi, "A");
    EXPECT_EQ(pty.read(300, 1), "A");
    viSetAttribute(vi, VI_ATTR_ASRL_END_OUT, VI_ASRL_END_TERMCHAR);
    writeText(vi, "B");
    EXPECT_EQ(pty.read(300, 2), "B\n");
    viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE);
    writeText(vi, "C");
    EXPECT_EQ(pty.read(300), "C");

    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_BAUD, 19200), VI_SUCCESS);
    EXPECT_EQ(pty.outputBaud(), 19200);
    ViUInt32 baud = 0;
    viGetAttribute(vi, VI_ATTR_ASRL_BAUD, &baud);
    EXPECT_EQ(baud, 19200u);
    EXPECT_EQ(viSetAttribute(vi, VI_ATTR_ASRL_STOP_BITS, 12), VI_ERROR_NSUP_ATTR_STATE);

    ViSession other = VI_NULL; // the alias and its target are one resource
    // The exclusive lock on DOV0 also refuses an unlocked open of its target ASRL4.
    EXPECT_EQ(viOpen(rm->vi, "ASRL4::INSTR", VI_NO_LOCK, 1, &other), VI_ERROR_RSRC_LOCKED);
}

} // namespace
