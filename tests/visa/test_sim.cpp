// The VISA layer against the simulated load, over TCP and over a pseudo-terminal: the search
// and probe of the connect, strings, the load's binary files, block sends, time-outs and faults.
#include "sim_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace visatest;

namespace {

// The load's settings image with one byte changed and its checksum (big-endian sum of bytes
// 4 to the end, in bytes 0 to 3) made right again.
QByteArray editedImage(QByteArray image) {
    image[100] = char(quint8(image[100]) ^ 0x5A);
    quint32 sum = 0;
    for (qsizetype i = 4; i < image.size(); ++i)
        sum += quint8(image[i]);
    for (int i = 0; i < 4; ++i)
        image[i] = char(sum >> (24 - 8 * i));
    return image;
}

TEST_F(Sim, TheSearchProbesGpibAndDovResourcesAndTheLastThatAnswersWins) {
    // Already connected to both (a reconnect): the probes still reach them.
    visacom::FormattedIO488 heldSocket, heldSerial;
    heldSocket.SetIO(rm->Open("GPIB0::5::INSTR"));
    heldSerial.SetIO(rm->Open("DOV0::1::INSTR"));

    // The connect's search, step by step with the library functions.
    ViSession defaultRm = VI_NULL, vi = VI_NULL;
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar name[VI_FIND_BUFLEN], intf[VI_FIND_BUFLEN];
    ASSERT_EQ(viOpenDefaultRM(&defaultRm), VI_SUCCESS);
    ASSERT_EQ(viFindRsrc(defaultRm, "?*INSTR", &list, &count, name), VI_SUCCESS);
    QStringList found, candidates;
    for (ViUInt32 i = 0; i < count; ++i) {
        found << name;
        if (viOpen(defaultRm, name, VI_EXCLUSIVE_LOCK, 1, &vi) >= VI_SUCCESS) {
            viGetAttribute(vi, VI_ATTR_INTF_INST_NAME, intf);
            if (strstr(intf, "GPIB") || strstr(intf, "DOV")) {
                viSetAttribute(vi, VI_ATTR_TERMCHAR, 13);
                viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
                viSetAttribute(vi, VI_ATTR_TMO_VALUE, 200);
                viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE);
                ViByte reply[72];
                std::memset(reply, ' ', sizeof reply);
                ViUInt32 n = 0;
                viWrite(vi, reinterpret_cast<const ViByte*>("*IDN?\r"), 6, &n);
                // The load ends its reply with LF, not the CR asked for: the time-out ends the
                // read and the reply is in the buffer all the same.
                EXPECT_EQ(viRead(vi, reply, 72, &n), VI_ERROR_TMO) << name;
                EXPECT_EQ(QByteArray(reinterpret_cast<char*>(reply), n), kIdn.toLatin1() + "\n");
                if (QByteArray(reinterpret_cast<char*>(reply), n).contains("DOV"))
                    candidates << name;
            }
            viClose(vi);
        }
        viFindNext(list, name);
    }
    viClose(list);
    viClose(defaultRm);

    EXPECT_EQ(found, QStringList({"GPIB0::5::INSTR", "DOV0::1::INSTR",
                                  QString("ASRL%1::INSTR").arg(kComPort)}));
    EXPECT_EQ(candidates, QStringList({"GPIB0::5::INSTR", "DOV0::1::INSTR"}));
    EXPECT_EQ(sim.commands(), QStringList({"*IDN?", "*IDN?"})); // ASRL5 was not asked

    open(candidates.last());
    heldSerial.SetIO(nullptr); // the new session replaces the old one
    io.WriteString("*IDN?\r");
    EXPECT_EQ(io.ReadString(), kIdn + "\n");
    heldSocket.WriteString("*IDN?\n");
    EXPECT_EQ(heldSocket.ReadString(), kIdn + "\n");
}

