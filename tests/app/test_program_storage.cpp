// Stored programs: storing the editor in ProgramMemory and ProgramChain, offering the stored
// names in the shared chooser, opening one into the editor and deleting one.
#include "test_program_fixture.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include "platform/forms.h"

namespace {

using progtest::ProgramTest;

class ProgramStorage : public ProgramTest {
  protected:
    // Stores the editor and returns the name the success message gave.
    QString store() {
        clearBoxes();
        form().progSave->click();
        EXPECT_EQ(boxes().size(), 1);
        if (boxes().isEmpty()) return {};
        const QRegularExpression re(
            "^Store Program Setting\\(ID:(\\d{8}-\\d{6})\\) Successfully!$");
        const QRegularExpressionMatch m = re.match(boxes()[0].text);
        EXPECT_TRUE(m.hasMatch()) << boxes()[0].text.toStdString();
        EXPECT_EQ(boxes()[0].icon, kx::vbInformation);
        clearBoxes();
        return m.captured(1);
    }
    QStringList offered() {
        QStringList names;
        for (int i = 0; i < form().lstProgFile->count(); ++i)
            names << form().lstProgFile->item(i)->text();
        return names;
    }
    // Chooses `name` in the chooser and presses its OK.
    void choose(const QString& name) {
        QListWidget* list = form().lstProgFile;
        kxapp::setListIndex(list, kxapp::findListItem(list, name));
        form().cmdOKDataLogFile->click();
    }
    int rowCount(const char* table, const QString& name) {
        return rows(QString("SELECT COUNT(*) FROM %1 WHERE MemCase = ?").arg(table), {name})[0][0]
            .toInt();
    }
    // A few filled cells and a chain.
    void fillEditor() {
        commitRecord(0, "1,1,AUTO,5,1,0.5,1,2.5,1,10,0,Off,17");
        commitRecord(26, "3,7,MANUAL,128,1,59.9,0,Off,1,119.9,1,1.5,120");
        commitRecord(119, "12,10,SKIP,0,1,0.01,1,0.01,1,0.01,1,0.01,1");
        setChain({2, 0, 5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2});
    }
};

TEST_F(ProgramStorage, StoresAnEmptyEditorAs133Rows) {
    startOnPage();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QString name = store();
    ASSERT_FALSE(name.isEmpty());
    const QDateTime when = QDateTime::fromString(name, "yyyyMMdd-HHmmss");
    EXPECT_TRUE(when >= before && when <= QDateTime::currentDateTime()) << name.toStdString();

    const auto steps = rows("SELECT MemNo, MemData FROM ProgramMemory WHERE MemCase = ? "
                            "ORDER BY MemNo",
                            {name});
    ASSERT_EQ(steps.size(), 120);
    for (int k = 0; k < 120; ++k) {
        EXPECT_EQ(steps[k][0].toInt(), k);
        EXPECT_EQ(steps[k][1].toString(), QString());
    }
    const auto chain = rows("SELECT ProgNo, ProgData FROM ProgramChain WHERE MemCase = ? "
                            "ORDER BY ProgNo",
                            {name});
    ASSERT_EQ(chain.size(), 13);
    for (int j = 0; j < 13; ++j) {
        EXPECT_EQ(chain[j][0].toInt(), j);
        EXPECT_EQ(chain[j][1].toString(), QString("0"));
    }
}

TEST_F(ProgramStorage, OpeningRestoresCellsAndChainThroughTheEditor) {
    FormDOV& w = startOnPage();
    fillEditor();
    const QStringList records = cellRecords();
    const QList<int> chain = chainIndexes();
    const QString name = store();
    EXPECT_EQ(
        rows("SELECT MemData FROM ProgramMemory WHERE MemCase = ? AND MemNo = 26", {name})[0][0]
            .toString(),
        records[26]);

    // Opening does not empty the editor first: a cell the stored program has no row for keeps
    // what it showed. Stored empty cells open empty.
    w.progReset_Click();
    modDOVScreen::MainDatabase->Execute("DELETE FROM ProgramMemory WHERE MemCase = ? AND "
                                        "MemNo = 119",
                                        {name});
    commitRecord(119, "12,10,AUTO,1,1,0.5,1,0.5,1,0.5,1,0.5,60");
    commitRecord(50, "6,1,AUTO,1,1,0.5,1,0.5,1,0.5,1,0.5,61");
    w.progOpenDB->click();
    EXPECT_FALSE(w.FrameDataFileOperate->isHidden());
    EXPECT_TRUE(kxapp::isShown(w.lstProgFile));
    EXPECT_EQ(offered(), QStringList({name}));
    choose(name);
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(w.FrameDataFileOperate->isHidden());
    EXPECT_FALSE(kxapp::isShown(w.lstProgFile));
    EXPECT_TRUE(w.frameMemorySetting->isHidden());

    QStringList expected = records;
    expected[119] = "12,10,AUTO,1,1,0.5,1,0.5,1,0.5,1,0.5,60";
    EXPECT_EQ(cellRecords(), expected);
    EXPECT_EQ(chainIndexes(), chain);
    EXPECT_EQ(w.txtMemSetting[26]->text(), QString("120"));
    EXPECT_EQ(w.txtMemSetting[26]->toolTip(), QString("P3 S7 Run as MANUAL"));
    EXPECT_EQ(kxapp::cellBackColor(w.txtMemSetting[26]), QColor(0, 0, 0));
    EXPECT_EQ(w.txtMemSetting[50]->text(), QString());
    EXPECT_EQ(kxapp::cellBackColor(w.txtMemSetting[50]), QColor(Qt::white));
    EXPECT_FALSE(w.progSend->isEnabled()); // no load connected
}

TEST_F(ProgramStorage, TheChooserOffersEachNameOnceAndDeletesAfterAsking) {
    FormDOV& w = startOnPage();
    // Two stored programs written directly (one fewer row than usual does not matter).
    for (const char* name : {"20240101-080000", "20240315-140509"})
        for (int k = 0; k < 3; ++k)
            modDOVScreen::MainDatabase->Execute(
                "INSERT INTO ProgramMemory (MemCase, MemNo, MemData) VALUES (?, ?, '')", {name, k});
    modDOVScreen::MainDatabase->Execute(
        "INSERT INTO ProgramChain (MemCase, ProgNo, ProgData) VALUES ('20240315-140509', 0, "
        "'0')");

    w.progDelete->click();
    EXPECT_EQ(offered(), QStringList({"20240101-080000", "20240315-140509"}));
    EXPECT_EQ(kxapp::tagOf(w.lstProgFile), QString("DELETE"));
    EXPECT_EQ(kxapp::tagOf(w.cmdOKDataLogFile), QString("PROCROGRAM"));
    EXPECT_EQ(w.lblLogTitle->text(),
              QString("Please Select a Program File and Ready to Delete this File"));
    EXPECT_EQ(w.lstProgFile->palette().color(QPalette::Base), QColor(0xC0, 0xFF, 0xFF));

    // No: nothing is deleted, the chooser closes.
    answerBoxes(kx::vbNo);
    choose("20240315-140509");
    EXPECT_EQ(boxTexts(), QStringList({"Do you want to delete [20240315-140509] Record?"}));
    EXPECT_EQ(boxes()[0].buttons, kx::vbYesNo);
    EXPECT_EQ(rowCount("ProgramMemory", "20240315-140509"), 3);
    EXPECT_TRUE(w.FrameDataFileOperate->isHidden());
    EXPECT_FALSE(kxapp::isShown(w.lstProgFile));

    // Yes: both tables lose the name, and the next offer lacks it.
    answerBoxes(kx::vbYes);
    clearBoxes();
    w.progDelete->click();
    choose("20240315-140509");
    EXPECT_EQ(boxTexts(), QStringList({"Do you want to delete [20240315-140509] Record?",
                                       "Delete Data [20240315-140509]Finished!"}));
    EXPECT_EQ(rowCount("ProgramMemory", "20240315-140509"), 0);
    EXPECT_EQ(rowCount("ProgramChain", "20240315-140509"), 0);
    EXPECT_EQ(rowCount("ProgramMemory", "20240101-080000"), 3);

    // The open offer: its own tag, colour and title. OK with nothing selected only closes.
    clearBoxes();
    w.progOpenDB->click();
    EXPECT_EQ(offered(), QStringList({"20240101-080000"}));
    EXPECT_EQ(kxapp::tagOf(w.lstProgFile), QString("OPEN"));
    EXPECT_EQ(w.lblLogTitle->text(), QString("Please Select a Program File and Open this File"));
    EXPECT_EQ(w.lstProgFile->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0xC0));
    kxapp::setListIndex(w.lstProgFile, -1);
    w.cmdOKDataLogFile->click();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_TRUE(w.FrameDataFileOperate->isHidden());
    EXPECT_EQ(rowCount("ProgramMemory", "20240101-080000"), 3);

