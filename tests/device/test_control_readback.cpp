// Reading the load's settings back into the panel when a channel is chosen: the queries in
// their order, what the panel shows, and that nothing read from the load is sent back.
#include "panel_fixture.h"

#include "device/control/form_state.h"
#include "platform/forms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

using ctrltest::cmds;
using ctrltest::PanelFixture;
using kxdevice::ownEnabled;
using kxdevice::ownVisible;

using ControlReadback = PanelFixture;

// The settings queries a channel change sends after the mode's own queries, in the order the
// read-back must send them. The UVP level query is listed twice: once among the state queries,
// where it sets the UVP tick, and once among the levels, where it fills the UVP box.
const QStringList kChannelQueries = {
    ":CONF:VOLT:RANGE?",     ":CONF:VOLT:LAT?",       ":CONF:VOLT:ON?",      ":LOAD?",
    ":CONF:PROT:CURR:STAT?", ":CONF:PROT:VOLT:STAT?", ":CONF:PROT:UVP:LEV?", ":SPEC:PASS?",
    ":CONF:PROT:CURR:LEV?",  ":CONF:PROT:VOLT:LEV?",  ":CONF:PROT:UVP:LEV?",
};
// The three readings fetched last, after the specification limits.
const QStringList kMeasurements = {":FETC:VOLT?", ":FETC:CURR?", ":FETC:POW?"};

// Channel 2 is given CR-Low and known values on the load before it is chosen. The test then checks
// three things: the whole command stream, which value lands in which box, and that the read-back
// leaves the auto poll off.
TEST_F(ControlReadback, ChannelChangeReadsModeSettingsAndMeasurementsInOrder) {
    connectWithChannels();
    loadSets(":MODE", "CRL", 2);
    loadSets(":RES:L1", "12.5", 2);
    loadSets(":RES:FALL", "0.25", 2);
    loadSets(":CONF:VOLT:ON", "3", 2);
    loadSets(":LOAD", "1", 2);
    loadSets(":CONF:PROT:CURR:LEV", "44", 2);
    loadSets(":SPEC:VOLT:H", "70", 2);
    // The poll is ticked only so the end of the test can show that the read-back turned it off.
    ui().chkAutoQuery->setChecked(true);
    ASSERT_EQ(ctrl().PanelMode, 2);

    // The index is zero-based: index 1 selects the load's channel 2, so the stream opens with
    // ":CHAN 2".
    chooseChannel(1);

    // The mode reply CRL is applied back as ":MODE CRL". The four CR values follow, with L2 read
    // because CR-Low always reads it. Then come the channel queries, the high and low
    // specification limits, and the readings.
    QStringList expected = {":CHAN 2",  ":Mode?",     ":MODE CRL", ":RES:L1?",
                            ":RES:L2?", ":RES:RISE?", ":RES:FALL?"};
    expected << kChannelQueries << ":SPEC:VOLT:H?"
             << ":SPEC:VOLT:L?" << kMeasurements;
    EXPECT_EQ(cmds(received()), cmds(expected));
    // A message box would mean a failed read; on failure its texts are printed.
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    DOVCtrlForm& u = ui();
    // Option 4 is the CR-Low choice for the reply CRL.
    EXPECT_TRUE(u.optMode[4]->isChecked());
    EXPECT_TRUE(ownVisible(u.FrameCRStatic));
    EXPECT_TRUE(ownEnabled(u.FrameCRStatic));
    EXPECT_TRUE(ownEnabled(u.fraOverChk));
    EXPECT_EQ(u.txtInput[14]->text(), "12.5");
    // L2 was not set on the load, so box 15 shows the simulated load's own value.
    EXPECT_EQ(u.txtInput[15]->text(), "100");
    EXPECT_EQ(u.txtInput[17]->text(), "0.25");
    EXPECT_EQ(u.txtInput[10]->text(), "3");
    EXPECT_EQ(u.txtInput[24]->text(), "44");
    EXPECT_EQ(u.txtInput[27]->text(), "70");
    // Channel 2 sits on a 16/80 V module (see the range test), so a high range shows 80.
    EXPECT_EQ(u.lblVoRange->text(), "80");
    EXPECT_EQ(u.cmbVolRange->currentText(), "HIGH");
    EXPECT_TRUE(u.chkLoad->isChecked());
    EXPECT_EQ(u.chkLoad->text(), "CHAN LOAD ON");
    // The readouts must parse to a positive number; on failure the readout's name is printed.
    for (QLineEdit* readout : {u.txtVoltage[0], u.txtCurrent[0], u.txtPower[0]})
        EXPECT_GT(kx::Val(readout->text()), 0) << readout->objectName().toStdString();

    // The poll was stopped for the read and stays off.
    EXPECT_FALSE(u.chkAutoQuery->isChecked());
    EXPECT_FALSE(u.Timer1->isActive());
    EXPECT_EQ(ctrl().PanelMode, 3);
}

