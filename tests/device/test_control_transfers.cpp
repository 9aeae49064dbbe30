// The sequence and system-settings images: fetched into "c:\temp" and sent from it over a GPIB
// resource, a serial VISA resource and the serial port.
#include "transfers_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>

namespace {

using namespace ctrltest;

// Adds one helper to the shared transfers fixture: a second system image, so a send can be told
// apart from what the simulated load already holds.
class ControlTransfers : public TransfersFixture {
  protected:
    // A system-settings image of the load's own kind with programs of its own.
    static QByteArray otherSystemImage() {
        // Starts from the default spec and changes one program's memory and the chain start, so
        // the image differs from the one made from the unchanged default spec.
        dovsim::SystemSpec image = dovsim::defaultSystem();
        image.programs[5][0].memory = 77;
        image.chainStart = 5;
        return dovsim::makeSystemImage(image);
    }
};

TEST_F(ControlTransfers, FetchesOverGpibReplaceTheOldFilesByTheLoadsImages) {
    attachGpib();
    writeTemp("DOVSeq.a", QByteArray(9000, 'x')); // older and longer: deleted first
    writeTemp("DOVProg.b", "old");
    auto* io = ctrl().devDOV->IO().get();
    io->SetTimeout(1500);

    EXPECT_TRUE(ctrl().GetSeqFile());
    EXPECT_TRUE(ctrl().GetSysFile());

    EXPECT_EQ(readTemp("DOVSeq.a"), simSequence());
    // The file has exactly the image's size, so the 9000-byte older file was removed rather than
    // overwritten, which would have kept its tail.
    EXPECT_EQ(readTemp("DOVSeq.a").size(), dovsim::kSequenceImageSize);
    EXPECT_EQ(readTemp("DOVProg.b"), simSystem());
    // Over GPIB each fetch sends its query once, unlike the serial port, which asks twice.
    EXPECT_EQ(received(), QStringList({":MEM:FILE:SEQ?", ":SYST:SET?"}));
    // A GPIB resource keeps its termination handling and time-out.
    EXPECT_TRUE(io->TerminationCharacterEnabled());
    EXPECT_EQ(io->Timeout(), 1500);
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlTransfers, EngineeringButtonsRunTheTransfers) {
    attachGpib();
    ctrl().DisplayCmd(true);
    ui().cmdConnect->click(); // the connection frame holds the buttons
    ui().cmdGetSeqFile->click();
    ui().cmdGetSystemFile->click();
    EXPECT_EQ(readTemp("DOVSeq.a"), simSequence());
    EXPECT_EQ(readTemp("DOVProg.b"), simSystem());

    // The send reads DOVProgUpload.b, not the DOVProg.b the fetch just wrote.
    writeTemp("DOVProgUpload.b", otherSystemImage());
    clearReceived();
    ui().cmdSendSystemFile->click();
    EXPECT_EQ(receivedSoon(1), QStringList({":SYST:SET <block 5580 bytes>"}));
    EXPECT_EQ(simSystem(), otherSystemImage());
}

TEST_F(ControlTransfers, FailedOrTooShortVisaReadsLeaveNoFile) {
    // The test plays the GPIB resource's far end, so each case can hand back a malformed block.
    ScriptedSocket far;
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + far.resource()});
    attachVisa(ctrl(), "GPIB0::7::INSTR");
    ui().cmbVISARes->setEditText("GPIB0::7::INSTR");
    ASSERT_TRUE(far.accept());
    // Short, so the cut-short case's read times out quickly.
    ctrl().devDOV->IO()->SetTimeout(200);

    struct Case {
        const char* reply;
        const char* file; // null: no file
    } cases[] = {
        {"#11X\n", nullptr},   // a block of one byte
        {"#10\n", nullptr},    // an empty block
        {"#12XY\n", "XY"},     // two bytes are a file
        {"#15AB", nullptr},    // cut short: the read times out
        {"garbage\n", nullptr} // no block at all
    };
    for (const Case& c : cases) {
        writeTemp("DOVSeq.a", "stale");
        far.reply(c.reply);
        // GetSeqFile returns true in every case, so only the file tells whether the read gave
        // data.
        EXPECT_TRUE(ctrl().GetSeqFile()) << c.reply;
        EXPECT_EQ(far.written(), QByteArray(":MEM:FILE:SEQ?\n")) << c.reply;
        // The stale file is deleted before the read, so a failed read leaves no file at all.
        EXPECT_EQ(exists("DOVSeq.a"), c.file != nullptr) << c.reply;
        if (c.file) {
            EXPECT_EQ(readTemp("DOVSeq.a"), QByteArray(c.file));
        }
        // Run between cases, so each case's result rests on its own reply only.
        ctrl().devDOV->FlushRead();
    }
}

