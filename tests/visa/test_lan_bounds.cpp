// The LAN links against a broken or hostile peer: the simulated load's VXI-11 server and
// portmapper with fault knobs, and a name server that never answers. Every call ends within its
// time-out (plus a margin for a busy machine), memory stays bounded, and a fresh session works
// afterwards.
#include "lan_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace visatest;

namespace {

constexpr auto kLoad = kLanLoad;
constexpr int kMarginMs = 1000;
constexpr int kTimeoutMs = 2000;
// What a misbehaving peer may cost the client's process in memory, at its peak.
constexpr qint64 kMemoryBoundKb = 64 * 1024;
// AddressSanitizer keeps freed memory in quarantine (256 MiB by default): under it the peak
// tells of the allocator, not of the links, and is not looked at.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPeakTellsOfTheLinks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPeakTellsOfTheLinks = false;
#else
constexpr bool kPeakTellsOfTheLinks = true;
#endif
#else
constexpr bool kPeakTellsOfTheLinks = true;
#endif

// The process's peak resident memory, in KiB.
qint64 peakResidentKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Runs f; it must end within limitMs plus the margin. Returns what it returned.
template <typename F> ViStatus within(int limitMs, F&& f) {
    QElapsedTimer clock;
    clock.start();
    const ViStatus status = f();
    EXPECT_LT(clock.elapsed(), limitMs + kMarginMs) << "status " << status;
    return status;
}

class LanBounds : public LanLoad {
  protected:
    void SetUp() override {
        LanLoad::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (kPeakTellsOfTheLinks) startKb = peakResidentKb();
    }

    void TearDown() override {
        if (startKb > 0) EXPECT_LT(peakResidentKb() - startKb, kMemoryBoundKb);
    }

    ViSession open(const char* name = kLoad) {
        ViSession vi = VI_NULL;
        EXPECT_EQ(viOpen(rm.vi, name, VI_NO_LOCK, kTimeoutMs, &vi), VI_SUCCESS);
        viSetAttribute(vi, VI_ATTR_TMO_VALUE, kTimeoutMs);
        return vi;
    }

    void setFaults(const dovsim::Vxi11Faults& vxi11) {
        dovsim::Faults faults;
        faults.vxi11 = vxi11;
        sim->setFaults(faults);
    }

    static ViStatus send(ViSession vi, const QByteArray& text, ViUInt32* n = nullptr) {
        ViUInt32 count = 0;
        return viWrite(vi, reinterpret_cast<ViConstBuf>(text.constData()), text.size(),
                       n ? n : &count);
    }

    // The load answers a fresh session as ever.
    void expectFreshSessionWorks() {
        sim->setFaults({});
        const ViSession vi = open();
        ASSERT_EQ(send(vi, "*IDN?\n"), VI_SUCCESS);
        QByteArray reply;
        EXPECT_EQ(receive(vi, &reply), VI_SUCCESS);
        EXPECT_EQ(reply, "KX,DOV7315,SN000001,1.02.5\n");
        EXPECT_EQ(viClose(vi), VI_SUCCESS);
    }