// Each mode reply must check exactly its own option. The lower-case "cv" matches nothing and falls
// to option 0, CC-High, so the match is case-sensitive. Every pass re-chooses channel 0, so the
// test relies on each choice reading the mode again.
TEST_F(ControlReadback, ModeReplySelectsItsOptionExactly) {
    struct Case {
        const char* reply;
        int option;
    };
    const Case cases[] = {{"CRDH", 7}, {"CRDL", 8}, {"CCDL", 6}, {"CV", 2},
                          {"cv", 0},   {"CCL", 1},  {"CRH", 3},  {"CCDH", 5}};
    connectWithChannels();
    for (const Case& c : cases) {
        loadSets(":MODE", c.reply, 1);
        chooseChannel(0);
        EXPECT_TRUE(ui().optMode[size_t(c.option)]->isChecked()) << c.reply;
    }
}

// What a channel change runs between the mode query and the channel's settings, by the mode
// shown before and the new channel's mode.
TEST_F(ControlReadback, ModeAlreadyShownIsAppliedAgainExceptCVAndUnknownReplies) {
    // Each case gives the option shown before, the load's mode reply, and the commands expected
    // between ":Mode?" and the range query. A shown CV with a CV reply sends no mode command. An
    // unknown reply with option 0 already shown sends nothing at all. Other modes are applied even
    // when already shown.
    struct Case {
        int shown;
        const char* reply;
        QStringList between;
    };
    const Case cases[] = {
        {2, "CV", {":VOLT:L1?", ":VOLT:L2?", ":VOLT:CURR?", ":VOLT:MODE?"}},
        {0, "XYZ", {}},
        {0,
         "CCH",
         {":MODE CCH", ":CURR:STAT:L1?", ":CURR:STAT:L2?", ":CURR:STAT:RISE?", ":CURR:STAT:FALL?"}},
        {5,
         "CCDL",
         {":MODE CCDL", ":CURR:DYN:L1?", ":CURR:DYN:L2?", ":CURR:DYN:RISE?", ":CURR:DYN:FALL?",
          ":CURR:DYN:T1?", ":CURR:DYN:T2?"}},
        {3,
         "CRDL",
         {":MODE CRDL", ":RES:DYN:LOW:L1?", ":RES:DYN:LOW:L2?", ":RES:DYN:LOW:RISE?",
          ":RES:DYN:LOW:FALL?", ":RES:DYN:LOW:T1?", ":RES:DYN:LOW:T2?"}},
    };
    connectWithChannels();
    for (const Case& c : cases) {
        ui().optMode[size_t(c.shown)]->setChecked(true);
        loadSets(":MODE", c.reply, 2);
        clearReceived();
        chooseChannel(1);
        // The slice starts at the mode query and stops before the range query, which opens the
        // channel queries.
        const QStringList got = between(received(), ":Mode?", ":CONF:VOLT:RANGE?");
        EXPECT_EQ(cmds(got), cmds(QStringList{":Mode?"} + c.between)) << c.reply;
    }
}

