// The command page without a load: building the script from the catalogue, moving and
// deleting its lines, script and log files, and the two panels.
#include "test_console_fixture.h"

#include <QDir>

namespace {

using consoletest::ConsoleTest;

// Each entry is a CRLF-ended line of three '^'-separated fields, the first being the command that
// chooseCommand selects by; there is one setting and one query, which ends in '?'.
const QByteArray kCatalogue = ":CHAN^Channel^:CHAN <1..8>\r\n"
                              ":FETC:VOLT?^Voltage^:FETC:VOLT?\r\n";

class ScriptTest : public ConsoleTest {
  protected:
    // Writes the catalogue first and then shows the page; boxes raised while showing are cleared,
    // so each test counts only its own.
    FormDOV& showWithCatalogue() {
        writeCatalogue(kCatalogue);
        FormDOV& w = showPage();
        clearBoxes();
        return w;
    }
    QByteArray readFile(const QString& path) {
        QFile file(path);
        // If the file cannot be opened, the failure is recorded and readAll returns empty bytes,
        // so the comparison that follows fails as well.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        // An ASSERT inside a void helper only returns from the helper, so the test goes on without
        // the file; Truncate replaces any earlier content.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// ---- Insert ---------------------------------------------------------------------------------

TEST_F(ScriptTest, InsertAddsTheQueryFormOrTheCommandWithItsTrimmedValue) {
    struct Case {
        const char* what;
        const char* command; // catalogue entry chosen ("" none)
        bool sendValue;
        const char* value;
        const char* added; // nullptr: nothing added
        const char* message;
        bool focusToValue;
    };
    // Rules shown by the cases: a setting without a value is added in its query form, a query is
    // added as it stands and its value ignored, a value is trimmed; an empty or blank value adds
    // nothing and sends focus to the value box; a query with a value and no chosen entry each
    // refuse with a box.
    const Case cases[] = {
        {"setting, no value", ":CHAN", false, "", ":CHAN?", nullptr, false},
        {"query, no value", ":FETC:VOLT?", false, "7", ":FETC:VOLT?", nullptr, false},
        {"setting with a value", ":CHAN", true, "  2  ", ":CHAN 2", nullptr, false},
        {"value box empty", ":CHAN", true, "", nullptr, nullptr, true},
        {"value of blanks only", ":CHAN", true, "   ", nullptr, nullptr, true},
        {"query with a value", ":FETC:VOLT?", true, "2", nullptr, "This is Query Command!", false},
        {"no entry chosen", "", false, "", nullptr,
         "Please choose an item of Left side and put it into Right side! ", false},
    };
    FormDOV& w = showWithCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setScript({"first", "second"});
        selectLine(1);
        // The catalogue selection is cleared so that only chooseCommand decides which entry is
        // chosen; "" leaves it empty.
        w.lstCommand->clearSelection();
        if (*c.command) chooseCommand(c.command);
        w.chkSend->setChecked(c.sendValue);
        w.txtValue->setText(c.value);
        // Focus starts on the script list, so a move to the value box can be seen.
        w.lstCmdPool->setFocus();
        clearBoxes();

        w.cmdInsert_Click();
        QStringList expected{"first", "second"};
        if (c.added) expected << c.added;
        EXPECT_EQ(script(), expected);
        EXPECT_EQ(selectedLine(), 1); // the script's selection does not change
        if (c.message) {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].text, QString(c.message));
            EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
            EXPECT_EQ(boxes()[0].buttons, kx::vbOKOnly);
        } else {
            EXPECT_TRUE(boxes().isEmpty());
        }
        EXPECT_EQ(w.focusWidget() == w.txtValue, c.focusToValue);
    }
}

TEST_F(ScriptTest, TheValueBoxSelectsItsTextWhenItGetsTheFocus) {
    FormDOV& w = showWithCatalogue();
    w.txtValue->setText("12.5");
    w.txtValue->deselect();
    // The handler is called directly, without moving focus, and must select the whole text.
    w.txtValue_GotFocus();
    EXPECT_EQ(w.txtValue->selectedText(), QString("12.5"));
}

// ---- Delete, Up, Down ------------------------------------------------------------------------

