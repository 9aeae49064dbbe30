// Running scripts on the simulated load: single steps, repeat runs and what ends them, the
// execution log with the load's replies, and the Start and Stop buttons' states.
#include "test_console_fixture.h"

#include <QGroupBox>

#include "platform/pictures.h"

namespace {

using apptest::iconFile;
using apptest::pictureOf;

using consoletest::ConsoleTest;

// True when the picture now set on the button is the file that iconFile gives for the name; the
// names are written with backslashes, as the page itself names its pictures.
bool shows(const QAbstractButton* button, const QString& name) {
    return pictureOf(button) == iconFile(name);
}

class RunTest : public ConsoleTest {
  protected:
    // The waits of 200 ms asked for (the control's own waits are shorter: its command period
    // is 20 ms here).
    void countLineWaits() {
        // Setting the hook replaces any earlier one, so counting starts here and earlier waits are
        // never counted; only requests of exactly 200 ms count, so the control's 20 ms
        // command-period waits are left out.
        kx::testing::setSleepHook([this](int ms) {
            if (ms == 200) ++lineWaits_;
        });
    }
    // Stays 0 until countLineWaits has installed the hook.
    int lineWaits() const { return lineWaits_; }

    // Reads the value straight from the simulator under its own access call, so the test compares
    // the log with what the load really holds rather than with a second query that would itself be
    // logged.
    QString loadValue(const QString& header) {
        QString v;
        sim().withSimulator([&](dovsim::Simulator& s) { v = s.value(header); });
        return v;
    }

    // The lines of the log, one per entry.
    QStringList logLines() {
        // The log ends every entry with "\r\n": ":A\r\n:B\r\n" gives ":A" and ":B"; a log of just
        // "\r\n" gives one empty line; an empty log gives no lines.
        QString text = logText();
        // Checked before chopping, so that chop(2) removes only the final terminator and never
        // real text.
        EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n"));
        text.chop(2);
        // An empty text after the chop is one empty entry if the log had a terminator, but no
        // entry at all if the log was already empty; the second logText() call tells the two
        // apart.
        return text.isEmpty() && logText().isEmpty() ? QStringList() : text.split("\r\n");
    }

    // After a repeat run: the buttons as Stop leaves them.
    void expectStopped() {
        // Stop leaves Start enabled, Stop disabled, the run-mode box cleared and labelled "Single
        // Step", and Stop showing its idle picture (B4STOP, not the B4STOP-A shown while running).
        FormDOV& w = form();
        EXPECT_TRUE(w.cmdStart->isEnabled());
        EXPECT_FALSE(w.cmdStop->isEnabled());
        EXPECT_FALSE(w.chkRepeat->isChecked());
        EXPECT_EQ(w.chkRepeat->text(), QString("Single Step"));
        EXPECT_TRUE(shows(w.cmdStop, "\\ICON\\B4STOP.JPG"));
    }

    // The commands the load received follow the script cyclically from its first line.
    void expectCycle(const QStringList& lines) {
        // Command k must equal script line k modulo the script's length: with 3 lines and 7
        // commands the expected indexes are 0,1,2,0,1,2,0. The list must not be empty, or the
        // modulo divides by zero.
        const QStringList got = received();
        for (int k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k], lines[k % lines.size()]) << "command " << k;
    }

  private:
    // Incremented only by the hook installed in countLineWaits.
    int lineWaits_ = 0;
};

// ---- without a load -----------------------------------------------------------------------

TEST_F(RunTest, WithoutALoadStartIsDisabledAndRefuses) {
    // The page is shown without connecting, so Start shows the B1RUNSTOP picture and is disabled.
    FormDOV& w = showPage();
    EXPECT_FALSE(w.cmdStart->isEnabled());
    EXPECT_TRUE(shows(w.cmdStart, "\\ICON\\B1RUNSTOP.jpg"));
    setScript({":MODE?"});
    // The handler is called directly because clicking a disabled button does nothing; called
    // anyway, it must refuse with a single critical box and log nothing.
    w.cmdStart_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("Please Connect Device first, and then try again!"));
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(logText(), QString());
}

// ---- single step --------------------------------------------------------------------------