// Mended: a mode reply that the panel does not know shows CC-High, but does not switch the
// load to CC-High.
TEST_F(ControlReadback, UnknownModeReplyShowsCCHighWithoutSettingTheLoad) {
    connectWithChannels();
    // CV is shown first, so the unknown reply moves the choice to option 0. That move triggers the
    // CC-static reads without a mode command.
    ui().optMode[2]->setChecked(true);
    loadSets(":MODE", "cv", 2);
    clearReceived();
    chooseChannel(1);
    EXPECT_TRUE(ui().optMode[0]->isChecked());
    EXPECT_TRUE(ownVisible(ui().FrameCCStatic));
    EXPECT_TRUE(ownEnabled(ui().FrameCCStatic));
    EXPECT_EQ(cmds(between(received(), ":Mode?", ":CONF:VOLT:RANGE?")),
              cmds({":Mode?", ":CURR:STAT:L1?", ":CURR:STAT:L2?", ":CURR:STAT:RISE?",
                    ":CURR:STAT:FALL?"}));
    // The load keeps its own reply; nothing switched it to CC-High.
    EXPECT_EQ(loadValue(":MODE", 2), "cv");
    EXPECT_EQ(ui().txtInput[27]->property("Tag").toString(), "38");
}

// Mended: after the panel took its not-connected look, a channel in CV (CV still chosen)
// shows the CV frame again, still without a mode command.
TEST_F(ControlReadback, CVAgainAfterTheNotConnectedLookShowsTheCVFrame) {
    connectWithChannels();
    loadSets(":MODE", "CV", 1);
    loadSets(":MODE", "CV", 2);
    chooseChannel(0);
    ASSERT_TRUE(ui().optMode[2]->isChecked());
    // NotConnect shows the CC frame while the CV option stays checked. The later CV reply
    // therefore brings no option change, yet the CV frame must come back.
    ctrl().NotConnect();
    ASSERT_TRUE(ownVisible(ui().FrameCCStatic));
    ASSERT_FALSE(ownVisible(ui().FrameCV));

    clearReceived();
    chooseChannel(1);
    EXPECT_TRUE(ownVisible(ui().FrameCV));
    EXPECT_TRUE(ownEnabled(ui().FrameCV));
    EXPECT_FALSE(ownVisible(ui().FrameCCStatic));
    EXPECT_TRUE(ownEnabled(ui().fraOverChk));
    EXPECT_FALSE(received().contains(":MODE CV"));
    EXPECT_TRUE(received().contains(":VOLT:MODE?"));
}

// Channel names ending in R or L stand for modules without a B value. On them the L2 query is
// dropped for CR-High, CC-Low and CV, but CR-Low still reads L2. Option 5 is checked first, so
// every reply is a change and its mode command is sent.
TEST_F(ControlReadback, DisabledBValueIsSkippedExceptInCRLow) {
    struct Case {
        const char* channel;
        const char* mode;
        QStringList between;
    };
    const Case cases[] = {
        {"CH1-7363R", "CRH", {":MODE CRH", ":RES:L1?", ":RES:RISE?", ":RES:FALL?"}},
        {"CH1-7363R", "CRL", {":MODE CRL", ":RES:L1?", ":RES:L2?", ":RES:RISE?", ":RES:FALL?"}},
        {"CH1-7363L",
         "CCL",
         {":MODE CCL", ":CURR:STAT:L1?", ":CURR:STAT:RISE?", ":CURR:STAT:FALL?"}},
        {"CH1-7363L", "CV", {":MODE CV", ":VOLT:L1?", ":VOLT:CURR?", ":VOLT:MODE?"}},
    };
    connectWithChannels();
    for (const Case& c : cases) {
        ui().optMode[5]->setChecked(true); // another mode shown: the reply is a change
        // The channel list is replaced by the single named channel, which chooseChannel(0) then
        // selects.
        setChannels({c.channel});
        loadSets(":MODE", c.mode, 1);
        clearReceived();
        chooseChannel(0);
        const QStringList got = between(received(), ":Mode?", ":CONF:VOLT:RANGE?");
        EXPECT_EQ(cmds(got), cmds(QStringList{":Mode?"} + c.between)) << c.channel << c.mode;
    }
}

