// LAN instruments over VXI-11: our client against the simulated load's server, with the
// portmapper on its standard port 111 inside a private network namespace.
#include "lan_fixture.h"

#include "visa/rpc_client.h"
#include "visa/transport.h"
#include "visa/vxi11_proto.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace visatest;

namespace {

// The fixture's VXI-11 resource name for the simulated load.
constexpr auto kLoad = kLanLoad;

class Vxi11 : public LanLoad {
  protected:
    // Uses EXPECT rather than ASSERT, so a failed open gives VI_NULL and the test goes on.
    ViSession open(ViAccessMode mode = VI_NO_LOCK) {
        ViSession vi = VI_NULL;
        EXPECT_EQ(viOpen(rm.vi, kLoad, mode, 1000, &vi), VI_SUCCESS);
        return vi;
    }

    // Fails the test unless the whole text was accepted in one write.
    static void send(ViSession vi, const QByteArray& text) {
        ViUInt32 n = 0;
        ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>(text.constData()), text.size(), &n),
                  VI_SUCCESS);
        ASSERT_EQ(n, ViUInt32(text.size()));
    }

    // A raw core-channel link beside our sessions: create_link's error code and the link id.
    static std::pair<qint32, qint32> createLink(visa::RpcClient& rpc, bool lock) {
        // One 2000 ms deadline covers the portmapper lookup, the connect and the call together.
        // The create_link arguments are client id 7, the lock flag, a lock time-out of 0 and the
        // device name inst0, in the order VXI-11 lays them out. The error is read before the link
        // id because the reply carries them in that order, starting at the offset the call
        // returns.
        quint16 port = 0;
        const QDeadlineTimer deadline(2000);
        EXPECT_EQ(visa::portmapperLookup("127.0.0.1", vxi11::kCoreProgram, 1, deadline, &port),
                  VI_SUCCESS);
        EXPECT_EQ(rpc.connect("127.0.0.1", port, deadline), VI_SUCCESS);
        QByteArray reply;
        qsizetype at = 0;
        const QByteArray args =
            oncrpc::XdrWriter().i32(7).boolean(lock).u32(0).opaque("inst0").bytes();
        EXPECT_EQ(rpc.call(vxi11::kCoreProgram, 1, vxi11::kCreateLink, args, deadline, &reply, &at),
                  VI_SUCCESS);
        oncrpc::XdrReader r(reply, at);
        const qint32 error = r.i32();
        return {error, r.i32()};
    }
};