TEST_F(RunTest, SingleStepsSendOneLineAPressAndLogTheReplies) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    FormDOV& w = form();
    EXPECT_TRUE(w.cmdStart->isEnabled());
    // Once a load is connected, Start is enabled and its picture changes to B1RUNSTART.
    EXPECT_TRUE(shows(w.cmdStart, "\\ICON\\B1RUNSTART.JPG"));

    const QStringList lines{":MODE?", ":CURR:STAT:L1 2", ":CURR:STAT:L1?"};
    setScript(lines);
    countLineWaits();
    // In single-step mode each press sends the selected line and moves on, wrapping after the last
    // line: five presses over three lines send indexes 0,1,2,0,1.
    for (int press = 0; press < 5; ++press)
        w.cmdStart->click();

    EXPECT_EQ(received(), QStringList({lines[0], lines[1], lines[2], lines[0], lines[1]}));
    // The load's own values, read after the presses, are what each query must have logged after "
    // => ".
    const QString mode = loadValue(":MODE");
    const QString level = loadValue(":CURR:STAT:L1");
    EXPECT_EQ(mode, QString("CCH"));
    // Only queries log " => reply"; the setting ":CURR:STAT:L1 2" is logged as sent.
    EXPECT_EQ(logLines(),
              QStringList({":MODE? => " + mode, ":CURR:STAT:L1 2", ":CURR:STAT:L1? => " + level,
                           ":MODE? => " + mode, ":CURR:STAT:L1 2"}));
    // Queries went out on presses 1, 3 and 4 (indexes 0, 2, 0), which gives three waits.
    EXPECT_EQ(lineWaits(), 3); // one after each query
    // The last press sent index 1, so the selection already points at index 2, the next line to
    // send.
    EXPECT_EQ(selectedLine(), 2);
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    // A single step never enables Stop.
    EXPECT_FALSE(w.cmdStop->isEnabled());
}

TEST_F(RunTest, AChannelSettingIsFollowedByTheDisplayCommandWhichIsNotLogged) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    FormDOV& w = form();
    setScript({":CHAN 2", "", ":CHAN?"});
    selectLine(0);
    countLineWaits();
    w.cmdStart->click();
    // The channel setting is followed by ":CHAN:DISP" in the same press.
    EXPECT_EQ(received(), QStringList({":CHAN 2", ":CHAN:DISP"}));
    // This press has one 200 ms wait even though it sent no query; it comes with the channel
    // setting.
    EXPECT_EQ(lineWaits(), 1);
    // An empty line sends nothing and logs an empty line.
    w.cmdStart->click();
    EXPECT_EQ(received().size(), 2);
    w.cmdStart->click();
    EXPECT_EQ(received().last(), QString(":CHAN?"));
    // Neither the display command nor a reply to the setting appears in the log; the empty line is
    // logged as an empty entry, and ":CHAN?" reads back the 2 that was set.
    EXPECT_EQ(logText(), QString(":CHAN 2\r\n\r\n:CHAN? => 2\r\n"));
}

TEST_F(RunTest, AnUnansweredQueryLogsAnEmptyReplyAfterTheControlsMessage) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    setScript({":NOTHING?"});
    form().cmdStart->click();
    // When no reply comes, the query is still logged, with nothing after " => ".
    EXPECT_EQ(logText(), QString(":NOTHING? => \r\n"));
    EXPECT_EQ(boxTexts(), QStringList({"Error:Device has not sent back some data yet!"}));
}

TEST_F(RunTest, StartWithAnEmptyScriptRefusesInBothModes) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    FormDOV& w = form();
    // The same refusal must hold whether the run-mode box is cleared or checked.
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "repeat" : "single step");
        w.chkRepeat->setChecked(repeat);
        // Boxes are cleared on each pass so that each mode is checked for exactly one box of its
        // own.
        clearBoxes();
        w.cmdStart->click();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text,
                  QString("Please choose an item of Left side and put it into Right side! "));
        EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
        EXPECT_TRUE(w.cmdStart->isEnabled());
        EXPECT_FALSE(w.cmdStop->isEnabled());
        // The refusal leaves the run mode as it was, and the box's label follows that mode.
        EXPECT_EQ(w.chkRepeat->isChecked(), repeat);
        EXPECT_EQ(w.chkRepeat->text(), QString(repeat ? "Repeat" : "Single Step"));
    }
    // Neither mode sent anything to the load.
    EXPECT_TRUE(received().isEmpty());
}

// ---- repeat runs ----------------------------------------------------------------------------

TEST_F(RunTest, ARepeatRunCyclesUntilStopAndFinishesItsPass) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    FormDOV& w = form();
    const QStringList lines{":CHAN 1", ":MODE?", ":CHAN?"};
    setScript(lines);
    selectLine(2); // a run starts at the first line whatever is selected
    countLineWaits();
    bool runningLook = false;
    // The second lambda runs once at least four commands have arrived; it records how the buttons
    // look during the run before Stop is pressed, since Stop changes them.
    runRepeat([&] { return received().size() >= 4; },
              [&] {
                  runningLook = !w.cmdStart->isEnabled() && w.cmdStop->isEnabled() &&
                                w.chkRepeat->text() == "Repeat" &&
                                shows(w.cmdStop, "\\ICON\\B4STOP-A.JPG");
                  w.cmdStop->click();
              });
    EXPECT_TRUE(runningLook);
    expectStopped();
    const QStringList got = received();
    ASSERT_GE(got.size(), 4);
    expectCycle(lines); // no ":CHAN:DISP" in a repeat run
    // Every line sent was logged: the pass under way at Stop completed.
    const QStringList logged = logLines();
    // Stop does not cut a pass short: each command sent has exactly one log entry, in the same
    // order.
    ASSERT_EQ(logged.size(), got.size());
    for (int k = 0; k < got.size(); ++k)
        EXPECT_TRUE(logged[k].startsWith(got[k])) << logged[k].toStdString();
    // Each pass first sets channel 1, so ":CHAN?" always reads back 1.
    EXPECT_EQ(logged[1], ":MODE? => " + loadValue(":MODE"));
    EXPECT_EQ(logged[2], QString(":CHAN? => 1"));
    // Unlike single steps, a repeat run waits 200 ms after every line, settings included, so the
    // count of waits equals the count of commands.
    EXPECT_EQ(lineWaits(), got.size()); // 200 ms after each line, also after a query
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