TEST_F(ControlReadback, RangeRepliesChooseLowOrHighByModule) {
    struct Case {
        // Worked: channel 3 answering "H" shows 500 and chooses HIGH; channel 1 answering "L"
        // shows 16 and chooses LOW.
        int channel; // 1, 2: 7363 (16/80 V); 3, 4: 7341 (125/500 V)
        const char* range;
        const char* shown;
        const char* choice;
    };
    const Case cases[] = {{1, "L", "16", "LOW"},
                          {3, "H", "500", "HIGH"},
                          {4, "L", "125", "LOW"},
                          {2, "H", "80", "HIGH"}};
    connectWithChannels();
    for (const Case& c : cases) {
        loadSets(":CONF:VOLT:RANGE", c.range, c.channel);
        clearReceived();
        chooseChannel(c.channel - 1);
        EXPECT_EQ(ui().lblVoRange->text(), c.shown) << c.channel;
        EXPECT_EQ(ui().cmbVolRange->currentText(), c.choice) << c.channel;
        // The range read from the load is not sent back as a setting.
        EXPECT_FALSE(received().contains(QString(":CONF:VOLT:RANGE ") + c.range))
            << "the range read from the load is not sent back";
    }
}

// The settings that a channel change sent (everything but its queries).
QStringList settingsIn(const QStringList& commands) {
    // Keeps only commands without '?'. Worked: {":CHAN 2", ":Mode?", ":MODE CCH"} gives {":CHAN
    // 2", ":MODE CCH"}.
    QStringList settings;
    for (const QString& c : commands)
        if (!c.contains('?')) settings << c;
    return settings;
}

// State replies: 1 ticks; 0 and every value that a state cannot have untick (a whole-number
// reading, so 0.6 counts as 1). UVP is on exactly when its level is not 0.
TEST_F(ControlReadback, StateRepliesTickOnlyForOneAndUvpForANonZeroLevel) {
    connectWithChannels();
    for (const char* h :
         {":LOAD", ":CONF:PROT:CURR:STAT", ":CONF:PROT:VOLT:STAT", ":SPEC:PASS", ":CONF:VOLT:LAT"})
        loadSets(h, "1", 1);
    // A UVP level of 0 must leave UVP unticked, even though every other state on channel 1 is 1.
    loadSets(":CONF:PROT:UVP:LEV", "0", 1);
    chooseChannel(0);
    DOVCtrlForm& u = ui();
    for (QCheckBox* box : {u.chkLoad, u.chkOCP, u.chkOVP, u.chkGoNogo, u.chkVON})
        EXPECT_EQ(box->checkState(), Qt::Checked) << box->objectName().toStdString();
    EXPECT_EQ(u.chkUVP->checkState(), Qt::Unchecked);

    // The channel 2 replies and their expected effects: "2", "5" and "-1" untick; "0.6" rounds to
    // 1 and ticks; a UVP level of 2.5 ticks UVP and fills box 26.
    loadSets(":LOAD", "2", 2);
    loadSets(":CONF:PROT:CURR:STAT", "1", 2);
    loadSets(":CONF:PROT:VOLT:STAT", "5", 2);
    loadSets(":SPEC:PASS", "0.6", 2);
    loadSets(":CONF:VOLT:LAT", "-1", 2);
    loadSets(":CONF:PROT:UVP:LEV", "2.5", 2);
    clearReceived();
    chooseChannel(1);
    EXPECT_EQ(u.chkLoad->checkState(), Qt::Unchecked);
    EXPECT_EQ(u.chkLoad->text(), "CHAN LOAD OFF");
    EXPECT_EQ(u.chkOCP->checkState(), Qt::Checked);
    EXPECT_EQ(u.chkOVP->checkState(), Qt::Unchecked);
    EXPECT_EQ(u.chkGoNogo->checkState(), Qt::Checked);
    EXPECT_EQ(u.chkVON->checkState(), Qt::Unchecked);
    EXPECT_EQ(u.chkUVP->checkState(), Qt::Checked);
    EXPECT_EQ(u.txtInput[26]->text(), "2.5");
    // Only the channel select and the mode command go out. The mode is re-applied even though the
    // read-back changed no other setting on the load.
    EXPECT_EQ(cmds(settingsIn(received())), cmds(QStringList({":CHAN 2", ":MODE CCH"})))
        << "nothing read from the load goes back to it";
}