TEST_F(ControlTransfers, SendSysFileNeedsTheUploadFile) {
    attachGpib();
    // Without the temp folder the send fails and, unlike SetPresetFile, does not create the
    // folder.
    EXPECT_FALSE(ctrl().SendSysFile()); // no folder
    EXPECT_FALSE(kx::tempFolderExists());
    writeTemp("DOVProg.b", simSystem());
    EXPECT_FALSE(ctrl().SendSysFile()); // folder, no upload file
    EXPECT_TRUE(received().isEmpty());

    // Only 5580 bytes go out: the load's image equals the upload without the tail.
    writeTemp("DOVProgUpload.b", otherSystemImage() + "tail beyond 5580 bytes");
    EXPECT_TRUE(ctrl().SendSysFile());
    EXPECT_EQ(receivedSoon(1), QStringList({":SYST:SET <block 5580 bytes>"}));
    EXPECT_EQ(simSystem(), otherSystemImage());
}

TEST_F(ControlTransfers, ShortUploadFileIsSentAsAFullBlockPaddedWithZeros) {
    ScriptedSocket far;
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + far.resource()});
    attachVisa(ctrl(), "GPIB0::7::INSTR");
    ui().cmbVISARes->setEditText("GPIB0::7::INSTR");
    ASSERT_TRUE(far.accept());

    writeTemp("DOVProgUpload.b", "ABC");
    EXPECT_TRUE(ctrl().SendSysFile());
    QByteArray sent;
    // The block is 10 bytes of command, 6 of header, 5580 of data and a newline: 5597 bytes,
    // gathered over up to twenty reads of 100 ms.
    for (int i = 0; i < 20 && sent.size() < 5597; ++i)
        sent += far.written(100);
    // The 3 file bytes are followed by 5577 zeros to fill the 5580-byte block.
    EXPECT_EQ(sent, ":SYST:SET #45580ABC" + QByteArray(5577, '\0') + "\n");
}

TEST_F(ControlTransfers, SerialVisaResourceSwitchesTerminationForTheTransfersAndBack) {
    attachSerialVisa();
    auto io = ctrl().devDOV->IO();
    auto serial = serialSession();
    ASSERT_TRUE(serial);
    ui().txtVISATimeout->setText("900");
    // The session's 2500 ms is not what remains: after the transfer the time-out comes from the
    // text box, 900.
    io->SetTimeout(2500);

    EXPECT_TRUE(ctrl().GetSysFile());
    EXPECT_EQ(readTemp("DOVProg.b"), simSystem());
    EXPECT_FALSE(io->TerminationCharacterEnabled()); // off for good
    EXPECT_EQ(serial->EndIn(), visacom::ASRL_END_TERMCHAR);
    EXPECT_EQ(io->Timeout(), 900);

    // A failed read (the load sends part of the block) is restored the same way.
    io->SetTimeout(600);
    ui().txtVISATimeout->setText("300");
    // The load sends only 100 bytes of the block, so the read fails and no file is written.
    setSimFaults({.cutBlockAfter = 100});
    EXPECT_TRUE(ctrl().GetSeqFile());
    EXPECT_FALSE(exists("DOVSeq.a"));
    EXPECT_EQ(serial->EndIn(), visacom::ASRL_END_TERMCHAR);
    EXPECT_EQ(io->Timeout(), 300);

    // The send switches the end-out mode.
    setSimFaults({});
    io->SetTimeout(2500);
    writeTemp("DOVProgUpload.b", otherSystemImage());
    clearReceived();
    EXPECT_TRUE(ctrl().SendSysFile());
    EXPECT_EQ(receivedSoon(1), QStringList({":SYST:SET <block 5580 bytes>"}));
    EXPECT_EQ(simSystem(), otherSystemImage());
    // After the send the end-out mode is term-char and the time-out is again the box's 300, not
    // the 2500 set before.
    EXPECT_EQ(serial->EndOut(), visacom::ASRL_END_TERMCHAR);
    EXPECT_EQ(io->Timeout(), 300);
}

