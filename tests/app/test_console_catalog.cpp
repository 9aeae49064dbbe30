// The command catalogue: the reading of its lines, the collection's keys, start-up with good,
// odd and missing catalogue files, the selection's details, and the shipped catalogue.
#include "test_console_fixture.h"

#include <QDir>
#include <QGroupBox>
#include <QTest>

#include "console/clscommands.h"
#include "console/console_files.h"
#include "tools/dovsim/simulator.h"

namespace {

using consoletest::ConsoleTest;

// ---- lines, entries and keys ----------------------------------------------------------------

struct LineCase {
    const char* line;
    bool added;
    const char* key;
    const char* command;
    const char* desc;
    const char* format;
};

TEST(CatalogueLine, EachFieldCountGivesItsEntry) {
    const LineCase cases[] = {
        {":CHAN", true, ":CHAN", ":CHAN", "", ""},
        {":CHAN^Channel^:CHAN <1..8>", true, ":CHAN", ":CHAN", "Channel", ":CHAN <1..8>"},
        // Nothing is trimmed: blanks belong to their fields.
        {" :LOAD ^ on or off ^<0|1> ", true, " :LOAD ", " :LOAD ", " on or off ", "<0|1> "},
        // Two fields, four fields: taken whole, "^" included, with an empty entry.
        {":MODE^Mode", true, ":MODE^Mode", "", "", ""},
        {"a^b^c^d", true, "a^b^c^d", "", "", ""},
        {"^", true, "^", "", "", ""},
        // Three fields with empty ones: empty values are not assigned.
        {":X^^", true, ":X", ":X", "", ""},
        {"^desc^format", false, "", "", "", ""},
        {"^^", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const auto read = kxapp::ReadCatalogueLine(QString::fromLatin1(c.line));
        ASSERT_EQ(read.has_value(), c.added);
        if (!read) continue;
        EXPECT_EQ(read->key, QString::fromLatin1(c.key));
        EXPECT_EQ(read->entry.Command(), QString::fromLatin1(c.command));
        EXPECT_EQ(read->entry.Desc(), QString::fromLatin1(c.desc));
        EXPECT_EQ(read->entry.Format(), QString::fromLatin1(c.format));
        EXPECT_FALSE(read->entry.QueryCmd()); // the catalogue never sets it
    }
}

TEST(CatalogueEntry, EmptyAssignmentsAreIgnoredAndQueryCmdIsStored) {
    clsCommands e;
    e.setCommand(":A");
    e.setCommand("");
    e.setDesc("d");
    e.setDesc("");
    e.setFormat("f");
    e.setFormat("");
    EXPECT_EQ(e.Command(), QString(":A"));
    EXPECT_EQ(e.Desc(), QString("d"));
    EXPECT_EQ(e.Format(), QString("f"));
    e.setQueryCmd(true);
    EXPECT_TRUE(e.QueryCmd());
    e.setQueryCmd(false);
    EXPECT_FALSE(e.QueryCmd());
}

TEST(CatalogueCollection, KeysIgnoreLetterCaseButNotBlanks) {
    CommandCollection c;
    clsCommands first;
    first.setDesc("first");
    clsCommands second;
    second.setDesc("second");
    EXPECT_TRUE(c.Add(first, ":chan"));
    EXPECT_FALSE(c.Add(second, ":CHAN"));
    EXPECT_TRUE(c.Add(second, " :CHAN"));
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Keys(), QVector<QString>({":chan", " :CHAN"}));
    ASSERT_TRUE(c.Item(":ChAn"));
    EXPECT_EQ(c.Item(":ChAn")->Desc(), QString("first"));
    EXPECT_EQ(c.Item(" :chan")->Desc(), QString("second"));
    EXPECT_EQ(c.Item(":chan "), nullptr);
}

TEST(CatalogueText, LinesEndAtCrLfCrOrLf) {
    struct Case {
        const char* text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR: two ends
        {" a \r\n", {" a "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kxapp::SplitTextLines(QString::fromLatin1(c.text)), c.lines);
    }
}

TEST(CatalogueText, BytesThatAreNotUtf8AreReadAsLatin1) {
    EXPECT_EQ(kxapp::DecodeText("\xc2\xb5s"), QString::fromUtf8("\xc2\xb5s"));
    EXPECT_EQ(kxapp::DecodeText("\xb5s"), QString::fromUtf8("\xc2\xb5s"));
    EXPECT_EQ(kxapp::DecodeText("\xef\xbb\xbf:CHAN"), QString(":CHAN"));
}

// ---- start-up and selection -------------------------------------------------------------------

TEST_F(ConsoleTest, StartUpListsTheCatalogueInFileOrderSkippingRepeatsAndEmptyKeys) {
    writeCatalogue(":CHAN^Channel^:CHAN <1..8>\r\n"
                   "\r\n"
                   "*IDN?\r\n"
                   ":chan^Another channel^x\r\n" // the same key, letter case aside
                   ":MODE^Mode\r\n"              // two fields
                   "^no key^y\r\n"               // empty first field
                   " :CHAN^Blank in front^z\r"   // a CR alone ends a line
                   "a^b^c^d\r\n"
                   ":LOAD^Load^:LOAD <0|1>"); // the last line needs no end
    FormDOV& w = startProgram();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(catalogue(),
              QStringList({":CHAN", "*IDN?", ":MODE^Mode", " :CHAN", "a^b^c^d", ":LOAD"}));
    ASSERT_TRUE(w.CommandCatalog);
    EXPECT_EQ(w.CommandCatalog->Count(), 6);
    EXPECT_EQ(w.CommandCatalog->Item(":CHAN")->Desc(), QString("Channel"));

    w.pageCommand_Click();
    // Three fields: each caption followed directly by its field.
    chooseCommand(":CHAN");
    EXPECT_EQ(labels(),
              QStringList({"Command::CHAN", "Description:Channel", "Format::CHAN <1..8>"}));
    // One field: the line as the command, the bare captions.
    chooseCommand("*IDN?");
    EXPECT_EQ(labels(), QStringList({"Command:*IDN?", "Description:", "Format:"}));
    // Two fields: the bare captions only.
    chooseCommand(":MODE^Mode");
    EXPECT_EQ(labels(), QStringList({"Command:", "Description:", "Format:"}));
    chooseCommand(" :CHAN");
    EXPECT_EQ(labels(), QStringList({"Command: :CHAN", "Description:Blank in front", "Format:z"}));
    // No selection: the labels keep their texts.
    w.lstCommand->clearSelection();
    w.lstCommand->setCurrentRow(-1);
    w.lstCommand_Click();
    EXPECT_EQ(labels()[0], QString("Command: :CHAN"));
}

TEST_F(ConsoleTest, AMissingCatalogueShowsItsErrorAndStartUpGoesOn) {
    ASSERT_TRUE(QFile::remove(programFile("dovCommands.dat")));
    FormDOV& w = startProgram();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_EQ(boxes()[0].text, QString("Error Number:53:File not found"));
    EXPECT_EQ(boxes()[0].buttons, kx::vbOKOnly);
    EXPECT_EQ(boxes()[0].icon, 0);
    EXPECT_EQ(w.lstCommand->count(), 0);
    // The window started as usual, on the Control page.
    EXPECT_TRUE(w.CDOV.Visible());
    EXPECT_TRUE(w.fraCommand->isHidden());
    // The page works without a catalogue: Insert has nothing to add.
    w.pageCommand_Click();
    clearBoxes();
    w.cmdInsert_Click();
    EXPECT_TRUE(script().isEmpty());
}

// Start-up with an odd catalogue: an empty catalogue, and the boxes shown.
class OddCatalogue : public ConsoleTest {
  protected:
    void expectEmptyCatalogueWith(const QStringList& shown) {
        FormDOV& w = startProgram();
        EXPECT_EQ(boxTexts(), shown);
        EXPECT_EQ(w.lstCommand->count(), 0);
        EXPECT_EQ(w.CommandCatalog->Count(), 0);
    }
};

TEST_F(OddCatalogue, EmptyLinesOnlyGiveNoEntryAndNoMessage) {
    writeCatalogue("\r\n\r\n\r\n");
    expectEmptyCatalogueWith({});
}

TEST_F(OddCatalogue, AnEmptyFileGivesNoEntryAndNoMessage) {
    writeCatalogue("");
    expectEmptyCatalogueWith({});
}

TEST_F(OddCatalogue, AFileThatCannotBeReadShowsItsError) {
    ASSERT_TRUE(QFile::remove(programFile("dovCommands.dat")));
    ASSERT_TRUE(QDir().mkpath(programFile("dovCommands.dat")));
    expectEmptyCatalogueWith({"Error Number:75:Path/File access error"});
}

TEST_F(ConsoleTest, ClicksAndArrowKeysShowTheEntryNowSelected) {
    writeCatalogue(":CHAN^Channel^:CHAN <1..8>\r\n:LOAD^Load^:LOAD <0|1>\r\n"
                   ":MODE^Mode^:MODE <CCH|CV>\r\n");
    FormDOV& w = showPage();
    w.chkSend->setChecked(true);
    chooseCommand(":CHAN");
    EXPECT_EQ(labels(),
              QStringList({"Command::CHAN", "Description:Channel", "Format::CHAN <1..8>"}));
    EXPECT_FALSE(w.chkSend->isChecked());
    QTest::keyClick(w.lstCommand, Qt::Key_Down);
    EXPECT_EQ(labels()[0], QString("Command::LOAD"));
    // After the keys, a click still shows the entry clicked.
    chooseCommand(":MODE");
    EXPECT_EQ(labels(),
              QStringList({"Command::MODE", "Description:Mode", "Format::MODE <CCH|CV>"}));
    chooseCommand(":CHAN");
    EXPECT_EQ(labels()[0], QString("Command::CHAN"));
}

TEST_F(ConsoleTest, ASelectionClearsSendValueAndADoubleClickInserts) {
    writeCatalogue(":CHAN^Channel^:CHAN <1..8>\r\n:FETC:VOLT?^Voltage^:FETC:VOLT?\r\n");
    FormDOV& w = showPage();
    w.chkSend->setChecked(true);
    w.txtValue->setText("2");
    chooseCommand(":CHAN");
    EXPECT_FALSE(w.chkSend->isChecked());
    w.lstCommand_DblClick();
    chooseCommand(":FETC:VOLT?");
    w.lstCommand_DblClick();
    EXPECT_EQ(script(), QStringList({":CHAN?", ":FETC:VOLT?"}));
}

// ---- the shipped catalogue ----------------------------------------------------------------------

// The value that a format "<lo..hi>" or "<a|b|...>" offers first.
QString firstValue(const QString& format) {
    const qsizetype open = format.indexOf('<');
    const qsizetype close = format.indexOf('>');
    if (open < 0 || close < open) return {};
    const QString inner = format.mid(open + 1, close - open - 1);
    if (inner.contains('|')) return inner.section('|', 0, 0);
    return inner.section("..", 0, 0);
}

TEST(ShippedCatalogue, EveryEntryIsACommandOfTheLoadInItsFormat) {
    QFile file(kxtest::sourceDir() + "/data/dovCommands.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));

    CommandCollection keys;
    dovsim::Simulator load;
    for (const QString& line : kxapp::SplitTextLines(QString::fromUtf8(bytes))) {
        SCOPED_TRACE(line.toStdString());
        ASSERT_EQ(line.count('^'), 2);
        const auto read = kxapp::ReadCatalogueLine(line);
        ASSERT_TRUE(read);
        EXPECT_TRUE(keys.Add(read->entry, read->key)) << "repeated";
        EXPECT_FALSE(read->entry.Desc().isEmpty());
        ASSERT_TRUE(read->entry.Format().startsWith(read->key));

        // Its query form (what Insert adds without a value) has a reply.
        const QString key = read->key;
        const QString query = key.contains('?') ? key : key + '?';
        EXPECT_FALSE(load.execute(query.toLatin1()).isEmpty());
        // A setting takes the first value its format offers.
        if (!key.contains('?')) {
            const QString value = firstValue(read->entry.Format());
            ASSERT_FALSE(value.isEmpty());
            load.execute((key + ' ' + value).toLatin1());
        }
        EXPECT_TRUE(load.errors().isEmpty()) << load.errors().join('|').toStdString();
        load.execute("*CLS");
    }
    EXPECT_GE(keys.Count(), 40);
}

} // namespace
