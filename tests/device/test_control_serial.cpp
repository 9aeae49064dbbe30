// The serial connection: choosing the link, the port list, the manual connect, the search
// over rates and ports, and how an attempt's result becomes the connected state.
#include "ctrl_fixture.h"
#include "link_scripts.h"

#include "platform/events.h"
#include "test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

using namespace ctrltest;
using Pair = std::pair<int, QString>; // port number, settings

class ControlSerial : public CtrlFixture {
  protected:
    void TearDown() override {
        kx::testing::setSleepHook({});
        CtrlFixture::TearDown();
    }

    // A port whose far end answers every "*IDN?" probe with `reply` while the control
    // sleeps after writing it (nothing when the reply is empty).
    void answerProbes(ScriptedPort& far, const QByteArray& reply) {
        kx::testing::setSleepHook([&far, reply](int) {
            const QByteArray in = far.written(20);
            if (reply.isEmpty() || !in.contains("*IDN?")) return;
            far.reply(reply);
            QThread::msleep(20); // across the pseudo-terminal before the control reads
        });
    }
    // Records the port and settings in use at each of the search's 1.5 s probe waits.
    std::vector<Pair>* recordProbes() {
        probes_.clear();
        kx::testing::setSleepHook([this](int ms) {
            if (ms == 1500)
                probes_.emplace_back(ctrl().MSComm1.CommPort(), ctrl().MSComm1.Settings());
        });
        return &probes_;
    }
    void chooseSerial() { ui().optConnRS232->setChecked(true); }
    // The receive poll at every pump, so that a manual connect's reply is gathered right after
    // its wait.
    void fastPoll() {
        ui().Text6->setText("1");
        QTest::keyClick(ui().Text6, Qt::Key_Return);
    }
    void manualConnect(int port, const QString& rate) {
        ui().Text1->setText(QString::number(port));
        ui().Combo2->setEditText(rate);
        QTest::mouseClick(ui().Command2, Qt::LeftButton);
    }
    // Marks of the panel's not-connected look.
    bool notConnectedLook() {
        return !ui().FrameCCStatic->isEnabled() && ui().txtVoltage[0]->text().isEmpty() &&
               !ui().fraOverChk->isEnabled();
    }

    std::vector<Pair> probes_;
};

TEST_F(ControlSerial, WithoutPortsTheSearchProbesNothingAndGivesNotConnected) {
    kx::testing::setSleepScale(0);
    chooseSerial();
    EXPECT_TRUE(ui().cmdAuto->isEnabled());
    EXPECT_TRUE(ui().Command2->isEnabled());
    EXPECT_FALSE(ui().cmdAutoConnVISA->isEnabled());
    EXPECT_FALSE(ui().cmdConnVISA->isEnabled());
    ui().txtVoltage[0]->setText("1.0");
    kx::testing::resetRequestedSleepTotal();
    QTest::mouseClick(ui().cmdAuto, Qt::LeftButton);
    EXPECT_EQ(ui().Combo1->count(), 0);
    EXPECT_EQ(kx::testing::requestedSleepTotal(), 0); // no probe
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_FALSE(ctrl().bDevAvaliable);
    EXPECT_EQ(ctrl().ConnType, "RS232");
    EXPECT_TRUE(notConnectedLook());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlSerial, TheSearchFindsTheLoadAtItsRateAndKeepsThatPortOpen) {
    ASSERT_TRUE(connectSerial());
    EXPECT_TRUE(ctrl().bDevAvaliable);
    EXPECT_TRUE(ctrl().bFoundRS232);
    EXPECT_EQ(ctrl().ConnType, "RS232");
    EXPECT_EQ(ctrl().ConnStyle(), 1);
    EXPECT_EQ(ctrl().IDN, options.idn);
    EXPECT_EQ(ui().Combo1->currentText(), "COM3");
    EXPECT_EQ(ui().Combo2->currentText(), "9600");
    EXPECT_EQ(ui().Text1->text(), "3");
    EXPECT_EQ(ctrl().nComPort, 1);
    EXPECT_TRUE(ctrl().MSComm1.PortOpen());
    EXPECT_EQ(ctrl().MSComm1.CommPort(), 3);
    // The load hears only the two probes at its own rate; then the link carries commands.
    ASSERT_GE(received().size(), 2);
    EXPECT_EQ(received().mid(0, 2), QStringList({"*IDN?", "*IDN?"}));
    QString query = ":LOAD?";
    ctrl().SendCmd(query);
    EXPECT_EQ(ctrl().ResultStr(), "0");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join("|").toStdString();
}