    // A second press while the list is shown closes the whole chooser.
    w.progOpenDB->click();
    ASSERT_FALSE(w.FrameDataFileOperate->isHidden());
    w.progDelete->click();
    EXPECT_TRUE(w.FrameDataFileOperate->isHidden());
    EXPECT_FALSE(kxapp::isShown(w.lstProgFile));
}

TEST_F(ProgramStorage, AStoreInTheSameSecondIsRefusedAndDamagedRowsAreReported) {
    FormDOV& w = startOnPage();
    // Names of this second and the next two are taken: the store cannot merge into them.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s)
        modDOVScreen::MainDatabase->Execute(
            "INSERT INTO ProgramMemory (MemCase, MemNo, MemData) VALUES (?, 0, '')",
            {kx::Format(now.addSecs(s), "YYYYMMDD-HHMMSS")});
    const int before = rows("SELECT COUNT(*) FROM ProgramMemory")[0][0].toInt();
    w.progSave->click();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes()[0].text.startsWith("Store Program Setting Failed, caused by: "))
        << boxes()[0].text.toStdString();
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ProgramMemory")[0][0].toInt(), before);

    // A stored program with rows out of range and a step that is no record: the rest opens,
    // the damaged rows are named in one message, their cells stay empty.
    const QString name = "20230101-000000";
    const QVariantList steps[] = {{name, 4, "1,5,AUTO,3,1,0.5,1,0.5,1,0.5,1,0.5,44"},
                                  {name, 5, "broken"},
                                  {name, 130, "1,1,AUTO,3,1,0.5,1,0.5,1,0.5,1,0.5,44"}};
    for (const QVariantList& row : steps)
        modDOVScreen::MainDatabase->Execute(
            "INSERT INTO ProgramMemory (MemCase, MemNo, MemData) VALUES (?, ?, ?)", row);
    const QVariantList chainRows[] = {{name, 0, "7"}, {name, 12, "12"}, {name, 3, "x"}};
    for (const QVariantList& row : chainRows)
        modDOVScreen::MainDatabase->Execute(
            "INSERT INTO ProgramChain (MemCase, ProgNo, ProgData) VALUES (?, ?, ?)", row);
    commitRecord(5, "1,6,SKIP,0,1,0.5,1,0.5,1,0.5,1,0.5,2");
    clearBoxes();
    w.progOpenDB->click();
    choose(name);
    EXPECT_EQ(boxTexts(), QStringList({QString("4 stored setting(s) of [%1] are out of range or "
                                               "damaged and were not opened.")
                                           .arg(name)}));
    EXPECT_EQ(cellRecord(4), QString("1,5,AUTO,3,1,0.5,1,0.5,1,0.5,1,0.5,44"));
    EXPECT_EQ(cellRecord(5), QString());
    EXPECT_EQ(w.txtMemSetting[5]->text(), QString());
    EXPECT_EQ(chainIndexes().first(), 7);
    EXPECT_EQ(chainIndexes().last(), 0);
}

} // namespace