    qint64 startKb = 0;
};

using Flood = dovsim::Vxi11Faults::Flood;
using At = dovsim::Vxi11Faults::FloodAt;

struct FloodCase {
    const char* name;
    Flood flood;
    At at;
};

const FloodCase kFloods[] = {
    {"EmptyFragmentsAtDeviceRead", Flood::EmptyFragments, At::DeviceRead},
    {"StaleRepliesAtDeviceRead", Flood::StaleReplies, At::DeviceRead},
    {"EmptyFragmentsAtCreateLink", Flood::EmptyFragments, At::CreateLink},
    {"StaleRepliesAtCreateLink", Flood::StaleReplies, At::CreateLink},
    {"EmptyFragmentsAtThePortmapper", Flood::EmptyFragments, At::GetPort},
    {"StaleRepliesAtThePortmapper", Flood::StaleReplies, At::GetPort},
};

class LanFloods : public LanBounds, public ::testing::WithParamInterface<FloodCase> {};

INSTANTIATE_TEST_SUITE_P(Peers, LanFloods, ::testing::ValuesIn(kFloods),
                         [](const auto& info) { return std::string(info.param.name); });

// A peer that never stops sending: the call it floods ends by its deadline, and so does the
// close that follows.
TEST_P(LanFloods, EndsByTheDeadline) {
    dovsim::Vxi11Faults faults;
    faults.flood = GetParam().flood;
    faults.floodAt = GetParam().at;
    if (GetParam().at == At::DeviceRead) {
        const ViSession vi = open();
        setFaults(faults);
        ASSERT_EQ(send(vi, "*IDN?\n"), VI_SUCCESS);
        QByteArray reply;
        EXPECT_LT(within(kTimeoutMs, [&] { return receive(vi, &reply); }), VI_SUCCESS);
        within(kTimeoutMs, [&] { return send(vi, "*IDN?\n"); });
        within(kTimeoutMs, [&] { return receive(vi, &reply); });
        within(1000, [&] { return viClose(vi); });
    } else {
        setFaults(faults);
        ViSession vi = VI_NULL;
        EXPECT_LT(
            within(kTimeoutMs, [&] { return viOpen(rm.vi, kLoad, VI_NO_LOCK, kTimeoutMs, &vi); }),
            VI_SUCCESS);
    }
    expectFreshSessionWorks();
}

TEST_F(LanBounds, ASlowChunkedWriteEndsAtTheDeadlineWithTheBytesAccepted) {
    dovsim::Vxi11Faults faults;
    faults.maxRecvSize = 1024;
    faults.writeDelayMs = 25;
    setFaults(faults);
    const ViSession vi = open(); // create_link announces the small chunks
    const QByteArray data(256 * 1024, 'A');
    ViUInt32 n = 0;
    EXPECT_EQ(within(kTimeoutMs, [&] { return send(vi, data, &n); }), VI_ERROR_TMO);
    EXPECT_GT(n, 0u);
    EXPECT_LT(n, ViUInt32(data.size()));
    EXPECT_EQ(n % 1024, 0u);
    viClose(vi);
    expectFreshSessionWorks();
}

TEST_F(LanBounds, ADeviceThatAcceptsPartOfAWriteIsSentTheRest) {
    dovsim::Vxi11Faults faults;
    faults.acceptAtMost = 3;
    setFaults(faults);
    const ViSession vi = open();
    ViUInt32 n = 0;
    EXPECT_EQ(send(vi, "*IDN?\n", &n), VI_SUCCESS);
    EXPECT_EQ(n, 6u);
    QByteArray reply;
    EXPECT_EQ(receive(vi, &reply), VI_SUCCESS);
    EXPECT_EQ(reply, "KX,DOV7315,SN000001,1.02.5\n");
    viClose(vi);
}

TEST_F(LanBounds, AnEmptyMessageWithEndIsAMessage) {
    const ViSession vi = open();
    dovsim::Vxi11Faults faults;
    faults.emptyEndReads = true;
    setFaults(faults);
    QByteArray reply("x");
    // One device_read: the read ends long before its time-out.
    EXPECT_EQ(within(kTimeoutMs / 4, [&] { return receive(vi, &reply); }), VI_SUCCESS);
    EXPECT_TRUE(reply.isEmpty());
    viClose(vi);
}

TEST_F(LanBounds, TimeOutZeroTakesWhatIsThereNow) {
    const quint16 port = sim->startTcp();
    ASSERT_NE(port, 0);
    const QByteArray socket = QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port).toLatin1();
    for (const char* name : {kLoad, socket.constData()}) {
        SCOPED_TRACE(name);
        const ViSession vi = open(name);
        viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE); // a socket has no END
        ASSERT_EQ(send(vi, "*IDN?\n"), VI_SUCCESS);
        QThread::msleep(200); // the reply is there
        viSetAttribute(vi, VI_ATTR_TMO_VALUE, 0);
        QByteArray reply;
        const ViStatus status = receive(vi, &reply);
        EXPECT_TRUE(status == VI_SUCCESS || status == VI_SUCCESS_TERM_CHAR) << status;
        EXPECT_EQ(reply, "KX,DOV7315,SN000001,1.02.5\n");
        EXPECT_EQ(within(0, [&] { return receive(vi, &reply); }), VI_ERROR_TMO); // nothing there
        EXPECT_TRUE(reply.isEmpty());
        viClose(vi);
    }
}

TEST_F(LanBounds, WhatIsNoPortmapperIsNoResource) {
    for (const bool denied : {false, true}) {
        SCOPED_TRACE(denied ? "denied" : "garbage");
        dovsim::Vxi11Faults faults;
        (denied ? faults.portmapDenied : faults.portmapGarbage) = true;
        setFaults(faults);
        ViSession vi = VI_NULL;
        EXPECT_EQ(viOpen(rm.vi, kLoad, VI_NO_LOCK, kTimeoutMs, &vi), VI_ERROR_RSRC_NFOUND);
    }
    expectFreshSessionWorks();
}

// A name server that takes queries and never answers: 127.0.0.1:53 is bound and never read.
class NameLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        QString why;
        // The mount namespace first: it needs a process without other threads.
        if (!kxtest::usePrivateResolver("nameserver 127.0.0.1\n", &why) ||
            !kxtest::enterPrivateNetwork(&why))
            GTEST_SKIP() << why.toStdString();
        dns = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(53);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(dns, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        writeResourceFile({});
    }
    void TearDown() override {
        if (dns >= 0) ::close(dns);
    }

    int dns = -1;
    Rm rm;
};

TEST_F(NameLookup, ANameIsLookedUpWithinTheOpenTimeOut) {
    for (const char* name : {"TCPIP0::instrument.lab.example::INSTR",
                             "TCPIP0::instrument.lab.example::5025::SOCKET"}) {
        SCOPED_TRACE(name);
        ViSession vi = VI_NULL;
        EXPECT_EQ(
            within(kTimeoutMs, [&] { return viOpen(rm.vi, name, VI_NO_LOCK, kTimeoutMs, &vi); }),
            VI_ERROR_TMO);
    }
}

TEST_F(NameLookup, AnAddressOrAKnownNameTakesNoNameServer) {
    Peer peer;
    for (const QString& host : {QString("127.0.0.1"), QString("localhost")}) {
        SCOPED_TRACE(host.toStdString());
        const QByteArray name =
            QString("TCPIP0::%1::%2::SOCKET").arg(host).arg(peer.port()).toLatin1();
        ViSession vi = VI_NULL;
        EXPECT_EQ(within(300, [&] { return viOpen(rm.vi, name, VI_NO_LOCK, kTimeoutMs, &vi); }),
                  VI_SUCCESS);
        viClose(vi);
    }
    // Nobody there: refused at once, not looked up.
    ViSession vi = VI_NULL;
    EXPECT_EQ(viOpen(rm.vi, "TCPIP0::[::1]::1::SOCKET", VI_NO_LOCK, kTimeoutMs, &vi),
              VI_ERROR_RSRC_NFOUND);
}

} // namespace