// True runs each test over a serial VISA resource, false over GPIB.
class ControlTransfersOverVisa : public ControlTransfers,
                                 public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        ControlTransfers::SetUp();
        GetParam() ? attachSerialVisa() : attachGpib();
        setPeriod(10);
        ui().txtVISATimeout->setText("500");
    }
    // Sends a query and returns the reply the control stored for it.
    QString query(QString text) {
        ctrl().SendCmd(text);
        return ctrl().ResultStr();
    }
};

INSTANTIATE_TEST_SUITE_P(Resources, ControlTransfersOverVisa, ::testing::Bool());

// A broken block header must leave no bytes behind that the next query would take as its reply.
// The headers give no count digits, letters as the count, and a nine-digit count, 123456789, far
// beyond the 51 bytes that follow.
TEST_P(ControlTransfersOverVisa, AFailedFetchLeavesTheNextQueriesTheirOwnReplies) {
    const QString channels = query(":CHAN?");
    const QString idn = query("*IDN?");
    ASSERT_FALSE(channels.isEmpty());
    const QByteArray rest = QByteArray(50, 'x') + "\n";
    for (const QByteArray& reply : {"#0" + rest, "#3ABC" + rest, "#91234567890" + rest}) {
        SCOPED_TRACE(reply.left(12).constData());
        dovsim::Faults faults;
        faults.stream.nextBlockAs = reply;
        setSimFaults(faults);
        EXPECT_TRUE(ctrl().GetSeqFile());
        EXPECT_FALSE(exists("DOVSeq.a"));
        EXPECT_EQ(query(":CHAN?"), channels);
        EXPECT_EQ(query("*IDN?"), idn);
    }
    // A later fetch still brings the whole sequence, so the failed fetches left the link usable.
    EXPECT_TRUE(ctrl().GetSeqFile());
    EXPECT_EQ(readTemp("DOVSeq.a"), simSequence());
}

// A socket resource named like an instrument is neither GPIB nor serial: both transfers return
// true and the load is asked nothing.
TEST_F(ControlTransfers, NonGpibResourceWithoutSerialInterfaceSendsNothing) {
    const quint16 port = sim().startTcp();
    kxtest::writeResourceFile({QString("DOV0::2::INSTR TCPIP0::127.0.0.1::%1::SOCKET").arg(port)});
    attachVisa(ctrl(), "DOV0::2::INSTR");
    ui().cmbVISARes->setEditText("DOV0::2::INSTR");
    writeTemp("DOVSeq.a", "stale");
    writeTemp("DOVProgUpload.b", otherSystemImage());

    EXPECT_TRUE(ctrl().GetSeqFile());
    EXPECT_TRUE(ctrl().SendSysFile());
    EXPECT_FALSE(exists("DOVSeq.a")); // deleted before the transfer ended
    EXPECT_TRUE(received().isEmpty());
}

