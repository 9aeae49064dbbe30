// The VISA connection: the searches, the probe, the session, the identification and the
// panel set-up after a connect.
#include "ctrl_fixture.h"
#include "device/control/identifiers.h"
#include "private_network.h"
#include "test_env.h"
#include "threaded_load.h"

#include "device/control/form_state.h"

#include "platform/events.h"
#include "visa/visacom.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <string>
#include <vector>

namespace {

using ctrltest::ThreadedLoad;
using kxdevice::DOVmod;

// The exact text the control shows when the load leaves a query unanswered; the channel-query test
// looks for it among the message boxes shown.
const QString kNoReply = "Error:Device has not sent back some data yet!";

QString socketOf(quint16 port) {
    return QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port);
}

using ctrltest::itemsOf;
using ctrltest::Strings;
using ctrltest::strs;

class ControlVisa : public ctrltest::CtrlFixture {
  protected:
    // The resource box's "Tag" property holds the resource that was opened. With two loads listed
    // it names the later one, not the one shown first.
    QString tag() { return ui().cmbVISARes->property("Tag").toString(); }
    Strings resources() { return itemsOf(ui().cmbVISARes); }
};

// Each case is parsed just after a full identification, so a field the case lacks must come back
// empty. Example: "KX,DOV7315,SN1,1.02" gives version "1.02", major "1", minor "02" and an empty
// build. Fewer than four fields clear all seven parts. Fields after the fourth, and version parts
// after the third, are dropped. Spaces inside a field are kept.
TEST_F(ControlVisa, ParseIdnSplitsFourFieldsAndThreeVersionParts) {
    struct Case {
        QString idn;
        QStringList parts; // maker, model, serial, version, major, minor, build
    };
    const Case cases[] = {
        {"KX,DOV7315,SN1,1.02.5", {"KX", "DOV7315", "SN1", "1.02.5", "1", "02", "5"}},
        {"KX,DOV7315,SN1,1.02", {"KX", "DOV7315", "SN1", "1.02", "1", "02", ""}},
        {"KX,DOV7315,SN1", {"", "", "", "", "", "", ""}},
        {"A, B ,C,1.2.3.4,extra", {"A", " B ", "C", "1.2.3.4", "1", "2", "3"}},
        {"A,B,C,7", {"A", "B", "C", "7", "", "", ""}},
        {"", {"", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idn.toStdString());
        ctrl().IDN = "KX,OLD,SN9,9.9.9";
        ctrl().ParseIdn(); // every part set, so that the next parse must clear what it lacks
        ctrl().IDN = c.idn;
        ctrl().ParseIdn();
        EXPECT_EQ(
            strs({DOVmod::sIdnMaker, DOVmod::sIdnModel, DOVmod::sIdnSerial, DOVmod::sIdnVersion,
                  DOVmod::sIdnVerMajor, DOVmod::sIdnVerMinor, DOVmod::sIdnVerBuild}),
            strs(c.parts));
    }
}

// devDOV crosses the interface as an object that carries the session; while a host holds
// it, the control's library counts it, so the library is not unloaded under it.
TEST_F(ControlVisa, DevDOVIsAnObjectCountedWithTheLibrary) {
    ASSERT_TRUE(connectVisa());
    // Remembered so that the put-back at the end can be checked to restore this very session.
    const auto session = ctrl().devDOV;
    const long before = counter().count();
    com::Variant got;
    ASSERT_EQ(ctrl().Invoke(kxdevice::dispid::devDOV, com::PropertyGet, {}, &got, nullptr),
              com::S_OK);
    ASSERT_EQ(got.type(), com::VarType::Object);
    // The returned variant holds one reference of its own, so the library's count goes up by
    // exactly one while it lives.
    EXPECT_EQ(counter().count(), before + 1);

    // Putting a null dispatch by reference empties devDOV; the session itself survives in the
    // variant got.
    com::Variant nothing{com::Ptr<com::IDispatch>()};
    com::Variant* args[] = {&nothing};
    ASSERT_EQ(ctrl().Invoke(kxdevice::dispid::devDOV, com::PropertyPutRef, args, nullptr, nullptr),
              com::S_OK);
    EXPECT_FALSE(ctrl().devDOV);
    com::Variant* back[] = {&got};
    ASSERT_EQ(ctrl().Invoke(kxdevice::dispid::devDOV, com::PropertyPutRef, back, nullptr, nullptr),
              com::S_OK);
    EXPECT_EQ(ctrl().devDOV, session);

    // Releasing the variant's hold brings the library count back to where it was before the get.
    got.clear();
    EXPECT_EQ(counter().count(), before);
}

TEST_F(ControlVisa, AutomaticSearchFindsTheLoadOpensItsSessionAndConnects) {
    ASSERT_TRUE(connectVisa());
    EXPECT_EQ(ctrl().IDN, "KX,DOV7315,SN000001,1.02.5");
    EXPECT_EQ(DOVmod::sIdnVerBuild, "5");
    // VISA is connection style 2. The serial attempts are the only ones that touch bDevAvaliable,
    // so it stays false here.
    EXPECT_EQ(ctrl().ConnStyle(), 2);
    EXPECT_EQ(ctrl().ConnType, "VISA");
    EXPECT_FALSE(ctrl().bDevAvaliable); // only the serial attempts set it
    EXPECT_EQ(resources(), Strings{"GPIB0::5::INSTR"});
    EXPECT_EQ(tag(), "GPIB0::5::INSTR");
    EXPECT_EQ(ui().cmbVISARes->currentText(), "GPIB0::5::INSTR");
    ASSERT_TRUE(ctrl().devDOV);
    EXPECT_EQ(ctrl().devDOV->IO()->ResourceName(), "GPIB0::5::INSTR");
    // The search must restore the arrow cursor even after a successful connect.
    EXPECT_EQ(ctrl().window()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(ctrl().PanelMode, 3);
    EXPECT_TRUE(boxTexts().isEmpty());
    // The probe, the session's identification, then the channel groups of a load whose
    // version has a third part.
    const QStringList got = received();
    ASSERT_GE(got.size(), 3);
    // The first "*IDN?" is the probe and the second comes from the opened session. ":CHAN? LIST"
    // follows because the version "1.02.5" has a build part.
    EXPECT_EQ(strs(got.mid(0, 3)), Strings({"*IDN?", "*IDN?", ":CHAN? LIST"}));
}

TEST_F(ControlVisa, AutomaticSearchFindsALoadServedOverVxi11) {
    // The LAN instrument's portmapper answers on its standard port: in a private network.
    QString why;
    // Skipped, with the reason, where no private network can be entered, since port 111 must be
    // bound.
    if (!kxtest::enterPrivateNetwork(&why)) GTEST_SKIP() << why.toStdString();
    ASSERT_EQ(sim().startVxi11(111), 111);
    kxtest::hideComPorts();
    // The GPIB alias stands for a VXI-11 instrument on the loopback; the alias, not the target, is
    // what ends up listed and opened.
    kxtest::writeResourceFile({"GPIB0::5::INSTR TCPIP0::127.0.0.1::inst0::INSTR"});
    setPeriod(20);
    ctrl().cmdAutoConnVISA_Click();
    ASSERT_TRUE(ctrl().isConnected());
    EXPECT_EQ(ctrl().IDN, "KX,DOV7315,SN000001,1.02.5");
    EXPECT_EQ(ctrl().ConnType, "VISA");
    EXPECT_EQ(resources(), Strings{"GPIB0::5::INSTR"});
    ASSERT_TRUE(ctrl().devDOV);
    EXPECT_EQ(ctrl().devDOV->IO()->ResourceName(), "GPIB0::5::INSTR");
    EXPECT_EQ(ctrl().PanelMode, 3);
    EXPECT_TRUE(boxTexts().isEmpty());
    const QStringList got = received();
    ASSERT_GE(got.size(), 3);
    EXPECT_EQ(strs(got.mid(0, 3)), Strings({"*IDN?", "*IDN?", ":CHAN? LIST"}));
}

// Neither resource begins with GPIB or DOV: one is a USB alias and one is a bare socket. Neither
// the automatic search nor a typed connect sends a single byte to them. The list and the tag stay
// empty and no box is shown.
TEST_F(ControlVisa, ResourcesOutsideGpibAndDovAreNeverWritten) {
    const quint16 port = sim().startTcp();
    kxtest::writeResourceFile({"USB0::1::INSTR " + socketOf(port), socketOf(port)});
    ctrl().cmdAutoConnVISA_Click();
    ui().cmbVISARes->setEditText(socketOf(port));
    ctrl().cmdConnVISA_Click();
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(resources().empty());
    EXPECT_EQ(tag(), "");
    EXPECT_FALSE(ctrl().devDOV);
    EXPECT_TRUE(boxTexts().isEmpty());
}

TEST_F(ControlVisa, ProbeReplyWithoutDovIsNoCandidate) {
    // The probe reply only counts when it contains "DOV" in capitals; this reply gets one probe
    // and is then dropped.
    options.idn = "KX,dov7315,SN000001,1.02.5"; // lower case does not count
    declareVisaLoad();
    ctrl().cmdAutoConnVISA_Click();
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_EQ(strs(received()), Strings{"*IDN?"});
    EXPECT_TRUE(resources().empty());
    EXPECT_EQ(ctrl().IDN, "");
}

// Both loads answer the probe and are listed in resource-file order. The later one, DOV1, is
// opened. The first load sees only its probe. The second load sees the probe, the session's
// identification, and then "*RDT?", because its version "2.01" has no build part.
TEST_F(ControlVisa, TwoLoadsAnswerBothAreListedAndTheLaterIsOpened) {
    dovsim::Options second;
    second.idn = "KX,DOV7320,SN000002,2.01";
    dovsim::Harness other(second);
    const quint16 port2 = other.startTcp();
    const quint16 port1 = sim().startTcp();
    kxtest::writeResourceFile(
        {"GPIB0::5::INSTR " + socketOf(port1), "DOV1::2::INSTR " + socketOf(port2)});
    setPeriod(20);
    ctrl().cmdAutoConnVISA_Click();
    ASSERT_TRUE(ctrl().isConnected());
    EXPECT_EQ(resources(), Strings({"GPIB0::5::INSTR", "DOV1::2::INSTR"}));
    EXPECT_EQ(tag(), "DOV1::2::INSTR");
    EXPECT_EQ(ctrl().IDN, "KX,DOV7320,SN000002,2.01");
    EXPECT_EQ(strs(received()), Strings{"*IDN?"}); // probed, never opened
    EXPECT_EQ(strs(other.commands().mid(0, 3)), Strings({"*IDN?", "*IDN?", "*RDT?"}));
}

// A typed resource is probed alone, so the other load is never contacted. Each click appends it to
// the list again, so two clicks leave the same entry twice.
TEST_F(ControlVisa, TypedPatternProbesOnlyItsResourceAndListsItAgainOnEveryClick) {
    dovsim::Harness other;
    const quint16 port2 = other.startTcp();
    const quint16 port1 = sim().startTcp();
    kxtest::writeResourceFile(
        {"GPIB0::5::INSTR " + socketOf(port1), "DOV1::2::INSTR " + socketOf(port2)});
    setPeriod(20);
    ui().cmbVISARes->setEditText("GPIB0::5::INSTR");
    ctrl().cmdConnVISA_Click();
    ASSERT_TRUE(ctrl().isConnected());
    ctrl().cmdConnVISA_Click();
    EXPECT_EQ(resources(), Strings({"GPIB0::5::INSTR", "GPIB0::5::INSTR"}));
    EXPECT_EQ(ui().cmbVISARes->currentText(), "GPIB0::5::INSTR");
    EXPECT_TRUE(other.commands().isEmpty());
}

TEST_F(ControlVisa, SearchWithoutCandidateLeavesTheConnectionAsItWas) {
    ASSERT_TRUE(connectVisa());
    const auto session = ctrl().devDOV;
    const QString idn = ctrl().IDN;
    ASSERT_GT(ui().List1->count(), 0);

    // A typed pattern that matches nothing keeps the resource box.
    ui().cmbVISARes->setEditText("GPIB9::1::INSTR");
    ctrl().cmdConnVISA_Click();
    EXPECT_EQ(ui().cmbVISARes->currentText(), "GPIB9::1::INSTR");
    EXPECT_EQ(resources(), Strings{"GPIB0::5::INSTR"});

    // The automatic search that finds nothing empties the box and the group lists.
    kxtest::writeResourceFile({});
    ctrl().cmdAutoConnVISA_Click();
    EXPECT_TRUE(ctrl().isConnected());
    EXPECT_EQ(ctrl().devDOV, session);
    EXPECT_EQ(ctrl().IDN, idn);
    EXPECT_TRUE(resources().empty());
    EXPECT_EQ(ui().cmbVISARes->currentText(), "");
    EXPECT_EQ(ui().List1->count() + ui().List2->count() + ui().List3->count(), 0);
    EXPECT_EQ(ctrl().window()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(boxTexts().isEmpty());
}

// A load that answers the probe and then fails its session in the way given.
struct SessionFault {
    // Used both as the test's name suffix and by PrintTo.
    const char* name;
    int maxConnections;             // -1: no limit
    ThreadedLoad::Answer onSession; // the answer to the session's "*IDN?"
    const char* message;            // start of the message shown, "" for none
};

// Lets gtest print a parameter by its name alone, instead of dumping the struct's bytes.
void PrintTo(const SessionFault& f, std::ostream* os) {
    *os << f.name;
}

class ControlVisaSession : public ControlVisa,
                           public ::testing::WithParamInterface<SessionFault> {};

TEST_P(ControlVisaSession, FailingSessionIsReportedAndKeepsTheEarlierOne) {
    const SessionFault& f = GetParam();
    ASSERT_TRUE(connectVisa());
    const auto session = ctrl().devDOV;
    const QString idn = ctrl().IDN;

    // Connection 0 is the probe and gets a DOV reply, so the resource becomes a candidate. Every
    // later connection, the session's, gets the fault's answer. With maxConnections 1 the probe
    // uses up the only connection.
    ThreadedLoad load(
        [&](int conn, const QByteArray&) {
            if (conn == 0) return ThreadedLoad::Answer{"KX,DOV9,SN9,1.0.1\n", false};
            return f.onSession;
        },
        f.maxConnections);
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + load.resource()});
    // Cleared so that the single box counted below comes from this search alone.
    clearBoxes();
    ctrl().cmdAutoConnVISA_Click();

    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith(f.message)) << boxes()[0].text.toStdString();
    EXPECT_TRUE(boxes()[0].text.contains("GPIB0::7::INSTR"));
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(boxes()[0].title, "");
    EXPECT_TRUE(ctrl().isConnected());
    EXPECT_EQ(ctrl().devDOV, session);
    EXPECT_EQ(ctrl().IDN, idn);
    EXPECT_EQ(ctrl().window()->cursor().shape(), Qt::ArrowCursor);
    // The earlier session still carries commands.
    clearReceived();
    QString cmd = ":LOAD 1";
    ctrl().SendCmd(cmd);
    EXPECT_EQ(strs(received()), Strings{":LOAD 1"});
}