TEST_F(ControlSerial, TheSearchTriesEachRateOnThePortsFromTheLastListed) {
    declareSerialLoad(2);
    ScriptedPort silent;
    ASSERT_TRUE(silent.ok());
    linkSerialPort(5, silent.path());
    setPeriod(20);
    kx::testing::setSleepScale(0.1);
    chooseSerial();
    EXPECT_EQ(ui().Combo1->count(), 2);
    const std::vector<Pair>* probes = recordProbes();
    ctrl().cmdAuto_Click();
    const std::vector<Pair> expected = {{5, "38400"}, {5, "38400"}, {2, "38400"}, {2, "38400"},
                                        {5, "19200"}, {5, "19200"}, {2, "19200"}, {2, "19200"},
                                        {5, "9600"},  {5, "9600"},  {2, "9600"},  {2, "9600"}};
    EXPECT_EQ(*probes, expected);
    EXPECT_TRUE(ctrl().isConnected());
    EXPECT_EQ(ui().Combo1->currentText(), "COM2");
    EXPECT_EQ(ui().Combo2->currentText(), "9600");
    EXPECT_EQ(ui().Text1->text(), "2");
    EXPECT_EQ(silent.written(), QByteArray("*IDN?\r").repeated(6));
}

// In the search only a reply that ends in CR or LF and holds "DOV" in capitals is the load.
struct ProbeReply {
    const char* name;
    QByteArray reply;
    bool found;
};

void PrintTo(const ProbeReply& p, std::ostream* os) {
    *os << p.name;
}

class ControlSerialProbe : public ControlSerial,
                           public ::testing::WithParamInterface<ProbeReply> {};