// Reading a channel whose UVP state differs from the channel shown before must not apply the
// level still in the UVP box (the previous channel's) to the new channel.
TEST_F(ControlReadback, ChannelChangeDoesNotApplyTheStaleUvpLevel) {
    connectWithChannels();
    // Channel 1 has UVP off and channel 2 has level 5. After channel 1 is read, box 26 holds 0
    // when channel 2 is chosen.
    loadSets(":CONF:PROT:UVP:LEV", "0", 1);
    loadSets(":CONF:PROT:UVP:LEV", "5", 2);
    chooseChannel(0);
    ASSERT_EQ(ui().txtInput[26]->text(), "0");
    ASSERT_EQ(ctrl().PanelMode, 3);

    clearReceived();
    chooseChannel(1);
    EXPECT_TRUE(ui().chkUVP->isChecked());
    EXPECT_EQ(ui().txtInput[26]->text(), "5");
    // Ticking UVP from the reply must not write the old 0 from the box to channel 2.
    EXPECT_EQ(loadValue(":CONF:PROT:UVP:LEV", 2), "5");
    EXPECT_EQ(cmds(settingsIn(received())), cmds(QStringList({":CHAN 2", ":MODE CCH"})));

    clearReceived();
    chooseChannel(0);
    EXPECT_FALSE(ui().chkUVP->isChecked());
    EXPECT_EQ(cmds(settingsIn(received())), cmds(QStringList({":CHAN 1", ":MODE CCH"})))
        << "unticking by the read-back sends no MIN";
    // The second switch wrote no minimum level either, so channel 2 still holds 5.
    EXPECT_EQ(loadValue(":CONF:PROT:UVP:LEV", 2), "5");
}

TEST_F(ControlReadback, CVResponseRepliesZeroAndOneChooseLowAndFast) {
    connectWithChannels();
    struct Case {
        int channel;
        const char* reply;
        const char* choice;
    };
    // Replies other than 0 and 1 are covered too: "2" gives LOW and "F" gives FAST. A return to
    // channel 1 checks that the choice is read again.
    const Case cases[] = {
        {1, "1", "FAST"}, {2, "0", "LOW"}, {3, "2", "LOW"}, {1, "1", "FAST"}, {4, "F", "FAST"}};
    for (const Case& c : cases) {
        loadSets(":MODE", "CV", c.channel);
        loadSets(":VOLT:MODE", c.reply, c.channel);
        clearReceived();
        chooseChannel(c.channel - 1);
        EXPECT_EQ(ui().cmbCVFreq->currentText(), c.choice) << c.channel << c.reply;
        EXPECT_TRUE(received().contains(":VOLT:MODE?"));
        // Filtering the sent settings for ":VOLT:MODE" must give an empty list.
        EXPECT_EQ(cmds(settingsIn(received()).filter(":VOLT:MODE")), cmds(QStringList()))
            << "the response read from the load is not sent back";
    }
}

// A query equal to the register's text is not sent again: the box takes the reply shown.
TEST_F(ControlReadback, QueryStillInTheRegisterTakesTheReplyShown) {
    connectWithChannels({"CH1-7363-G1"});
    chooseChannel(0);
    QString query = ":CURR:STAT:L1?";
    ctrl().SendCmd(query);
    ui().txtReturn->setText("7.5");
    clearReceived();
    ui().optMode[1]->setChecked(true); // a group master: no mode command, then the CC read
    // ":CURR:STAT:L1?" is missing from the stream because it matched the register's text; the box
    // takes the 7.5 already shown instead.
    EXPECT_EQ(cmds(received()),
              cmds(QStringList({":CURR:STAT:L2?", ":CURR:STAT:RISE?", ":CURR:STAT:FALL?"})));
    EXPECT_EQ(ui().txtInput[0]->text(), "7.5");
}

