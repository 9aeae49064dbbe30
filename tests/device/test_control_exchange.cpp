// The command exchange: SendCmd and the register, the send step over VISA and over the
// serial port, the receive poll, the auto query, the command box keys and the timing boxes.
#include "ctrl_fixture.h"
#include "link_scripts.h"
#include "test_env.h"

#include "platform/events.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

using namespace ctrltest;

class ControlExchange : public CtrlFixture {
  protected:
    // The simulated load as the control's VISA link.
    void visaLoad(int periodMs = 20) {
        const QString name = declareVisaLoad();
        setPeriod(periodMs);
        attachVisa(ctrl(), name);
    }
    // The simulated load as the control's serial link (COM3 at the load's rate).
    void serialLoad(int periodMs = 20) {
        declareSerialLoad(3);
        setPeriod(periodMs);
        attachSerial(ctrl(), 3, options.ptyBaud);
    }
    void load(bool serial) { serial ? serialLoad() : visaLoad(); }

    // A VISA link whose far end is the test.
    void visaScript(ScriptedSocket& far, int periodMs = 10) {
        kxtest::writeResourceFile({"GPIB0::7::INSTR " + far.resource()});
        setPeriod(periodMs);
        attachVisa(ctrl(), "GPIB0::7::INSTR");
        ASSERT_TRUE(far.accept());
    }
    // A serial link whose far end is the test; the receive poll ticks only when the test
    // calls it.
    void serialScript(ScriptedPort& far, int periodMs = 10) {
        ASSERT_TRUE(far.ok());
        linkSerialPort(4, far.path());
        setPeriod(periodMs);
        attachSerial(ctrl(), 4, 9600);
        ui().Timer2->setInterval(600000);
    }
    // The far end's bytes, given time to cross the pseudo-terminal, then one receive poll.
    void arriveAndPoll(ScriptedPort& far, const QByteArray& bytes) {
        if (!bytes.isEmpty()) far.reply(bytes);
        QThread::msleep(30);
        ctrl().Timer2_Timer();
    }

    // Sends one command as a host does and returns ResultStr.
    QString send(QString cmd) {
        ctrl().SendCmd(cmd);
        return ctrl().ResultStr();
    }
    // The send step as its direct callers run it.
    QString sendStep(const QString& box) {
        ui().Text2->setText(box);
        ctrl().cmdSendCmd_Click();
        return ctrl().ResultStr();
    }
    // Pumps until the reply box is not empty (or 3 s have passed).
    void pumpForReply() {
        QDeadlineTimer deadline(3000);
        while (ui().txtReturn->text().isEmpty() && !deadline.hasExpired()) {
            kx::DoEvents();
            QThread::msleep(5);
        }
    }
    void tickAutoQuery() {
        const QSignalBlocker quiet(ui().chkAutoQuery); // the poll is driven by the test
        ui().chkAutoQuery->setChecked(true);
    }
};

class ControlExchangeOverLink : public ControlExchange,
                                public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Links, ControlExchangeOverLink, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Serial" : "Visa"; });

// ---- SendCmd and the register -----------------------------------------------------------