// With no link the fetches still return true, yet leave no file and show no box.
TEST_F(ControlTransfers, WithoutALinkTheFetchesLeaveNoFile) {
    writeTemp("DOVSeq.a", "stale");
    EXPECT_TRUE(ctrl().GetSeqFile()); // VISA chosen, no session
    EXPECT_FALSE(exists("DOVSeq.a"));
    {
        // Blocks the radio's signals, so only the choice changes and no link-change handler runs.
        const QSignalBlocker quiet(ui().optConnRS232);
        ui().optConnRS232->setChecked(true); // serial chosen, port closed
    }
    EXPECT_TRUE(ctrl().GetSysFile());
    EXPECT_FALSE(exists("DOVProg.b"));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlTransfers, SerialFetchesAndSendOverThePort) {
    attachSerialPort();
    kx::testing::setSleepScale(0.05);
    kx::testing::resetRequestedSleepTotal();

    EXPECT_TRUE(ctrl().GetSeqFile());
    EXPECT_TRUE(ctrl().GetSysFile());
    EXPECT_EQ(readTemp("DOVSeq.a"), simSequence());
    EXPECT_EQ(readTemp("DOVProg.b"), simSystem());
    // Each fetch asks twice: the first reply gives the header, the second the data.
    EXPECT_EQ(received(),
              QStringList({":MEM:FILE:SEQ?", ":MEM:FILE:SEQ?", ":SYST:SET?", ":SYST:SET?"}));
    // The sequence fetch requests 2000 then 3000 ms and the system fetch 1500 then 3000 ms; the
    // sum counts what was requested, not the time shortened by the 0.05 scale.
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 2000 + 3000 + 1500 + 3000);
    // The fetches switch the port to binary input and must leave it in text mode.
    EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText);

    writeTemp("DOVProgUpload.b", otherSystemImage());
    clearReceived();
    kx::testing::resetRequestedSleepTotal();
    EXPECT_TRUE(ctrl().SendSysFile());
    // The send requests a single wait of 1000 ms.
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 1000);
    EXPECT_EQ(receivedSoon(1), QStringList({":SYST:SET <block 5580 bytes>"}));
    EXPECT_EQ(simSystem(), otherSystemImage());
    EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText);
}

TEST_F(ControlTransfers, SerialFetchOfACutBlockWritesNoFileAndReturnsToText) {
    ScriptedPort far;
    ASSERT_TRUE(far.ok());
    linkSerialPort(3, far.path());
    attachSerial(ctrl(), 3, 9600);
    kx::testing::setSleepScale(0);
    // The first reply announces 4380 bytes; the second brings only 100 of them.
    kx::testing::setSleepHook([&far](int ms) {
        (void)far.written(50);
        // The 3000 ms wait is the one before the data read, so the data reply announces 4380 bytes
        // and then stops after 100.
        far.reply(ms == 3000 ? "#44380" + QByteArray(100, 'd')
                             : "#44380" + QByteArray(4380, 'd') + "\n");
        QThread::msleep(20);
    });
    writeTemp("DOVSeq.a", "stale");
    EXPECT_TRUE(ctrl().GetSeqFile());
    EXPECT_FALSE(exists("DOVSeq.a"));
    EXPECT_EQ(ctrl().MSComm1.InputMode(), kx::comInputModeText);
    EXPECT_TRUE(boxes().isEmpty());
}

} // namespace

// A temporary folder that another user could plant files in is not used: the members end
// with False, the load is asked nothing, and nothing in the folder (or at the link's target)
// is read, written or deleted.
TEST_F(ControlTransfers, AFolderThatIsNotPrivateIsNotUsed) {
    attachGpib();
    const QStringList names = {"DOVSeq.a",    "DOVProg.b", "DOVProgUpload.b",
                               "dov7315.dev", "test.dev",  "DispOutD.dat"};
    // Two kinds of folder that is not private: a link, and a folder open to other users.
    for (const char* kind : {"link", "open to others"}) {
        SCOPED_TRACE(kind);
        const QString planted = kxtest::makeTempFolderNotPrivate(kind, names);
        QString unused;
        EXPECT_FALSE(ctrl().GetSeqFile());
        EXPECT_FALSE(ctrl().GetSysFile());
        EXPECT_FALSE(ctrl().SendSysFile());
        EXPECT_FALSE(ctrl().GetPresetFile(unused));
        EXPECT_FALSE(ctrl().SetPresetFile());
        EXPECT_FALSE(ctrl().GetBMPFile());
        // The work button renders the raw dump from DispOutD.dat, which must not be read here.
        ctrl().cmdWork_Click();
        EXPECT_TRUE(received().isEmpty()) << received().join('|').toStdString();
        EXPECT_TRUE(boxes().isEmpty());
        for (const QString& name : names)
            EXPECT_EQ(kxtest::plantedText(planted, name), "planted") << name.toStdString();
        // Hidden files are counted too, so any file created in the folder would show up as one
        // more entry.
        EXPECT_EQ(QDir(planted).entryList(QDir::Files | QDir::Hidden).size(), names.size());
    }
    // Removes the planted folder, so later tests start without it.
    kxtest::removeTempFolder();
}