INSTANTIATE_TEST_SUITE_P(Replies, ControlSerialProbe,
                         ::testing::Values(ProbeReply{"EndsInLf", "KX,DOV7315,SN1,1.02\n", true},
                                           ProbeReply{"EndsInCr", "KX,DOV7315,SN1,1.02\r", true},
                                           ProbeReply{"Unterminated", "KX,DOV7315,SN1,1.02", false},
                                           ProbeReply{"LowerCase", "kx,dov7315,sn1,1.02\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(ControlSerialProbe, OnlyATerminatedReplyWithDovInCapitalsIsTheLoad) {
    const ProbeReply& c = GetParam();
    ScriptedPort far;
    ASSERT_TRUE(far.ok());
    linkSerialPort(4, far.path());
    kx::testing::setSleepScale(0);
    chooseSerial();
    answerProbes(far, c.reply);
    ctrl().cmdAuto_Click();
    EXPECT_EQ(ctrl().bDevAvaliable, c.found);
    EXPECT_EQ(ctrl().bFoundRS232, c.found);
    if (c.found) {
        // Stored as every reply is: its one trailing CR or LF cut.
        EXPECT_EQ(ctrl().IDN, QString::fromLatin1(c.reply).chopped(1));
        EXPECT_EQ(kxdevice::DOVmod::sIdnVerMinor, "02");
        EXPECT_EQ(ui().Combo2->currentText(), "38400"); // found at the first rate
    } else {
        EXPECT_FALSE(ctrl().isConnected());
        EXPECT_EQ(ui().Combo2->currentText(), "4800"); // every rate was tried
        EXPECT_TRUE(boxes().isEmpty());
    }
}

TEST_F(ControlSerial, ThePortListHoldsThePortsThatOpenAndChoosingOneFillsThePortBox) {
    ScriptedPort a, b;
    ASSERT_TRUE(a.ok() && b.ok());
    linkSerialPort(4, a.path());
    linkSerialPort(9, b.path());
    ctrl().ListComPorts();
    ASSERT_EQ(ui().Combo1->count(), 2);
    EXPECT_EQ(ui().Combo1->itemText(0), "COM4");
    EXPECT_EQ(ui().Combo1->itemText(1), "COM9");
    EXPECT_EQ(ctrl().nComPort, 2);
    EXPECT_EQ(ctrl().aComPort[1], 4);
    EXPECT_EQ(ctrl().aComPort[2], 9);
    EXPECT_EQ(ui().Text1->text(), "2"); // listing chooses no entry
    // Each port is closed before the next is tried; the last one tried (16) did not open.
    EXPECT_EQ(ctrl().MSComm1.CommPort(), 16);
    EXPECT_FALSE(ctrl().MSComm1.PortOpen());
    ui().Combo1->setCurrentIndex(1);
    EXPECT_EQ(ui().Text1->text(), "9");
}

TEST_F(ControlSerial, ASerialErrorInTheSearchIsShownAndEndsIt) {
    ScriptedPort far;
    ASSERT_TRUE(far.ok());
    linkSerialPort(4, far.path());
    ctrl().ListComPorts();
    ASSERT_EQ(ui().Combo1->count(), 1);
    linkSerialPort(4, kxtest::sandboxDir() + "/gone"); // the port goes away
    ctrl().FindDeviceRS232();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_FALSE(boxes()[0].text.isEmpty());
    EXPECT_EQ(boxes()[0].icon, 0);
    EXPECT_EQ(boxes()[0].title, "");
    EXPECT_FALSE(ctrl().bFoundRS232);
    EXPECT_EQ(ctrl().nComPort, 1); // left at the port being tried
    EXPECT_FALSE(ctrl().MSComm1.PortOpen());
}

TEST_F(ControlSerial, ManualConnectIdentifiesTheLoadAndANoReplyKeepsTheLastResult) {
    declareSerialLoad(3);
    setPeriod(100);
    fastPoll();
    chooseSerial();
    manualConnect(3, "9600");
    EXPECT_TRUE(ctrl().isConnected());
    EXPECT_TRUE(ctrl().bDevAvaliable);
    EXPECT_EQ(ctrl().IDN, options.idn);
    EXPECT_EQ(ctrl().ConnType, "RS232");
    EXPECT_EQ(ctrl().ConnStyle(), 1);
    ASSERT_FALSE(received().isEmpty());
    EXPECT_EQ(received().first(), "*IDN?");

    // At a rate the load does not use there is no reply: the last result is applied again.
    clearReceived();
    manualConnect(3, "19200");
    EXPECT_TRUE(ctrl().isConnected());
    EXPECT_TRUE(ctrl().bDevAvaliable);
    EXPECT_EQ(ctrl().IDN, options.idn);
    EXPECT_EQ(ctrl().MSComm1.Settings(), "19200");

    // A port number that is not a number ends the attempt before anything is sent.
    ctrl().MSComm1.setPortOpen(false);
    ui().cmdSendCmd->setEnabled(false);
    ui().Text1->setText("abc");
    QTest::mouseClick(ui().Command2, Qt::LeftButton);
    EXPECT_FALSE(ctrl().isConnected()); // nothing applied
    EXPECT_TRUE(ctrl().bDevAvaliable);
    EXPECT_FALSE(ctrl().MSComm1.PortOpen());
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlSerial, ManualConnectToAnotherDeviceGivesNotConnected) {
    ScriptedPort far;
    ASSERT_TRUE(far.ok());
    linkSerialPort(4, far.path());
    setPeriod(20);
    fastPoll();
    chooseSerial();
    ui().cmdSendCmd->setEnabled(true);
    ctrl().bDevAvaliable = true;
    ctrl().IDN = "KX,DOV7315,SN000001,1.02";
    ui().txtVoltage[0]->setText("1.0");
    answerProbes(far, "OTHER,LOAD,1,1.0\n");
    manualConnect(4, "9600");
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_FALSE(ctrl().bDevAvaliable);
    EXPECT_EQ(ctrl().IDN, "");
    EXPECT_TRUE(notConnectedLook());
}

TEST_F(ControlSerial, ChoosingALinkDropsTheOtherLinksConnection) {
    // "USB / RS232" while connected over VISA: not connected, the panel keeps its look.
    attachVisa(ctrl(), declareVisaLoad());
    ui().txtVoltage[0]->setText("12.0");
    chooseSerial();
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_EQ(ui().txtVoltage[0]->text(), "12.0");

    // "VISA" while the serial port is open: closed, not connected, the not-connected look.
    declareSerialLoad(3);
    attachSerial(ctrl(), 3, options.ptyBaud);
    ASSERT_TRUE(ctrl().isConnected());
    ui().optVISA->setChecked(true);
    EXPECT_FALSE(ctrl().MSComm1.PortOpen());
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_TRUE(notConnectedLook());
    EXPECT_FALSE(ui().Timer2->isActive());
    EXPECT_FALSE(ui().cmdAuto->isEnabled());
    EXPECT_FALSE(ui().Command2->isEnabled());
    EXPECT_TRUE(ui().cmdAutoConnVISA->isEnabled());
    EXPECT_TRUE(ui().cmdConnVISA->isEnabled());
}

} // namespace