TEST_P(ControlExchangeOverLink, SendCmdSendsSettingsAndReturnsQueryReplies) {
    load(GetParam());
    EXPECT_EQ(send(":LOAD ON"), "");
    EXPECT_EQ(send("*IDN?"), options.idn);
    EXPECT_EQ(send(":LOAD?"), "1");
    EXPECT_EQ(received(), QStringList({":LOAD ON", "*IDN?", ":LOAD?"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(ControlExchangeOverLink, AnUnansweredQueryShowsTheMessageAndLeavesNoReply) {
    load(GetParam());
    dovsim::Faults silent;
    silent.silent = true;
    sim().setFaults(silent);
    EXPECT_EQ(send(":FETC:VOLT?"), "");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Error:Device has not sent back some data yet!");
    EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
    EXPECT_EQ(boxes()[0].title, "");
    // A setting waits for no reply and shows nothing.
    clearBoxes();
    EXPECT_EQ(send(":LOAD ON"), "");
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(received(), QStringList({":FETC:VOLT?", ":LOAD ON"}));
}

TEST_F(ControlExchange, SendCmdRepeatsTheRegistersCommandAndIgnoresBlanks) {
    visaLoad();
    send(":LOAD ON");
    send(":LOAD ON"); // the register already holds it: sent again
    send("   ");      // blanks only: nothing
    send("");
    EXPECT_EQ(received(), QStringList({":LOAD ON", ":LOAD ON"}));
    // The command goes out trimmed; the register and the box keep it as given.
    send("  :LOAD OFF  ");
    EXPECT_EQ(ui().TXT->text(), "  :LOAD OFF  ");
    EXPECT_EQ(ui().Text2->text(), "  :LOAD OFF  ");
    EXPECT_EQ(received().last(), ":LOAD OFF");
}

TEST_F(ControlExchange, NothingIsSentWhileNotConnected) {
    declareVisaLoad();
    ui().txtReturn->setText("earlier reply");
    EXPECT_EQ(send("*IDN?"), "earlier reply");
    EXPECT_EQ(ui().Text2->text(), "*IDN?");
    QTest::keyClick(ui().Text2, Qt::Key_Return);
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlExchange, WaitsFollowTheCommandPeriodAndItsText) {
    visaLoad(10);
    struct Case {
        const char* cmd;
        long long sleptMs;
    } cases[] = {
        {":LOAD ON", 10},    // a setting: T
        {"*IDN?", 20},       // T in the send step before the read, T after it
        {":CHAN? LIST", 60}, // 5 T before reading the long reply
        {":FETC:VOLT?", 20},
    };
    for (const Case& c : cases) {
        kx::testing::resetRequestedSleepTotal();
        send(c.cmd);
        EXPECT_EQ(kx::testing::requestedSleepTotal(), c.sleptMs) << c.cmd;
        EXPECT_FALSE(ctrl().ResultStr().isEmpty() && QString(c.cmd).contains('?')) << c.cmd;
    }
    // Unanswered: T, T after the send, then 2 T and 4 T more before the message.
    dovsim::Faults silent;
    silent.silent = true;
    sim().setFaults(silent);
    kx::testing::resetRequestedSleepTotal();
    send("*IDN?");
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 80);
    // A period that is not a number makes every wait 0 ms; the timer keeps its interval.
    sim().setFaults({});
    ui().Text5->setText("abc");
    kx::testing::resetRequestedSleepTotal();
    EXPECT_EQ(send(":LOAD?"), "1");
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 0);
    EXPECT_EQ(ui().Timer1->interval(), 200);
}

// ---- What crosses the wire --------------------------------------------------------------

TEST_P(ControlExchangeOverLink, TheTerminatorIsCrOnlyForTheTwoLongQueriesAsTyped) {
    ScriptedSocket socket;
    ScriptedPort port;
    if (GetParam())
        serialScript(port);
    else
        visaScript(socket);
    const struct {
        const char* box;
        const char* wire;
    } cases[] = {
        {":CHAN? LIST", ":CHAN? LIST\r"},
        {"*RDT?", "*RDT?\r"},
        {":chan? list", ":chan? list\n"},
        {" *RDT?", "*RDT?\n"}, // a leading blank in the box: not the exact text
        {":LOAD ON ", ":LOAD ON\n"},
    };
    for (const auto& c : cases) {
        if (!GetParam()) socket.reply("1\n"); // a reply waiting, so that the read returns
        sendStep(c.box);
        const QByteArray wire = GetParam() ? port.written() : socket.written();
        EXPECT_EQ(wire, QByteArray(c.wire)) << c.box;
    }
}

TEST_F(ControlExchange, VisaRepliesLoseOneTerminatorAndAnEmptyOneIsReadAgain) {
    ScriptedSocket far;
    visaScript(far);
    const struct {
        QByteArray bytes;
        const char* stored;
        long long sleptMs; // T before the read, T more before a second read
    } cases[] = {
        {"12.5\n", "12.5", 10},  {"12.5\r\n", "12.5\r", 10}, // only the last character is cut
        {"\n42\n", "42", 20},                                // a lone LF: read once more
        {"   \n42\n", "42", 20},                             // blanks only: likewise
        {"\n", "", 20},                                      // the second read times out: no reply
    };
    for (const auto& c : cases) {
        far.reply(c.bytes);
        kx::testing::resetRequestedSleepTotal();
        EXPECT_EQ(sendStep(":FETC:VOLT?"), c.stored) << c.bytes.toStdString();
        EXPECT_EQ(kx::testing::requestedSleepTotal(), c.sleptMs) << c.bytes.toStdString();
        far.written();
    }
    EXPECT_TRUE(boxes().isEmpty()); // the direct callers show nothing
}

TEST_F(ControlExchange, SerialRepliesCompleteAtTheirTerminatorWithinTenReads) {
    ScriptedPort far;
    serialScript(far);
    // One reply per case: its text arrives at the first read, its terminator at `at`.
    const struct {
        QByteArray text, terminator;
        int at;
        const char* stored;
    } cases[] = {
        {"12.5", "\n", 1, "12.5"},
        {"12.5", "\r\n", 1, "12.5\r"},
        {"12", "\n", 10, "12"},
        {"12", "\n", 11, ""}, // the eleventh read gives it up: the text is lost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        sendStep(":FETC:VOLT?");
        EXPECT_TRUE(ctrl().bWaitReply);
        far.written();
        for (int read = 1; read <= c.at; ++read) {
            if (read < c.at) {
                EXPECT_EQ(ctrl().ResultStr(), "");
            }
            arriveAndPoll(far, (read == 1 ? c.text : QByteArray()) +
                                   (read == c.at ? c.terminator : QByteArray()));
        }
        EXPECT_EQ(ctrl().ResultStr(), c.stored);
        EXPECT_FALSE(ctrl().bWaitReply);
        EXPECT_EQ(ctrl().sRxBuffer, "");
        EXPECT_EQ(ctrl().nReadCount, 0);
        EXPECT_EQ(ui().Timer2->isActive(), c.stored[0] == '\0'); // a completed reply stops it
    }
}

TEST_F(ControlExchange, AFailedSerialWriteShowsTheComponentsErrorAndGoesOn) {
    ScriptedPort far;
    serialScript(far);
    ctrl().MSComm1.setPortOpen(false);
    EXPECT_EQ(send(":FETC:VOLT?"), "");
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_FALSE(boxes()[0].text.isEmpty());
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(boxes()[0].title, "");
    EXPECT_EQ(boxes()[1].text, "Error:Device has not sent back some data yet!");
}

// ---- The auto query and the receive poll ------------------------------------------------

TEST_P(ControlExchangeOverLink, AutoQueryRepliesFillTheReadOuts) {
    load(GetParam());
    if (!GetParam()) ctrl().optVISA_Click(); // "VISA" chosen: the receive poll stops
    EXPECT_EQ(ui().Timer2->isActive(), GetParam());
    tickAutoQuery();
    const std::pair<const char*, QLineEdit*> steps[] = {{":FETC:VOLT?", ui().txtVoltage[0]},
                                                        {":FETC:CURR?", ui().txtCurrent[0]},
                                                        {":FETC:POW?", ui().txtPower[0]}};
    for (const auto& [query, readout] : steps) {
        readout->setText("");
        ctrl().Timer1_Timer();
        pumpForReply();
        kx::DoEvents();
        EXPECT_EQ(ui().Text2->text(), query);
        EXPECT_FALSE(ui().txtReturn->text().isEmpty()) << query;
        EXPECT_EQ(readout->text(), ui().txtReturn->text()) << query;
    }
    EXPECT_EQ(ctrl().nPollStep, 3);
    EXPECT_EQ(received(), QStringList({":FETC:VOLT?", ":FETC:CURR?", ":FETC:POW?"}));
}

TEST_F(ControlExchange, AutoQueryCyclesItsFiveQueriesAndWrapsItsStep) {
    visaLoad();
    ctrl().nPollStep = 6998;
    for (int i = 0; i < 7; ++i)
        ctrl().Timer1_Timer();
    EXPECT_EQ(ctrl().nPollStep, 5);
    // 6998 mod 5 = 3, 6999 mod 5 = 4, then 0 ... 4.
    EXPECT_EQ(received(), QStringList({":LOAD?", ":SYST:ERR?", ":FETC:VOLT?", ":FETC:CURR?",
                                       ":FETC:POW?", ":LOAD?", ":SYST:ERR?"}));
}

TEST_F(ControlExchange, LoadRepliesSetTheLoadBoxOnlyWhenTheyAreLongEnoughAndValid) {
    ScriptedPort far;
    serialScript(far);
    tickAutoQuery();
    ctrl().PanelMode = 2; // connected with auto query: the box's handler could send
    const struct {
        QByteArray reply;
        Qt::CheckState before, after;
        const char* caption; // nullptr: the box did not change
    } cases[] = {
        {"0\r\n", Qt::Checked, Qt::Unchecked, "CHAN LOAD OFF"}, // "0" and its CR: routed
        {"1\r\n", Qt::Unchecked, Qt::Checked, "CHAN LOAD ON"},
        {"0\n", Qt::Checked, Qt::Checked, nullptr},   // one character: not routed
        {"7\r\n", Qt::Checked, Qt::Checked, nullptr}, // not a value of the box
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        {
            const QSignalBlocker quiet(ui().chkLoad);
            ui().chkLoad->setCheckState(c.before);
            ui().chkLoad->setText("-");
        }
        ctrl().nPollStep = 3;
        ctrl().Timer1_Timer();
        EXPECT_EQ(far.written(), ":LOAD?\n");
        arriveAndPoll(far, c.reply);
        EXPECT_EQ(ui().chkLoad->checkState(), c.after);
        EXPECT_EQ(ui().chkLoad->text(), c.caption ? c.caption : "-");
        EXPECT_EQ(far.written(50), ""); // the load's own state is not sent back to it
    }
}

TEST_F(ControlExchange, RepliesAreNotRoutedWithoutTheAutoQueryBox) {
    visaLoad();
    ui().txtVoltage[0]->setText("0.0");
    ctrl().Timer1_Timer();
    ctrl().Timer2_Timer();
    EXPECT_FALSE(ctrl().ResultStr().isEmpty());
    EXPECT_EQ(ui().txtVoltage[0]->text(), "0.0");
}

// ---- The command box, "Test Command" and the timing boxes -------------------------------

TEST_F(ControlExchange, CommandBoxKeysWalkTheTableAndEnterSends) {
    visaLoad();
    QTest::keyClick(ui().Text2, Qt::Key_Up);
    EXPECT_EQ(ui().Text2->text(), ctrl().CmdList[59]);
    QTest::keyClick(ui().Text2, Qt::Key_Down);
    EXPECT_EQ(ui().Text2->text(), ctrl().CmdList[60]);
    QTest::keyClick(ui().Text2, Qt::Key_Down);
    EXPECT_EQ(ui().Text2->text(), ":CHAN ");
    ui().Text2->setText("*IDN?");
    QTest::keyClick(ui().Text2, Qt::Key_Return);
    EXPECT_EQ(received(), QStringList({"*IDN?"}));
    EXPECT_EQ(ctrl().ResultStr(), options.idn);
}

TEST_F(ControlExchange, TestCommandAsksForTheConnectionFirst) {
    declareVisaLoad();
    ui().Text2->setText(":LOAD ON");
    QTest::mouseClick(ui().Command1, Qt::LeftButton);
    EXPECT_EQ(ui().Text2->text(), "*IDN?");
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "Pleace Connect to Deivce first!");
    EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
    EXPECT_EQ(boxes()[0].title, "");
    EXPECT_TRUE(received().isEmpty());

    clearBoxes();
    attachVisa(ctrl(), "GPIB0::5::INSTR");
    ctrl().Command1_Click();
    EXPECT_EQ(ctrl().ResultStr(), options.idn);
    EXPECT_EQ(received(), QStringList({"*IDN?"}));
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlExchange, EnterInTheTimingBoxesAppliesTheirIntervals) {
    const struct {
        QLineEdit* box;
        QTimer* timer;
        int start;
    } timers[] = {{ui().Text5, ui().Timer1, 200}, {ui().Text6, ui().Timer2, 35}};
    const struct {
        const char* typed;
        int interval; // 0: the timer's interval stays
        const char* shown;
    } cases[] = {
        {"500", 500, "500"},
        {"123.5", 124, "123.5"}, // rounded, a half to even
        {"124.5", 124, "124.5"},
        {"0", 0, nullptr},   // not above 0: the present interval comes back
        {"abc", 0, nullptr}, // not a number: likewise
        {"-5", 0, nullptr},
        {"0.3", 0, nullptr},        // rounds to 0 ms: likewise
        {"100000", 65535, "65535"}, // above what a timer takes: the maximum, shown
    };
    for (const auto& t : timers) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            t.timer->setInterval(t.start);
            t.box->setText(c.typed);
            QTest::keyClick(t.box, Qt::Key_Return);
            EXPECT_EQ(t.timer->interval(), c.interval ? c.interval : t.start);
            EXPECT_EQ(t.box->text(), c.shown ? QString(c.shown) : QString::number(t.start));
        }
    }
}

} // namespace