// "Refused" allows only the probe's connection, so opening the session fails.
// "DroppedAtIdentification" allows any number of connections but answers the session's "*IDN?"
// with an empty text and its flag set. Each expects its own message start.
INSTANTIATE_TEST_SUITE_P(
    Faults, ControlVisaSession,
    ::testing::Values(SessionFault{"Refused", 1, {}, "Cannot open the VISA resource"},
                      SessionFault{"DroppedAtIdentification",
                                   -1,
                                   {"", true},
                                   "The VISA resource GPIB0::7::INSTR did not answer"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlVisa, EmptyIdentificationReplyGivesTheNotConnectedLook) {
    // Connection 0 gets the probe reply and later ones get a bare newline, so the session opens
    // but identifies as nothing.
    ThreadedLoad load([](int conn, const QByteArray&) {
        return ThreadedLoad::Answer{conn == 0 ? "KX,DOV9,SN9,1.0.1\n" : "\n", false};
    });
    kxtest::writeResourceFile({"GPIB0::7::INSTR " + load.resource()});
    ui().optMode[2]->setChecked(true); // the CV frame shows
    // A stale identification, so the test can see that it gets cleared.
    ctrl().IDN = "KX,OLD,SN0,1.0";
    ctrl().cmdAutoConnVISA_Click();
    EXPECT_FALSE(ctrl().isConnected());
    EXPECT_EQ(ctrl().IDN, "");
    EXPECT_TRUE(boxTexts().isEmpty());
    // Although CV is chosen, the not-connected look shows the CC static frame, hides CV and
    // disables the over-check frame.
    EXPECT_TRUE(kxdevice::ownVisible(ui().FrameCCStatic));
    EXPECT_FALSE(kxdevice::ownVisible(ui().FrameCV));
    EXPECT_FALSE(kxdevice::ownEnabled(ui().fraOverChk));
}

TEST_F(ControlVisa, ConnectSelectsTheLoadsCurrentChannel) {
    declareVisaLoad();
    // The simulated load is switched to channel 3 before the connect reads its current channel.
    sim().withSimulator([](dovsim::Simulator& s) { s.execute(QByteArray(":CHAN 3")); });
    clearReceived();
    setPeriod(20);
    ctrl().cmdAutoConnVISA_Click();
    ASSERT_TRUE(ctrl().isConnected());
    // Channel 3 is index 2 in the zero-based combo. After ":CHAN?" the next command must be ":CHAN
    // 3", sent by selecting that entry.
    EXPECT_EQ(ui().cmbChannel->currentIndex(), 2);
    EXPECT_EQ(ui().cmbChannel->currentText(), "CH3-7341");
    const QStringList got = received();
    const qsizetype asked = got.indexOf(":CHAN?");
    ASSERT_GE(asked, 0);
    EXPECT_EQ(got.value(asked + 1), ":CHAN 3"); // the channel's click selects it on the load
}

TEST_F(ControlVisa, VersionWithoutBuildPartGetsThePlainChannelList) {
    options.idn = "KX,DOV7315,SN000001,1.02";
    // Only the non-zero entries of the "*RDT?" reply become channels, numbered consecutively. So
    // "7363", "0", "7341" gives CH1-7363 and CH2-7341, not CH3. With one channel listed in group
    // 1, the parallel button stays disabled.
    options.rdt = {"7363", "0", "7341"};
    ASSERT_TRUE(connectVisa());
    EXPECT_FALSE(received().contains(":CHAN? LIST"));
    EXPECT_TRUE(received().contains("*RDT?"));
    EXPECT_EQ(itemsOf(ui().cmbChannel), Strings({"CH1-7363", "CH2-7341"}));
    EXPECT_EQ(ui().cmbChannel->currentIndex(), 0);
    ASSERT_EQ(ui().List1->count(), 1);
    EXPECT_EQ(ui().List1->item(0)->text(), "CH1");
    EXPECT_FALSE(kxdevice::ownEnabled(ui().cmdParalle));
    EXPECT_EQ(ctrl().ChCount(), 2);
}

TEST_F(ControlVisa, UnansweredChannelQueryLeavesCH1WithoutSelection) {
    ASSERT_TRUE(connectVisa());
    // The simulator is set to leave the channel query unanswered.
    sim().setFaults(dovsim::Faults{0, true});
    // Puts the stored identification into the return box before InitAfterConnect runs again.
    ui().txtReturn->setText(ctrl().IDN);
    clearBoxes();
    ctrl().InitAfterConnect();
    EXPECT_EQ(ctrl().PanelMode, 1);
    EXPECT_EQ(ui().cmbChannel->count(), 0);
    EXPECT_EQ(ui().cmbChannel->currentIndex(), -1);
    // The combo is empty with no selection, yet its edit text reads "CH1"; PanelMode drops to 1
    // and the no-reply box appears.
    EXPECT_EQ(ui().cmbChannel->currentText(), "CH1");
    EXPECT_TRUE(boxTexts().contains(kNoReply));
}

TEST_F(ControlVisa, ConnectAndReturnButtonsShowAndHideTheConnectionFrame) {
    ui().Picture1->setVisible(true);
    // Showing the connection frame hides the picture box, and the frame's OK button hides the
    // frame again.
    ctrl().ShowConnect();
    EXPECT_TRUE(kxdevice::ownVisible(ui().frmSetting));
    EXPECT_FALSE(kxdevice::ownVisible(ui().Picture1));
    ui().cmdConnectOK->click();
    EXPECT_FALSE(kxdevice::ownVisible(ui().frmSetting));
}

} // namespace
