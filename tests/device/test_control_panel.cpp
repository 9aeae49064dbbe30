// The settings panel: modes, "Set" buttons, state boxes and combo boxes, first without a
// load (frames and messages only), then against the simulated load (the commands sent).
#include "panel_fixture.h"

#include "device/control/form_state.h"
#include "platform/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

using ctrltest::cmds;
using ctrltest::CtrlFixture;
using ctrltest::PanelFixture;
using kxdevice::ownVisible;

// A control's own Enabled flag, also while it sits in a disabled frame (Qt keeps it apart
// from the disabled state that a frame passes down).
bool ownEnabled(const QWidget* w) {
    // Qt sets WA_ForceDisabled only when setEnabled(false) is called on the widget itself, so a
    // control inside a disabled frame still reads true here unless it was disabled on its own.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Reads the dynamic property "Tag"; a widget without that property gives an empty string, because
// an invalid QVariant converts to an empty QString.
QString tag(const QObject* o) {
    return o->property("Tag").toString();
}

// The frames shown, by name.
QStringList shownFrames(DOVCtrlForm& ui) {
    QStringList names;
    // Keeps each frame whose own visibility flag is set, in the order settingFrames() returns
    // them.
    for (QGroupBox* f : ui.settingFrames())
        if (ownVisible(f)) names << f->objectName();
    return names;
}

// ---- without a load -------------------------------------------------------------------------

using ControlPanelOffline = CtrlFixture;

// Without a load the panel starts on option 0 with only the CC static frame shown, disabled along
// with the protection frame; the two Go/NoGo limit boxes carry the voltage-limit tags 38 and 39,
// and PanelMode stays 0.
TEST_F(ControlPanelOffline, StartsOnCCHighWithItsFrameShownDisabledAndVoltageLimitTags) {
    DOVCtrlForm& u = ui();
    EXPECT_TRUE(u.optMode[0]->isChecked());
    EXPECT_EQ(cmds(shownFrames(u)), cmds(QStringList{"FrameCCStatic"}));
    EXPECT_FALSE(ownEnabled(u.FrameCCStatic));
    EXPECT_FALSE(ownEnabled(u.fraOverChk));
    EXPECT_EQ(tag(u.txtInput[27]), "38");
    EXPECT_EQ(tag(u.txtInput[28]), "39");
    EXPECT_EQ(ctrl().PanelMode, 0);
    EXPECT_TRUE(u.TXT->text().isEmpty()) << "nothing was put into the register";
    EXPECT_TRUE(boxes().isEmpty());
}

// The table holds 61 entries; AddCmd ignores an empty string and adds nothing once slot 100
// is filled, and the history walks from the last entry.
TEST_F(ControlPanelOffline, CommandTableTakesAtMostOneHundredAndOneEntries) {
    kxdevice::DOVCtrl& c = ctrl();
    // CmdLast 60 means the table starts with 61 entries, slots 0 to 60; the cursor starts on the
    // last one.
    EXPECT_EQ(c.CmdLast, 60);
    EXPECT_EQ(c.CmdCursor, 60);
    c.AddCmd("");
    EXPECT_EQ(c.CmdLast, 60);
    // Adds 45 strings; only :EXTRA61 to :EXTRA100 fit in slots 61 to 100, and :EXTRA101 to
    // :EXTRA105 are dropped, so each string's number matches its slot.
    for (int i = 61; i <= 105; ++i)
        c.AddCmd(QString(":EXTRA%1").arg(i));
    EXPECT_EQ(c.CmdLast, 100);
    EXPECT_EQ(c.CmdList[100], ":EXTRA100");
    EXPECT_EQ(c.nextCmd(), ":CHAN "); // from the last slot round to the first
    EXPECT_EQ(c.prevCmd(), ":EXTRA100");
}

// Option 2 (CV) retags boxes 27 and 28 to 42 and 43, and every other option puts back 38 and 39;
// the second CV case, followed by option 1, checks that leaving CV restores the tags.
TEST_F(ControlPanelOffline, OptionsSwitchFramesAndRetagGoNogoForCV) {
    struct Case {
        int option;
        const char* frame;
        const char* high;
        const char* low;
    };
    const Case cases[] = {
        {2, "FrameCV", "42", "43"},      {3, "FrameCRStatic", "38", "39"},
        {5, "fraCCDynamic", "38", "39"}, {8, "fraCRDynamic", "38", "39"},
        {2, "FrameCV", "42", "43"},      {1, "FrameCCStatic", "38", "39"},
        {6, "fraCCDynamic", "38", "39"}, {4, "FrameCRStatic", "38", "39"},
        {7, "fraCRDynamic", "38", "39"}, {0, "FrameCCStatic", "38", "39"},
    };
    DOVCtrlForm& u = ui();
    for (const Case& c : cases) {
        u.optMode[size_t(c.option)]->setChecked(true);
        EXPECT_EQ(cmds(shownFrames(u)), cmds(QStringList{c.frame})) << c.option;
        QGroupBox* frame = ctrl().window()->findChild<QGroupBox*>(c.frame);
        EXPECT_FALSE(ownEnabled(frame)) << c.option;
        // Every setting frame is placed at the same point, given in twips as 120, 3000, so
        // whichever frame is shown occupies the same spot.
        EXPECT_EQ(frame->pos(), kx::twipsRect(120, 3000, 1, 1).topLeft()) << c.option;
        EXPECT_EQ(tag(u.txtInput[27]), c.high) << c.option;
        EXPECT_EQ(tag(u.txtInput[28]), c.low) << c.option;
    }
    EXPECT_TRUE(u.TXT->text().isEmpty());
}

// Each case pairs a static option with the box holding its B value: option 0 or 1 uses box 1,
// option 2 uses box 12, and option 3 or 4 uses box 15.
TEST_F(ControlPanelOffline, ChannelEndingInLOrRDisablesTheBValueOfStaticModes) {
    DOVCtrlForm& u = ui();
    struct Case {
        const char* channel;
        int option;
        int bBox;
        bool enabled;
    };
    const Case cases[] = {
        {"CH1-7363L", 3, 15, false}, {"CH1-7363R", 0, 1, false}, {"CH1-7363R", 2, 12, false},
        {"CH1-7363", 4, 15, true},   {"CH2-7341", 1, 1, true},   {"CH2-7341", 2, 12, true},
    };
    for (const Case& c : cases) {
        u.optMode[5]->setChecked(true); // another mode first, so that the option is a change
        // Only the edit text is set, so no item is added and the combo's index does not change.
        u.cmbChannel->setEditText(c.channel);
        u.optMode[size_t(c.option)]->setChecked(true);
        // The value box and its Set button are both checked, since the channel suffix has to
        // disable the pair together.
        EXPECT_EQ(ownEnabled(u.txtInput[size_t(c.bBox)]), c.enabled) << c.channel << c.option;
        EXPECT_EQ(ownEnabled(u.cmdSet[size_t(c.bBox)]), c.enabled) << c.channel << c.option;
    }
}

// Blank input and non-numeric input get two different messages; the comma decimal and the second
// dot count as non-numeric, while surrounding spaces and an exponent are accepted.
TEST_F(ControlPanelOffline, SetRefusesEmptyAndNonNumericValuesWithAMessage) {
    struct Case {
        const char* text;
        const char* message; // nullptr: no message
    };
    const Case cases[] = {
        {"", "You Should input setting up new value! first"},
        {"   ", "You Should input setting up new value! first"},
        {"abc", "Input Value is not a numeric format!"},
        {"2,5", "Input Value is not a numeric format!"},
        {"1.5.2", "Input Value is not a numeric format!"},
        {" 2.5 ", nullptr},
        {"-1e3", nullptr},
    };
    DOVCtrlForm& u = ui();
    for (const Case& c : cases) {
        clearBoxes();
        u.txtInput[0]->setText(c.text);
        ctrl().cmdSet_Click(0); // the frame is disabled without a load: the handler itself
        if (!c.message) {
            EXPECT_TRUE(boxes().isEmpty()) << c.text;
            continue;
        }
        ASSERT_EQ(boxes().size(), 1) << c.text;
        EXPECT_EQ(boxes()[0].text, c.message);
        EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
        EXPECT_TRUE(boxes()[0].title.isEmpty());
        EXPECT_EQ(u.txtInput[0]->text(), c.text) << "the box keeps its text";
    }
    EXPECT_TRUE(u.TXT->text().isEmpty()) << "nothing is sent without a load";
}

// Without a connection the box only starts and stops Timer1; PanelMode never goes to 2, the value
// it has when connected with auto query.
TEST_F(ControlPanelOffline, AutoQueryRunsThePollTimerAndKeepsPanelModeZero) {
    DOVCtrlForm& u = ui();
    u.chkAutoQuery->setChecked(true);
    EXPECT_TRUE(u.Timer1->isActive());
    EXPECT_EQ(ctrl().PanelMode, 0);
    u.chkAutoQuery->setChecked(false);
    EXPECT_FALSE(u.Timer1->isActive());
    EXPECT_EQ(ctrl().PanelMode, 0);
}

// None of these changes sends a command or shows a box while unconnected; the load box still
// switches its caption between ON and OFF.
TEST_F(ControlPanelOffline, BoxesAndCombosChangeWithoutSendingOrAsking) {
    DOVCtrlForm& u = ui();
    u.chkUVP->setChecked(true);
    u.chkOCP->setChecked(true);
    u.cmbVolRange->setCurrentText("HIGH");
    u.cmbCVFreq->setCurrentText("FAST");
    u.cmdClearError->click();
    u.chkLoad->setChecked(true);
    EXPECT_EQ(u.chkLoad->text(), "CHAN LOAD ON");
    u.chkLoad->setChecked(false);
    EXPECT_EQ(u.chkLoad->text(), "CHAN LOAD OFF");

    // Choosing a channel stops the poll; without a load nothing is asked.
    u.chkAutoQuery->setChecked(true);
    u.cmbChannel->addItems({"CH1-7363", "CH2-7363"});
    // Moving to index 1 counts as choosing a channel, which unticks auto query and stops Timer1.
    u.cmbChannel->setCurrentIndex(1);
    EXPECT_FALSE(u.chkAutoQuery->isChecked());
    EXPECT_FALSE(u.Timer1->isActive());
    EXPECT_EQ(ctrl().PanelMode, 0);
    EXPECT_TRUE(u.TXT->text().isEmpty());
    EXPECT_TRUE(boxes().isEmpty());
}

// ---- against the load ------------------------------------------------------------------

// Connected, channel 1 chosen: the panel is filled and sends (panel mode 3).
class ControlPanel : public PanelFixture {
  protected:
    // Each test starts connected with channel 0 chosen, in panel mode 3, and with the received
    // list cleared, so it sees only the commands it causes.
    void SetUp() override {
        PanelFixture::SetUp();
        connectWithChannels();
        chooseChannel(0);
        ASSERT_EQ(ctrl().PanelMode, 3);
        clearReceived();
    }
    // Types into the value box and clicks its Set button, which can be clicked here because the
    // connected panel enables it.
    void set(int box, const QString& text) {
        ui().txtInput[size_t(box)]->setText(text);
        ui().cmdSet[size_t(box)]->click();
    }
};

// The wire text is the entry, one space, then the box text untrimmed, giving two spaces before
// 2.5; the second set(0) matches the register and is skipped, set(2) changes the register, and the
// last set(0) goes out again. The load stores the trimmed value.
TEST_F(ControlPanel, SetSendsTheEntryAndTheTextAsTypedOnlyWhenTheRegisterChanges) {
    set(0, " 2.5");
    set(0, " 2.5"); // the register holds it still: not sent again
    set(2, "0.5");
    set(0, " 2.5");
    EXPECT_EQ(
        cmds(receivedAtLeast(3)),
        cmds(QStringList({":CURR:STAT:L1  2.5", ":CURR:STAT:RISE 0.5", ":CURR:STAT:L1  2.5"})));
    EXPECT_EQ(loadValue(":CURR:STAT:L1"), "2.5");
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(ControlPanel, GoNogoLimitsSetCurrentInCVAndVoltageOtherwise) {
    ui().optMode[2]->setChecked(true);
    clearReceived();
    set(27, "5");
    set(28, "1");
    ui().optMode[0]->setChecked(true);
    set(27, "60");
    set(28, "2");
    // The :SPEC: prefix is passed because the mode changes between the limit sets send their own
    // commands.
    const QStringList settings = receivedAtLeast(4, ":SPEC:");
    EXPECT_EQ(cmds(settings), cmds(QStringList({":SPEC:CURR:H 5", ":SPEC:CURR:L 1",
                                                ":SPEC:VOLT:H 60", ":SPEC:VOLT:L 2"})));
}

TEST_F(ControlPanel, UvpLevelTicksUvpAndLevelZeroUnticksItSendingMin) {
    set(26, "2.5");
    EXPECT_TRUE(ui().chkUVP->isChecked());
    set(26, "0");
    EXPECT_FALSE(ui().chkUVP->isChecked());
    EXPECT_EQ(cmds(receivedAtLeast(3)),
              cmds(QStringList(
                  {":CONF:PROT:UVP:LEV 2.5", ":CONF:PROT:UVP:LEV 0", ":CONF:PROT:UVP:LEV MIN"})));

    // Ticking UVP by hand applies the level box as its "Set" would.
    ui().txtInput[26]->setText("3");
    clearReceived();
    // The click reads the level from box 26 and sends it just as that box's Set button would.
    ui().chkUVP->click();
    EXPECT_EQ(cmds(receivedAtLeast(1)), cmds(QStringList({":CONF:PROT:UVP:LEV 3"})));
    EXPECT_EQ(loadValue(":CONF:PROT:UVP:LEV"), "3");
}

TEST_F(ControlPanel, StateBoxesSendTheirEntryAndValueOnlyOnceThePanelIsFilled) {
    DOVCtrlForm& u = ui();
    struct Case {
        QCheckBox* box;
        const char* on;
        const char* off;
    };
    const Case cases[] = {{u.chkLoad, ":LOAD 1", ":LOAD 0"},
                          {u.chkOCP, ":CONF:PROT:CURR:STAT 1", ":CONF:PROT:CURR:STAT 0"},
                          {u.chkOVP, ":CONF:PROT:VOLT:STAT 1", ":CONF:PROT:VOLT:STAT 0"},
                          {u.chkVON, ":CONF:VOLT:LAT 1", ":CONF:VOLT:LAT 0"},
                          {u.chkGoNogo, ":SPEC:PASS 1", ":SPEC:PASS 0"}};
    for (const Case& c : cases) {
        clearReceived();
        // Two clicks per box: the first ticks it and sends 1, the second unticks it and sends 0.
        c.box->click();
        c.box->click();
        EXPECT_EQ(cmds(receivedAtLeast(2)), cmds(QStringList({c.on, c.off})));
    }

    // In panel mode 1 the boxes and combos still update their display, but nothing is sent.
    ctrl().PanelMode = 1; // being filled after a connection: shown, not sent
    clearReceived();
    u.chkLoad->click();
    EXPECT_EQ(u.chkLoad->text(), "CHAN LOAD ON");
    u.chkOCP->click();
    u.chkUVP->click();
    u.cmbVolRange->setCurrentText("LOW");
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(ControlPanel, RangeAndCVResponseSendTheirFirstLetter) {
    // Each combo sends the first letter of its text: LOW gives L, HIGH gives H and FAST gives F;
    // the load reports :VOLT:MODE as 1 after F and 0 after L.
    ui().cmbVolRange->setCurrentText("LOW");
    ui().cmbVolRange->setCurrentText("HIGH");
    ui().cmbCVFreq->setCurrentText("FAST");
    receivedAtLeast(3);
    EXPECT_EQ(loadValue(":VOLT:MODE"), "1");
    ui().cmbCVFreq->setCurrentText("LOW");
    EXPECT_EQ(cmds(receivedAtLeast(4)),
              cmds(QStringList(
                  {":CONF:VOLT:RANGE L", ":CONF:VOLT:RANGE H", ":VOLT:MODE F", ":VOLT:MODE L"})));
    EXPECT_EQ(loadValue(":VOLT:MODE"), "0");
}

TEST_F(ControlPanel, ModeChangeSendsTheModeAndReadsItsFrame) {
    // Option 7 sends :MODE CRDH, then one query for each of the CR dynamic frame's six values; box
    // 19 is filled with the load's reply to one of them.
    ui().optMode[7]->setChecked(true);
    EXPECT_EQ(cmds(receivedAtLeast(7)),
              cmds(QStringList({":MODE CRDH", ":RES:DYN:LOW:L1?", ":RES:DYN:LOW:L2?",
                                ":RES:DYN:LOW:RISE?", ":RES:DYN:LOW:FALL?", ":RES:DYN:LOW:T1?",
                                ":RES:DYN:LOW:T2?"})));
    EXPECT_EQ(ui().txtInput[19]->text(), "200");
    EXPECT_TRUE(ownVisible(ui().fraCRDynamic));
    EXPECT_TRUE(ownEnabled(ui().fraCRDynamic));
    EXPECT_EQ(loadValue(":MODE"), "CRDH");
}

TEST_F(ControlPanel, GroupMasterGetsNoModeCommandAndCVOnItReadsNothing) {
    // The "-G1" suffix marks a group master, which gets no :MODE command; on it option 3 only
    // reads the four CR static values.
    setChannels({"CH1-7363-G1", "CH3-7341"});
    chooseChannel(0);
    ui().optMode[0]->setChecked(true);
    ASSERT_EQ(ui().txtInput[27]->property("Tag").toString(), "38");
    clearReceived();

    ui().optMode[3]->setChecked(true);
    EXPECT_EQ(cmds(receivedAtLeast(4)),
              cmds(QStringList({":RES:L1?", ":RES:L2?", ":RES:RISE?", ":RES:FALL?"})));
    clearReceived();
    // CV on a master sends and reads nothing, although its frame is still shown and the tags keep
    // 38 and 39.
    ui().optMode[2]->setChecked(true);
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(ownVisible(ui().FrameCV));
    EXPECT_EQ(ui().txtInput[27]->property("Tag").toString(), "38") << "tags kept on a master";
}

TEST_F(ControlPanel, ClearErrorAsksForTheOldestError) {
    // The load's oldest error is shown in the reply box as its code, a comma and its text.
    sim().withSimulator([](dovsim::Simulator& s) { s.pushError(-222, "Data out of range"); });
    ui().cmdClearError->click();
    EXPECT_EQ(cmds(receivedAtLeast(1)), cmds(QStringList({":SYST:ERR?"})));
    EXPECT_EQ(ui().txtReturn->text(), "-222,Data out of range");
}

// The auto query's ":LOAD?" replies tick the load box; the box does not send them back.
TEST_F(ControlPanel, AutoQueryLoadReplyShowsWithoutBeingSentBack) {
    // A one-character reply is not routed: the load answers "1.0" here.
    loadSets(":LOAD", "1.0");
    ui().chkAutoQuery->setChecked(true);
    // Ticking auto query while connected moves the panel to mode 2; the wait allows up to 20 s for
    // the poll to reach :LOAD?.
    ASSERT_EQ(ctrl().PanelMode, 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui().chkLoad->isChecked(); }, 20000));
    EXPECT_EQ(ui().chkLoad->checkState(), Qt::Checked);
    EXPECT_EQ(ui().chkLoad->text(), "CHAN LOAD ON");
    ui().chkAutoQuery->setChecked(false);
    // The filter ":LOAD " matches the settings :LOAD 1 and :LOAD 0 but not the poll's :LOAD?, so
    // an empty result means the box never sent its state back.
    EXPECT_EQ(cmds(received().filter(":LOAD ")), cmds(QStringList()));
}

} // namespace
