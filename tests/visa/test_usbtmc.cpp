// USB-TMC instruments through the usbtmc driver's class folder and device nodes, here a
// stand-in: a sysfs tree the test makes, whose device node is the simulated load's
// pseudo-terminal (a node without the driver's ioctls, read as a byte stream).
#include "visa_fixture.h"

#include "tools/dovsim/harness.h"
#include "visa/transport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace visatest;

namespace {

class UsbTmc : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        const QString pty = sim.startPty();
        ASSERT_FALSE(pty.isEmpty());
        // usbtmc0: interface 0 of a device with a serial number, its node the load;
        // usbtmc1: interface 1 of another; usbtmc2: a device without a serial number.
        addDevice("usbtmc0", "1-1", "1234", "5678", "DOV123", "00");
        addDevice("usbtmc1", "1-2", "1234", "5678", "DOV124", "01");
        addDevice("usbtmc2", "1-3", "0957", "1755", "", "00");
        ASSERT_TRUE(QDir(root.path()).mkpath("class/usbmisc/lp0"));
        ASSERT_TRUE(QDir(root.path()).mkpath("dev"));
        ASSERT_TRUE(QFile::link(pty, root.filePath("dev/usbtmc0")));
        visa::setUsbTmcFolders(root.filePath("class/usbmisc"), root.filePath("dev"));
        hideComPorts();
        writeResourceFile({});
    }
    void TearDown() override { visa::setUsbTmcFolders("/sys/class/usbmisc", "/dev"); }

    void addDevice(const QString& node, const QString& usb, const QByteArray& vendor,
                   const QByteArray& product, const QByteArray& serial, const QByteArray& iface) {
        const QString device = root.filePath("devices/" + usb);
        const QString interface = device + "/" + usb + ":1." + iface;
        ASSERT_TRUE(QDir().mkpath(interface));
        ASSERT_TRUE(QDir().mkpath(root.filePath("class/usbmisc/" + node)));
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text + "\n");
        };
        write(device + "/idVendor", vendor);
        write(device + "/idProduct", product);
        if (!serial.isEmpty()) write(device + "/serial", serial);
        write(interface + "/bInterfaceNumber", iface);
        ASSERT_TRUE(QFile::link(interface, root.filePath("class/usbmisc/" + node + "/device")));
    }

    QTemporaryDir root{kxtest::sandboxDir() + "/usbtmc-XXXXXX"};
    dovsim::Harness sim;
    Rm rm; // opened before the folders were set: its open finds the devices all the same
};

TEST_F(UsbTmc, SearchListsTheDriversDevicesWithTheirUsbIdentity) {
    Rm rm; // opened once the folders are in place
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar name[VI_FIND_BUFLEN] = {};
    ASSERT_EQ(viFindRsrc(rm.vi, "USB?*", &list, &count, name), VI_SUCCESS);
    QStringList names = {QString::fromLatin1(name)};
    while (viFindNext(list, name) == VI_SUCCESS)
        names << QString::fromLatin1(name);
    viClose(list);
    EXPECT_EQ(names, QStringList({"USB0::0x1234::0x5678::DOV123::INSTR",
                                  "USB0::0x1234::0x5678::DOV124::1::INSTR"}));
}

TEST_F(UsbTmc, SessionQueriesTheLoadAndTimesOut) {
    ViSession vi = VI_NULL;
    ASSERT_EQ(viOpen(rm.vi, "usb::0x1234::0x5678::DOV123::instr", VI_NO_LOCK, 1000, &vi),
              VI_SUCCESS);
    EXPECT_EQ(attrString(vi, VI_ATTR_INTF_INST_NAME), "USB0");
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    ViUInt32 n = 0;
    ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &n), VI_SUCCESS);
    char reply[256] = {};
    EXPECT_EQ(viRead(vi, reinterpret_cast<ViPBuf>(reply), sizeof reply, &n), VI_SUCCESS_TERM_CHAR);
    EXPECT_EQ(QByteArray(reply, n), "KX,DOV7315,SN000001,1.02.5\n");

    dovsim::Faults faults;
    faults.silent = true;
    sim.setFaults(faults);
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, 300);
    ASSERT_EQ(viWrite(vi, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &n), VI_SUCCESS);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(viRead(vi, reinterpret_cast<ViPBuf>(reply), sizeof reply, &n), VI_ERROR_TMO);
    EXPECT_LT(clock.elapsed(), 300 + 250);
    viClose(vi);

    // A device the driver does not list, and a listed one whose node is gone.
    EXPECT_EQ(viOpen(rm.vi, "USB0::0x1234::0x5678::NOPE::INSTR", VI_NO_LOCK, 1000, &vi),
              VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viOpen(rm.vi, "USB0::0x1234::0x5678::DOV124::1::INSTR", VI_NO_LOCK, 1000, &vi),
              VI_ERROR_RSRC_NFOUND);
}

} // namespace