TEST_F(ControlReadback, LoadThatStopsAnsweringLeavesBoxesEmptyAndCombosAsTheyWere) {
    connectWithChannels();
    loadSets(":MODE", "CV", 1);
    loadSets(":VOLT:MODE", "1", 1);
    loadSets(":CONF:PROT:CURR:STAT", "1", 1);
    chooseChannel(0);
    ASSERT_EQ(ui().cmbCVFreq->currentText(), "FAST");
    ASSERT_EQ(ui().cmbVolRange->currentText(), "HIGH");
    ASSERT_TRUE(ui().chkOCP->isChecked());

    // The VISA time-out box is set low before the load goes silent. Each unanswered query of the
    // read-back then waits only that long.
    ui().txtVISATimeout->setText("20");
    dovsim::Faults silent;
    silent.silent = true;
    sim().setFaults(silent);
    clearBoxes();
    chooseChannel(1);

    DOVCtrlForm& u = ui();
    EXPECT_TRUE(u.optMode[0]->isChecked()) << "an empty mode reply shows CC-High";
    // Every value box the read-back fills is left empty. The two combo boxes keep their choices
    // from channel 1.
    for (int k : {0, 2, 3, 10, 24, 25, 26, 27, 28})
        EXPECT_EQ(u.txtInput[size_t(k)]->text(), "") << k;
    EXPECT_FALSE(u.chkOCP->isChecked());
    EXPECT_EQ(u.lblVoRange->text(), "");
    EXPECT_EQ(u.cmbVolRange->currentText(), "HIGH");
    EXPECT_EQ(u.cmbCVFreq->currentText(), "FAST");
    for (QLineEdit* readout : {u.txtVoltage[0], u.txtCurrent[0], u.txtPower[0]})
        EXPECT_EQ(readout->text(), "");
    // At least one box appears, and each one reports the missing data.
    ASSERT_FALSE(boxes().isEmpty());
    for (const QString& text : boxTexts())
        EXPECT_EQ(text, "Error:Device has not sent back some data yet!");
    // Even a failed read-back ends in PanelMode 3.
    EXPECT_EQ(ctrl().PanelMode, 3);
}

// The operator on the Connect page types a command into the "Command:" box and sends it while
// Auto Connect fills the panel: the box and "Test Command" take nothing then (each query of the
// read-back passes through the box), and the same command typed afterwards is sent.
TEST_F(ControlReadback, CommandBoxTakesNoInputWhileThePanelIsFilledAfterAConnect) {
    DOVCtrlForm& u = ui();
    const QString typed = ":CONF:VOLT:ON 1.5";
    auto type = [&] {
        u.Text2->selectAll();
        QTest::keyClicks(u.Text2, typed);
    };
    // Every 30 ms the timer acts as the operator: it types, presses Return and clicks "Test
    // Command". It does this only while the panel is in mode 1 and connected, which is while the
    // read-back fills the panel. took records whether the box or the button was enabled, or
    // whether the box kept the typed text.
    int attempts = 0;
    bool took = false;
    QTimer hand;
    hand.setInterval(30);
    QObject::connect(&hand, &QTimer::timeout, [&] {
        if (ctrl().PanelMode != 1 || !ctrl().isConnected()) return;
        ++attempts;
        type();
        QTest::keyClick(u.Text2, Qt::Key_Return);
        QTest::mouseClick(u.Command1, Qt::LeftButton);
        took = took || u.Text2->isEnabled() || u.Command1->isEnabled() || u.Text2->text() == typed;
    });
    hand.start();
    // The timer can fire only because events are processed during the connect.
    ASSERT_TRUE(connectVisa());
    hand.stop();

    ASSERT_GT(attempts, 0);
    EXPECT_FALSE(took);
    EXPECT_FALSE(received().contains(typed));
    // One identification comes from the probe and one from the session. The typed command would
    // add no other, but a leaked query would show up here.
    EXPECT_EQ(received().count("*IDN?"), 2) << "the probe and the session's identification only";
    EXPECT_EQ(ctrl().PanelMode, 3) << "the read-back ran to its end";
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();

    ASSERT_TRUE(u.Text2->isEnabled());
    ASSERT_TRUE(u.Command1->isEnabled());
    clearReceived();
    type();
    QTest::mouseClick(u.cmdSendCmd, Qt::LeftButton);
    // Once filling is done, the same typed command is sent on its own.
    EXPECT_EQ(receivedAtLeast(1), QStringList({typed}));
}

} // namespace