TEST_F(ScriptTest, MovesAndDeletesLeaveNoLineSelectedAndRefuseAtTheEnds) {
    const QString top = "Please choose an item of right side or It is the Top one!";
    const QString last = "Please choose an item of right side or It is the Last one!";
    struct Case {
        const char* what;
        // Pointer to the handler each case presses, called through the form below.
        void (FormDOV::*press)();
        int selected;
        QStringList after;
        QString message;
    };
    // Up swaps the selected line with the one above ("c" at index 2 goes to index 1), Down with
    // the one below; at the ends, or with nothing selected, both refuse with their box. Delete
    // with nothing selected does nothing and shows no box.
    const Case cases[] = {
        {"up", &FormDOV::cmdUp_Click, 2, {"a", "c", "b"}, ""},
        {"up on the first", &FormDOV::cmdUp_Click, 0, {"a", "b", "c"}, top},
        {"up without selection", &FormDOV::cmdUp_Click, -1, {"a", "b", "c"}, top},
        {"down", &FormDOV::cmdDown_Click, 0, {"b", "a", "c"}, ""},
        {"down on the last", &FormDOV::cmdDown_Click, 2, {"a", "b", "c"}, last},
        {"down without selection", &FormDOV::cmdDown_Click, -1, {"a", "b", "c"}, last},
        {"delete", &FormDOV::cmdDelete_Click, 1, {"a", "c"}, ""},
        {"delete without selection", &FormDOV::cmdDelete_Click, -1, {"a", "b", "c"}, ""},
    };
    FormDOV& w = showWithCatalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setScript({"a", "b", "c"});
        if (c.selected >= 0) selectLine(c.selected);
        clearBoxes();
        (w.*c.press)();
        EXPECT_EQ(script(), c.after);
        // After a move or a delete no line is selected; a refusal changes nothing.
        EXPECT_EQ(selectedLine(), c.message.isEmpty() ? -1 : c.selected);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes().isEmpty());
        } else {
            ASSERT_EQ(boxes().size(), 1);
            EXPECT_EQ(boxes()[0].text, c.message);
            EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
        }
    }
}

// ---- script files -----------------------------------------------------------------------------

TEST_F(ScriptTest, AScriptSavedAndOpenedAgainKeepsEveryLineUnchanged) {
    FormDOV& w = showWithCatalogue();
    // The name contains a space, and the folder is created before the dialog answer is used.
    const QString file = programFile("scripts/run one.scp");
    QDir().mkpath(programFile("scripts"));
    // An empty line and leading and trailing blanks must all survive the round trip unchanged.
    const QStringList lines{":CHAN 2", "", "  :LOAD 1 ", ":FETC:VOLT?"};
    setScript(lines);
    // The next file dialog will answer with this path.
    answerDialogs(file);
    w.cmdSaveSCPI_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "DOV Commands saved OK (FileName:" + file + ")!");
    EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
    // Each line is written as it stands and followed by CRLF, the last line included.
    EXPECT_EQ(readFile(file), QByteArray(":CHAN 2\r\n\r\n  :LOAD 1 \r\n:FETC:VOLT?\r\n"));

    const QList<kx::DialogCall> calls = kx::dialogCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].kind, kx::DialogKind::Save);
    // The dialog opens in the program folder, given with a trailing backslash.
    EXPECT_EQ(calls[0].initDir, programFolder() + "\\");
    // The filter is a description and a pattern separated by '|'; opening uses the same one.
    EXPECT_EQ(calls[0].filter, QString::fromUtf8("DOV Command Log文件(*.scp)|*.scp"));

    // The script is replaced first, so that the check after opening shows it was loaded from the
    // file.
    setScript({"other"});
    clearBoxes();
    // Cleared so that only the open dialog is counted.
    kx::clearDialogCalls();
    w.cmdOpenSCPI_Click();
    EXPECT_EQ(script(), lines);
    EXPECT_TRUE(boxes().isEmpty());
    ASSERT_EQ(kx::dialogCalls().size(), 1);
    EXPECT_EQ(kx::dialogCalls()[0].kind, kx::DialogKind::Open);
    EXPECT_EQ(kx::dialogCalls()[0].initDir, programFolder() + "\\");
    EXPECT_EQ(kx::dialogCalls()[0].filter, calls[0].filter);
}

TEST_F(ScriptTest, OpeningTakesEveryLineOfTheFileWhateverItsLineEnds) {
    FormDOV& w = showWithCatalogue();
    const QString file = programFile("unix.scp");
    // LF, a lone CR, and no end at all on the last line each end a line; the empty second line is
    // kept, which gives four lines.
    writeFile(file, ":CHAN 1\n\n:LOAD?\r:MODE CCH");
    answerDialogs(file);
    w.cmdOpenSCPI_Click();
    EXPECT_EQ(script(), QStringList({":CHAN 1", "", ":LOAD?", ":MODE CCH"}));
}