TEST_F(Sim, TheLoadsFilesArriveWholeOverTheSocketAndThePty) {
    for (const char* resource : {"GPIB0::5::INSTR", "DOV0::1::INSTR"}) {
        SCOPED_TRACE(resource);
        open(resource);
        const QByteArray system = fetch(":SYST:SET?");
        EXPECT_EQ(system.size(), 5580);
        EXPECT_EQ(system, simSystemImage());
        EXPECT_EQ(fetch(":MEM:FILE:SEQ?").size(), 4380);
        io.IO()->SetTimeout(2000);
        const QByteArray screen = fetch(":DISP:OUTP?");
        ASSERT_EQ(screen.size(), 122880);
        EXPECT_TRUE(screen.contains('\n') && screen.contains('\r'));
        EXPECT_EQ(identify(), kIdn + "\n"); // the LF after each block was consumed
        io.SetIO(nullptr);
    }
}

TEST_F(Sim, ASentSettingsImageReachesTheLoad) {
    open("GPIB0::5::INSTR");
    const QByteArray image = editedImage(fetch(":SYST:SET?"));
    ASSERT_NE(image, simSystemImage());
    sim.clearCommands();
    io.FlushWrite(false);
    io.SetBufferSize(visacom::IO_IN_AND_OUT_BUFS, 6000);
    io.WriteIEEEBlock(":SYST:SET ", image, true);
    EXPECT_EQ(identify(), kIdn + "\n");
    EXPECT_EQ(sim.commands(), QStringList({":SYST:SET <block 5580 bytes>", "*IDN?"}));
    EXPECT_EQ(simSystemImage(), image);

    // The same over the serial alias, with the end-out mode none around the write.
    open("DOV0::1::INSTR");
    const auto serial = visacom::serialInterface(io.IO());
    ASSERT_NE(serial, nullptr);
    const QByteArray again = editedImage(image);
    io.IO()->SetTerminationCharacterEnabled(false);
    serial->SetEndOut(visacom::ASRL_END_NONE);
    io.WriteIEEEBlock(":SYST:SET ", again, true);
    serial->SetEndOut(visacom::ASRL_END_TERMCHAR);
    EXPECT_EQ(identify(), kIdn + "\n");
    EXPECT_EQ(simSystemImage(), again);
}

TEST_F(Sim, SilenceAndLateRepliesTimeOut) {
    open("GPIB0::5::INSTR");
    io.IO()->SetTimeout(200);
    dovsim::Faults faults;
    faults.silent = true;
    sim.setFaults(faults);
    EXPECT_EQ(statusOf([&] { identify(); }), VI_ERROR_TMO);
    EXPECT_EQ(statusOf([&] { fetch(":SYST:SET?"); }), VI_ERROR_TMO);

    faults = {};
    faults.replyDelayMs = 600;
    sim.setFaults(faults);
    EXPECT_EQ(statusOf([&] { identify(); }), VI_ERROR_TMO);
    io.IO()->SetTimeout(2000);
    EXPECT_EQ(io.ReadString(), kIdn + "\n"); // the late reply is still there to read

    faults = {};
    faults.closeAfterNextCommand = true;
    sim.setFaults(faults);
    EXPECT_EQ(statusOf([&] { identify(); }), VI_ERROR_CONN_LOST);
}

TEST_F(Sim, ACutBlockFailsAndTheSessionGoesOn) {
    for (const char* resource : {"GPIB0::5::INSTR", "DOV0::1::INSTR"}) {
        SCOPED_TRACE(resource);
        open(resource);
        io.IO()->SetTimeout(300);
        dovsim::Faults faults;
        faults.cutBlockAfter = 100;
        sim.setFaults(faults);
        try {
            fetch(":SYST:SET?");
            ADD_FAILURE() << "a cut block was accepted";
        } catch (const visacom::Error& e) {
            EXPECT_EQ(e.status(), VI_ERROR_TMO);
            EXPECT_TRUE(e.description().contains("of 5580 bytes")) << e.what();
        }
        sim.setFaults({});
        EXPECT_EQ(identify(), kIdn + "\n");
        EXPECT_EQ(fetch(":SYST:SET?").size(), 5580);
        io.SetIO(nullptr);
    }
}

} // namespace