TEST_F(RunTest, PageSwitchesAndTheRunModeBoxEndARepeatRun) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    // Each case ends a running repeat run in a different way: switching to one of four other
    // pages, clearing the run-mode box, or closing the window.
    struct Case {
        const char* what;
        std::function<void(FormDOV&)> end;
    };
    const Case cases[] = {
        {"Control page", [](FormDOV& w) { w.pageControl_Click(); }},
        {"Data Log page", [](FormDOV& w) { w.pageWave_Click(); }},
        {"Program page", [](FormDOV& w) { w.PageProgram_Click(); }},
        {"Sequence page", [](FormDOV& w) { w.pageSequence_Click(); }},
        {"run mode cleared", [](FormDOV& w) { w.chkRepeat->click(); }},
        {"window closed", [](FormDOV& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is shown again and connected before each case, because the previous case left
        // it on another page or closed.
        showPageConnected();
        setScript({":MODE?", ":LOAD?"});
        runRepeat([&] { return received().size() >= 2; }, [&] { c.end(form()); });
        expectStopped();
        expectCycle({":MODE?", ":LOAD?"});
        const qsizetype sent = received().size();
        // Checks that the run has really ended and not just its buttons: 300 ms is longer than the
        // 200 ms wait between lines, yet no further command may arrive.
        pump(300);
        EXPECT_EQ(received().size(), sent);
    }
}

TEST_F(RunTest, ARepeatRunGoesOnBesideTheConnectPageAndStartStaysDisabled) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    FormDOV& w = form();
    setScript({":MODE?"});
    answerBoxes(kx::vbNo); // the reconnect question
    qsizetype atConnect = 0;
    bool startDisabled = false;
    // Three steps: after the first command, switch to the connect page (its reconnect question is
    // answered No) and note the count; once two more commands show the run went on, come back and
    // read the buttons; then press Stop at once.
    runRepeat({{[&] { return received().size() >= 1; },
                [&] {
                    w.pageConnect_Click();
                    atConnect = received().size();
                }},
               {[&] { return received().size() >= atConnect + 2; },
                [&] {
                    w.pageCommand_Click();
                    // Start must stay disabled while the run is going, even though the page was
                    // left and entered again.
                    startDisabled = !w.cmdStart->isEnabled() && w.cmdStop->isEnabled();
                }},
               {[] { return true; }, [&] { w.cmdStop->click(); }}});
    EXPECT_TRUE(startDisabled);
    // The reconnect question is the only box raised during the whole run.
    EXPECT_EQ(boxTexts(), QStringList({"Do you want to reconnect DOV device?"}));
    expectStopped();
    // Start stays disabled after the run only while no load is connected.
    w.UpdateCmdStartButton();
    EXPECT_TRUE(w.cmdStart->isEnabled());
}

TEST_F(RunTest, ARepeatRunFollowsAScriptThatChangesAndEndsWhenItIsEmptied) {
    ASSERT_TRUE(startProgram().isVisible());
    APP_CONNECT_OR_SKIP();
    showPageConnected();
    setScript({":MODE?", ":LOAD?", ":CHAN?"});
    qsizetype atChange = 0;
    // After two commands the script shrinks to one line; once three more commands have arrived it
    // is emptied, and that alone must end the run.
    runRepeat({{[&] { return received().size() >= 2; },
                [&] {
                    setScript({":LOAD?"}); // no line selected now, fewer than at the start
                    atChange = received().size();
                }},
               {[&] { return received().size() >= atChange + 3; }, [&] { setScript({}); }}});
    // Emptying the script during a run ends it quietly, leaving the Stop state and raising no box,
    // unlike pressing Start with an empty script.
    expectStopped();
    // Every command from the change onward must come from the new one-line script, whatever line
    // the old pass had reached.
    const QStringList after = received().mid(atChange);
    ASSERT_GE(after.size(), 3);
    for (const QString& c : after)
        EXPECT_EQ(c, QString(":LOAD?"));
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
}

} // namespace