TEST_F(ScriptTest, ACancelledOrFailedFileOperationKeepsTheScript) {
    FormDOV& w = showWithCatalogue();
    setScript({"a", "b"});

    // An empty dialog answer stands for Cancel: Open then does nothing silently, while Save
    // reports the cancel with no icon (0).
    answerDialogs("");
    w.cmdOpenSCPI_Click();
    EXPECT_TRUE(boxes().isEmpty());
    w.cmdSaveSCPI_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("DOV Commands saved Failed as User Cancel Opeation!"));
    EXPECT_EQ(boxes()[0].icon, 0);

    // A name typed into the dialog that does not exist; a folder that cannot be written.
    const QString missing = programFile("no such.scp");
    // The name does not exist, so Open reports it with the cause "File not found".
    answerDialogs(missing);
    clearBoxes();
    w.cmdOpenSCPI_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text,
              "DOV Commands opened Failed (FileName:" + missing + ")! Caused by:File not found");
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);

    // A folder with a .scp name cannot be written as a file; only the start of the message is
    // fixed, since the cause that follows it is not.
    const QString folder = programFile("a folder.scp");
    QDir().mkpath(folder);
    answerDialogs(folder);
    clearBoxes();
    w.cmdSaveSCPI_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith("DOV Commands saved Failed (FileName:" + folder))
        << boxes()[0].text.toStdString();
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    // None of the failures changed the script.
    EXPECT_EQ(script(), QStringList({"a", "b"}));
}

TEST_F(ScriptTest, SavingAnEmptyScriptOrLogShowsItsMessageAndOpensNoDialog) {
    FormDOV& w = showWithCatalogue();
    // A dialog answer is ready, yet neither button may open the dialog or write the file.
    answerDialogs(programFile("x"));
    w.cmdSaveSCPI_Click();
    w.cmdSaveResult_Click();
    EXPECT_EQ(boxTexts(), QStringList({"Please Select DOV Commands from Left Comannd Listfirst!",
                                       "Please Run Commandsfirst!"}));
    EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
    EXPECT_EQ(boxes()[1].icon, kx::vbInformation);
    EXPECT_TRUE(kx::dialogCalls().isEmpty());
    EXPECT_FALSE(QFile::exists(programFile("x")));
}

// ---- the log ---------------------------------------------------------------------------------

TEST_F(ScriptTest, TheLogIsSavedAsItsTextAndOneMoreLineEnd) {
    FormDOV& w = showWithCatalogue();
    // The log text already ends with CRLF, so the file ends with two.
    w.txtExecLog->setText(":CHAN 1\r\n:CHAN? => 1\r\n");
    const QString file = programFile("run.log");
    answerDialogs(file);
    w.cmdSaveResult_Click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, "DOV Command Log saved OK (FileName:" + file + ")!");
    EXPECT_EQ(readFile(file), QByteArray(":CHAN 1\r\n:CHAN? => 1\r\n\r\n"));
    ASSERT_EQ(kx::dialogCalls().size(), 1);
    EXPECT_EQ(kx::dialogCalls()[0].kind, kx::DialogKind::Save);
    EXPECT_EQ(kx::dialogCalls()[0].filter, QString::fromUtf8("DOV Command Log文件(*.log)|*.log"));

    // A cancelled save reports the cancel, again with no icon.
    answerDialogs("");
    clearBoxes();
    w.cmdSaveResult_Click();
    EXPECT_EQ(boxTexts(), QStringList({"DOV Command Log saved Failed as User Cancel Opeation!"}));
    EXPECT_EQ(boxes()[0].icon, 0);
}

TEST_F(ScriptTest, ThePanelButtonSwitchesBetweenScriptAndLogAndRefreshEmptiesTheLog) {
    FormDOV& w = showWithCatalogue();
    // At the start the script panel is shown, the log is hidden and the button reads "Show Log".
    EXPECT_EQ(w.cmdShowPages->text(), QString("Show Log"));
    EXPECT_TRUE(w.txtExecLog->isHidden());
    w.cmdShowPages_Click();
    EXPECT_FALSE(w.txtExecLog->isHidden());
    EXPECT_TRUE(w.lstCmdPool->isHidden());
    // After the first press the log is shown but the label is still "Show Log"; it only becomes
    // "Show CMD" after the second press brings the script back.
    EXPECT_EQ(w.cmdShowPages->text(), QString("Show Log"));
    w.cmdShowPages_Click();
    EXPECT_TRUE(w.txtExecLog->isHidden());
    EXPECT_FALSE(w.lstCmdPool->isHidden());
    EXPECT_EQ(w.cmdShowPages->text(), QString("Show CMD"));

    // The log is shown again before Refresh, so Refresh is seen both to empty the log and to
    // return to the script panel, with the label left at "Show CMD".
    w.cmdShowPages_Click();
    w.txtExecLog->setText("x\r\n");
    w.cmdRefresh_Click();
    EXPECT_EQ(logText(), QString());
    EXPECT_TRUE(w.txtExecLog->isHidden());
    EXPECT_FALSE(w.lstCmdPool->isHidden());
    EXPECT_EQ(w.cmdShowPages->text(), QString("Show CMD"));
}

} // namespace