// Board numbers default to 0, a missing device name becomes inst0, and keywords are upper-cased.
// USB ids given in decimal come out in hex, e.g. 4660 becomes 0x1234 and 22136 becomes 0x5678. An
// id of 0x10000, beyond 16 bits, finds no driver, and neither do hislip and GPIB names.
TEST(Vxi11Names, ResourceNamesGoToTheirTransport) {
    const struct {
        const char* name;
        const char* driver; // null: no transport of ours takes it
        const char* canonical;
    } cases[] = {
        {"TCPIP::10.0.0.1::INSTR", "VXI-11", "TCPIP0::10.0.0.1::inst0::INSTR"},
        {"tcpip1::load.lan::gpib0,5::instr", "VXI-11", "TCPIP1::load.lan::gpib0,5::INSTR"},
        {"TCPIP0::[fe80::1]::inst1::INSTR", "VXI-11", "TCPIP0::[fe80::1]::inst1::INSTR"},
        {"TCPIP0::10.0.0.1::hislip0::INSTR", nullptr, ""},
        {"TCPIP0::10.0.0.1::5025::SOCKET", "TCPIP socket", "TCPIP0::10.0.0.1::5025::SOCKET"},
        {"USB::0x12ab::0x0e11::SN1::INSTR", "USB-TMC", "USB0::0x12AB::0x0E11::SN1::INSTR"},
        {"USB2::4660::22136::SN9::1::INSTR", "USB-TMC", "USB2::0x1234::0x5678::SN9::1::INSTR"},
        {"USB0::0x10000::0x1::SN::INSTR", nullptr, ""},
        {"GPIB0::5::INSTR", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        visa::Address address;
        const visa::TransportDriver* driver = visa::findDriver(c.name, &address, false);
        // With no driver expected, only the null result is checked; the address is not looked at.
        if (!c.driver) {
            EXPECT_EQ(driver, nullptr);
            continue;
        }
        ASSERT_NE(driver, nullptr);
        EXPECT_STREQ(driver->name, c.driver);
        EXPECT_EQ(address.canonical, c.canonical);
    }
}

TEST_F(Vxi11, ReadsEndAtEndOrAtTheTerminationCharacter) {
    const ViSession vi = open();
    send(vi, "*IDN?\n");
    QByteArray reply;
    // No termination character: the device's END ends the read long before the time-out.
    EXPECT_EQ(receive(vi, &reply), VI_SUCCESS);
    EXPECT_EQ(reply, "KX,DOV7315,SN000001,1.02.5\n");
    // The termination character ends a read inside a message; the rest follows with END.
    viSetAttribute(vi, VI_ATTR_TERMCHAR, ',');
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    send(vi, "*IDN?\n");
    EXPECT_EQ(receive(vi, &reply), VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(reply, "KX,");
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE);
    EXPECT_EQ(receive(vi, &reply, 4), VI_SUCCESS_MAX_CNT);
    EXPECT_EQ(reply, "DOV7");
    EXPECT_EQ(receive(vi, &reply), VI_SUCCESS);
    EXPECT_EQ(reply, "315,SN000001,1.02.5\n");
    EXPECT_EQ(attrString(vi, VI_ATTR_INTF_INST_NAME), "TCPIP0");
    EXPECT_EQ(attrString(vi, VI_ATTR_TCPIP_ADDR), "127.0.0.1");
    EXPECT_EQ(viClose(vi), VI_SUCCESS);
}

TEST_F(Vxi11, SilentDeviceTimesOutWithinTheTimeOutAndTheLinkStaysInStep) {
    const ViSession vi = open();
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 300);
    dovsim::Faults faults;
    faults.silent = true;
    sim->setFaults(faults);
    send(vi, "*IDN?\n");
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(receive(vi, &reply), VI_ERROR_TMO);
    // The read must last at least nearly the 300 ms time-out but end within 250 ms after it.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 300 + 250);
    EXPECT_TRUE(reply.isEmpty());
    // A slow reply that comes after the time-out is read by the next read, whole.
    faults = {};
    faults.replyDelayMs = 400;
    sim->setFaults(faults);
    send(vi, "*IDN?\n");
    // The 400 ms delay is longer than the 300 ms time-out, so the first read fails; the 2000 ms
    // read then gets that same reply.
    EXPECT_EQ(receive(vi, &reply), VI_ERROR_TMO);
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 2000);
    EXPECT_EQ(receive(vi, &reply), VI_SUCCESS);
    EXPECT_EQ(reply, "KX,DOV7315,SN000001,1.02.5\n");
    viClose(vi);
}

TEST_F(Vxi11, ExclusiveLockIsTheDevicesLockUntilTheSessionCloses) {
    // The session's exclusive lock is held on the device. A second link that asks for the lock is
    // refused at once, because its lock time-out is 0.
    const ViSession vi = open(VI_EXCLUSIVE_LOCK);
    visa::RpcClient other;
    const auto [error, lid] = createLink(other, true);
    EXPECT_EQ(error, vxi11::kDeviceLocked);
    visa::RpcClient plain;
    // A link that does not ask for the lock is created, but its device_write is refused with the
    // locked error.
    const auto [plainError, plainLid] = createLink(plain, false);
    ASSERT_EQ(plainError, vxi11::kNoError);
    QByteArray reply;
    qsizetype at = 0;
    // device_write arguments in VXI-11 order: link id, I/O time-out of 100 ms, lock time-out of 0,
    // the END flag, then the data.
    const QByteArray write = oncrpc::XdrWriter()
                                 .i32(plainLid)
                                 .u32(100)
                                 .u32(0)
                                 .u32(vxi11::kFlagEnd)
                                 .opaque("*CLS")
                                 .bytes();
    ASSERT_EQ(plain.call(vxi11::kCoreProgram, 1, vxi11::kDeviceWrite, write, QDeadlineTimer(2000),
                         &reply, &at),
              VI_SUCCESS);
    EXPECT_EQ(oncrpc::XdrReader(reply, at).i32(), vxi11::kDeviceLocked);
    viClose(vi); // destroy_link gives the lock back
    visa::RpcClient later;
    EXPECT_EQ(createLink(later, true).first, vxi11::kNoError);
}

TEST_F(Vxi11, OpenFailsClearlyWithoutTheDeviceOrItsPortmapper) {
    ViSession vi = VI_NULL;
    EXPECT_EQ(viOpen(rm.vi, "TCPIP0::127.0.0.1::inst3::INSTR", VI_NO_LOCK, 1000, &vi),
              VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viOpen(rm.vi, "TCPIP0::127.0.0.2::INSTR", VI_NO_LOCK, 1000, &vi),
              VI_ERROR_RSRC_NFOUND); // nobody listens on port 111 there
}

} // namespace
