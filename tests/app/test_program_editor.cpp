// The program editor: the page's reset, opening the step editor on a cell, its OK with the
// record, tool tip and colours it writes, its validation messages, the reactions of the time
// boxes and the channel mask, and records that the editor cannot take.
#include "test_program_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "platform/forms.h"
#include "platform/pictures.h"

namespace {

using apptest::comboItems;
using apptest::iconFile;
using apptest::pictureOf;

using progtest::ProgramTest;
using ProgramEditor = ProgramTest;

QStringList numbers(int first, int last) {
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

QStringList programTexts(bool withOff) {
    QStringList list;
    if (withOff) list << "OFF";
    for (int n = 1; n <= 12; ++n)
        list << QString("P%1").arg(n, 2, 10, QChar('0'));
    return list;
}

int mask(const FormDOV& w) {
    int m = 0;
    for (int i = 0; i < 8; ++i)
        if (w.chkShortCH[i]->isChecked()) m |= 1 << i;
    return m;
}

void press(QWidget* cell, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(cell, button, Qt::NoModifier, QPoint(3, 3));
    QTest::mouseRelease(cell, button, Qt::NoModifier, QPoint(3, 3));
}

// Types over the box's whole text, key by key.
void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

const QString kExample = "3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off,17";

// ---- the page and its reset -----------------------------------------------------------------

TEST_F(ProgramEditor, ThePageResetsItsListsChainCellsAndButtons) {
    FormDOV& w = startOnPage();
    EXPECT_FALSE(w.fraProgram->isHidden());
    EXPECT_EQ(comboItems(w.cmbMemoryProg), numbers(1, 12));
    EXPECT_EQ(comboItems(w.cmbMemorySequence), numbers(1, 10));
    EXPECT_EQ(comboItems(w.cmbMemory), numbers(1, 120));
    EXPECT_EQ(comboItems(w.cmbMemRun), QStringList({"SKIP", "AUTO", "MANUAL"}));
    for (QComboBox* c : {w.cmbMemory, w.cmbMemRun, w.cmbMemoryProg, w.cmbMemorySequence}) {
        EXPECT_EQ(c->currentText(), QString()) << c->objectName().toStdString();
        EXPECT_EQ(kxapp::ListIndex(c), -1);
    }
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(comboItems(w.cmbProgChain[j]), programTexts(true)) << j;
    EXPECT_EQ(comboItems(w.cmbProgChain[12]), programTexts(false));
    EXPECT_EQ(chainIndexes(), QList<int>(13, 0));
    EXPECT_EQ(w.cmbProgChain[0]->currentText(), QString("OFF"));
    EXPECT_EQ(w.cmbProgChain[12]->currentText(), QString("P01"));
    EXPECT_EQ(w.lstProgramOrder[0]->count(), 12);
    EXPECT_EQ(w.lstProgramOrder[1]->count(), 0);

    for (int k : {0, 57, 119}) {
        QLineEdit* cell = w.txtMemSetting[k];
        EXPECT_EQ(cell->text(), QString());
        EXPECT_EQ(cellRecord(k), QString());
        EXPECT_EQ(kxapp::cellBackColor(cell), QColor(Qt::white));
        EXPECT_EQ(kxapp::cellForeColor(cell), QColor(Qt::black));
    }
    EXPECT_EQ(w.txtMemSetting[0]->geometry(), kx::twipsRect(900, 1140, 525, 375));
    EXPECT_EQ(w.txtMemSetting[119]->geometry(), kx::twipsRect(7050, 6510, 525, 375));
    EXPECT_EQ(w.cmbProgChain[11]->geometry().topLeft(), kx::twipsRect(7800, 6510, 1, 1).topLeft());

    // No load: the fetch is unusable; the transfer waits for an import.
    EXPECT_FALSE(w.progLoad->isEnabled());
    EXPECT_EQ(pictureOf(w.progLoad), iconFile("\\ICON\\SEQOUTSTOP.JPG"));
    EXPECT_FALSE(w.progSend->isEnabled());
    EXPECT_EQ(pictureOf(w.progSend), iconFile("\\ICON\\SEQINTOSTOP.JPG"));
    const struct {
        QToolButton* button;
        const char* tip;
    } tips[] = {{w.progReset, "Clear All of Program Setting"},
                {w.progLoad, "Import Porgram from DOV"},
                {w.progSend, "Transfer Program to DOV"},
                {w.progOpen, "Open Program from File"},
                {w.progOpenDB, "Open Program from Hisstory"},
                {w.progDelete, "Delete Program File"},
                {w.progSave, "Save Program File"}};
    for (const auto& t : tips)
        EXPECT_EQ(t.button->toolTip(), QString(t.tip));

    // Every visit of the page, and the reset button, empty the grid and the chain again; an
    // open step editor stays open over the reset.
    commitRecord(5, kExample);
    setChain({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2});
    press(w.txtMemSetting[8]);
    w.PageProgram_Click();
    EXPECT_EQ(cellRecords(), QStringList(120, QString()));
    EXPECT_EQ(chainIndexes(), QList<int>(13, 0));
    EXPECT_FALSE(w.frameMemorySetting->isHidden());
    commitRecord(5, kExample);
    w.progReset->click();
    EXPECT_EQ(cellRecord(5), QString());
    EXPECT_EQ(w.txtMemSetting[5]->text(), QString());
}

// ---- opening the editor ---------------------------------------------------------------------

TEST_F(ProgramEditor, AMousePressOnACellOpensTheEditorOnIt) {
    FormDOV& w = startOnPage();
    const struct {
        int k;
        const char* caption;
        const char* program;
        const char* step;
    } cases[] = {{0, "Program: [1] Sequence:[1]", "1", "1"},
                 {36, "Program: [4] Sequence:[7]", "4", "7"},
                 {119, "Program: [12] Sequence:[10]", "12", "10"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        press(w.txtMemSetting[c.k], c.k == 36 ? Qt::MiddleButton : Qt::LeftButton);
        EXPECT_FALSE(w.frameMemorySetting->isHidden());
        EXPECT_EQ(w.frameMemorySetting->title(), QString(c.caption));
        EXPECT_EQ(kxapp::tagOf(w.frameMemorySetting), QString::number(c.k));
        EXPECT_EQ(w.frameMemorySetting->pos(), kx::twipsRect(1620, 2000, 1, 1).topLeft());
        EXPECT_EQ(w.cmbMemoryProg->currentText(), QString(c.program));
        EXPECT_EQ(w.cmbMemorySequence->currentText(), QString(c.step));
    }

    // A written cell shows its record; Cancel writes nothing.
    commitRecord(36, kExample);
    press(w.txtMemSetting[36]);
    EXPECT_EQ(w.cmbMemory->currentText(), QString("17"));
    EXPECT_EQ(w.cmbMemoryProg->currentText(), QString("3")); // the record's, not the cell's
    w.cmbMemory->setEditText("99");
    w.cmdMemSetCancel->click();
    EXPECT_TRUE(w.frameMemorySetting->isHidden());
    EXPECT_EQ(cellRecord(36), kExample);
}

// ---- OK -------------------------------------------------------------------------------------

TEST_F(ProgramEditor, OkWritesTheRecordToolTipAndColoursOfTheCell) {
    FormDOV& w = startOnPage();
    // The example record loaded into cell 0 goes through every editor control and
    // comes back unchanged; the record's program and step stay, though the cell is P1 S1.
    press(w.txtMemSetting[0]);
    w.ShowMemSetting(kExample);
    EXPECT_EQ(mask(w), 5);
    EXPECT_FALSE(w.chkMemSet[3]->isChecked());
    w.cmdMemSetOK->click();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(w.frameMemorySetting->isHidden());
    QLineEdit* cell = w.txtMemSetting[0];
    EXPECT_EQ(cellRecord(0), kExample);
    EXPECT_EQ(cell->text(), QString("17"));
    EXPECT_EQ(cell->toolTip(), QString("P3 S7 Run as AUTO"));
    EXPECT_EQ(kxapp::cellBackColor(cell), QColor(0, 0, 0x80));
    EXPECT_EQ(kxapp::cellForeColor(cell), QColor(Qt::white));
    EXPECT_EQ(cell->font().pointSizeF(), 12.0);
    EXPECT_EQ(cell->alignment(), Qt::AlignCenter);

    // Each run mode's colour; a typed mode of no list text is stored as typed and leaves the
    // back colour as it was while the text turns white.
    const struct {
        const char* mode;
        QColor back;
    } modes[] = {
        {"MANUAL", QColor(0, 0, 0)}, {"SKIP", QColor(0x80, 0, 0)}, {"Auto", QColor(Qt::white)}};
    int k = 50;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        press(w.txtMemSetting[k]);
        w.cmbMemRun->setEditText(m.mode);
        w.cmbMemory->setEditText("120");
        w.cmdMemSetOK->click();
        const int step = k - 49;
        EXPECT_EQ(cellRecord(k),
                  QString("6,%1,%2,5,1,0.01,1,2.5,1,10,0,Off,120").arg(step).arg(m.mode));
        EXPECT_EQ(w.txtMemSetting[k]->toolTip(), QString("P6 S%1 Run as %2").arg(step).arg(m.mode));
        EXPECT_EQ(kxapp::cellBackColor(w.txtMemSetting[k]), m.back);
        EXPECT_EQ(kxapp::cellForeColor(w.txtMemSetting[k]), QColor(Qt::white));
        ++k;
    }
    // Text typed into a cell changes only what it shows.
    QTest::keyClicks(w.txtMemSetting[50], "9");
    EXPECT_EQ(cellRecord(50), QString("6,1,MANUAL,5,1,0.01,1,2.5,1,10,0,Off,120"));
}

TEST_F(ProgramEditor, OkRefusesAStepWithoutMemoryProgramRunModeOrMask) {
    FormDOV& w = startOnPage();
    const QString memory = "Please Input Value of Memory!";
    const QString programStep = "Please Input Value of Program and Sequence!";
    const QString runMask = "Please Input Value of Run Mode and Short Channel!";
    struct Case {
        const char* name;
        void (*fill)(FormDOV&);
        QString message;
    } cases[] = {
        {"nothing chosen", [](FormDOV&) {}, memory},
        // The click filled program and step; the run mode and mask are still empty.
        {"only a memory", [](FormDOV& f) { f.cmbMemory->setEditText("7"); }, runMask},
        {"memory and run mode, no mask",
         [](FormDOV& f) {
             f.cmbMemory->setEditText("7");
             kxapp::setListIndex(f.cmbMemRun, 1);
         },
         runMask},
        {"no program",
         [](FormDOV& f) {
             f.cmbMemory->setEditText("7");
             f.cmbMemoryProg->setEditText("");
         },
         programStep},
        {"no step",
         [](FormDOV& f) {
             f.cmbMemory->setEditText("7");
             f.cmbMemorySequence->setEditText("");
         },
         programStep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.InitProgramPage();
        w.txtMemCH->clear();
        press(w.txtMemSetting[12]);
        c.fill(w);
        clearBoxes();
        w.cmdMemSetOK->click();
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_EQ(boxes()[0].text, c.message);
        EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
        EXPECT_FALSE(w.frameMemorySetting->isHidden()); // the editor stays open
        EXPECT_EQ(cellRecord(12), QString());
    }

    // A run mode and a mask ticked in a channel box complete the step.
    w.cmbMemorySequence->setEditText("3");
    kxapp::setListIndex(w.cmbMemRun, 1);
    w.chkShortCH[1]->click();
    clearBoxes();
    w.cmdMemSetOK->click();
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(cellRecord(12), QString("2,3,AUTO,2,1,0.1,1,0.1,1,0.1,1,0.1,7"));
}

// ---- the editor's reactions -------------------------------------------------------------------

TEST_F(ProgramEditor, TheMaskBoxAndTheChannelBoxesFollowEachOther) {
    FormDOV& w = startOnPage();
    press(w.txtMemSetting[0]);
    // Typing 5 and Enter ticks CH1 and CH3 and clears the others.
    for (int i : {1, 4, 7})
        w.chkShortCH[i]->setChecked(true);
    typeInto(w.txtMemCH, "5");
    QTest::keyClick(w.txtMemCH, Qt::Key_Return);
    EXPECT_EQ(mask(w), 5);
    EXPECT_EQ(w.txtMemCH->text(), QString("5"));
    // Ticking CH8 alone puts 128 in the box.
    w.txtMemCH->setText("0");
    w.txtMemCH_KeyPress(13);
    EXPECT_EQ(mask(w), 0);
    w.chkShortCH[7]->click();
    EXPECT_EQ(w.txtMemCH->text(), QString("128"));

    // 0, a negative number and a text that is not a number clear every box; other keys and
    // an empty box change nothing.
    for (const char* text : {"0", "-3", "abc"}) {
        w.txtMemCH_KeyPress(13);
        w.chkShortCH[2]->setChecked(true);
        w.txtMemCH->setText(text);
        w.txtMemCH_KeyPress(13);
        EXPECT_EQ(mask(w), 0) << text;
    }
    w.chkShortCH[2]->setChecked(true);
    w.txtMemCH->setText("255");
    w.txtMemCH_KeyPress(65);
    EXPECT_EQ(mask(w), 4);
    w.txtMemCH->clear();
    w.txtMemCH_KeyPress(13);
    EXPECT_EQ(mask(w), 4);

    // A typed mask above 255 is refused: there are eight channel boxes.
    clearBoxes();
    typeInto(w.txtMemCH, "300");
    QTest::keyClick(w.txtMemCH, Qt::Key_Return);
    EXPECT_EQ(boxTexts(), QStringList({"Short CH: Value should between 0  -  255"}));
    EXPECT_EQ(mask(w), 4);
    EXPECT_EQ(w.txtMemCH->text(), QString("4"));
}

TEST_F(ProgramEditor, TimeBoxesCheckOnOffAndShortTimesAndFollowTheirTicks) {
    FormDOV& w = startOnPage();
    press(w.txtMemSetting[0]);
    // Off time (1): 60 and a negative number are refused; 0 clears the tick.
    typeInto(w.txtProgMem[1], "60");
    EXPECT_EQ(boxTexts(), QStringList({"Off-Time: Value should between 0.1  -  60"}));
    EXPECT_EQ(boxes()[0].icon, kx::vbCritical);
    EXPECT_EQ(w.txtProgMem[1]->text(), QString("0.01"));
    typeInto(w.txtProgMem[1], "59.9");
    EXPECT_EQ(w.txtProgMem[1]->text(), QString("59.9"));
    clearBoxes();
    w.txtProgMem[3]->setText("-1");
    EXPECT_EQ(boxTexts(), QStringList({"Short Time: Value should between 0.1  -  60"}));
    EXPECT_EQ(w.txtProgMem[3]->text(), QString("0.01"));
    w.txtProgMem[1]->setText("0");
    EXPECT_FALSE(w.chkMemSet[1]->isChecked());
    EXPECT_EQ(w.txtProgMem[1]->text(), QString("Off"));
    // Unticked, nothing is checked; ticking puts 0.01 in, clearing "Off".
    clearBoxes();
    w.txtProgMem[1]->setText("75");
    EXPECT_TRUE(boxes().isEmpty());
    w.chkMemSet[1]->click();
    EXPECT_EQ(w.txtProgMem[1]->text(), QString("0.01"));
    w.chkMemSet[3]->click();
    EXPECT_EQ(w.txtProgMem[3]->text(), QString("Off"));
    // A text that is not a number becomes 0.01 while ticked (the on time's box is hidden).
    EXPECT_TRUE(w.chkMemSet[0]->isHidden());
    w.txtProgMem[0]->setText("abc");
    EXPECT_EQ(w.txtProgMem[0]->text(), QString("0.01"));
    // The P/F time takes any text, also beyond 119.9.
    for (const char* text : {"500", "abc", "-2"}) {
        w.txtProgMem[2]->setText(text);
        EXPECT_EQ(w.txtProgMem[2]->text(), QString(text));
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(w.lblMemory[2]->text(), QString("P/F-Time:"));
    EXPECT_EQ(w.lblMemoryLim[2]->text(), QString("0.1  -  119.9"));
}

// ---- records the editor cannot take -----------------------------------------------------------

TEST_F(ProgramEditor, MalformedRecordsChangeNothingAndBadValuesAreReported) {
    FormDOV& w = startOnPage();
    press(w.txtMemSetting[0]);
    w.ShowMemSetting(kExample);
    const auto editorState = [&] {
        QStringList state{w.cmbMemoryProg->currentText(), w.cmbMemorySequence->currentText(),
                          w.cmbMemRun->currentText(), w.txtMemCH->text(),
                          w.cmbMemory->currentText()};
        for (int i = 0; i < 4; ++i)
            state << QString::number(kx::CheckValue(w.chkMemSet[i])) << w.txtProgMem[i]->text();
        return state;
    };
    const QStringList before = editorState();
    for (const char* record : {"", "3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off",
                               "3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off,17,9", "garbage"}) {
        w.ShowMemSetting(record);
        EXPECT_EQ(editorState(), before) << record;
    }
    EXPECT_TRUE(boxes().isEmpty());

    // A mask that needs a ninth box, or a tick value outside 0 to 2, ends the assignment with
    // a message; what was assigned before stays.
    const struct {
        const char* record;
        const char* program;
    } bad[] = {{"4,1,SKIP,300,1,0.5,1,0.5,1,0.5,1,0.5,9", "4"},
               {"5,2,MANUAL,3,1,0.5,3,0.5,1,0.5,1,0.5,9", "5"},
               {"6,2,MANUAL,3,x,0.5,1,0.5,1,0.5,1,0.5,9", "6"}};
    for (const auto& b : bad) {
        clearBoxes();
        w.ShowMemSetting(b.record);
        EXPECT_EQ(boxTexts(), QStringList({"Error Assign Valut into Memory Setting!"})) << b.record;
        EXPECT_EQ(boxes()[0].buttons, kx::vbOKOnly);
        EXPECT_EQ(w.cmbMemoryProg->currentText(), QString(b.program));
        EXPECT_EQ(w.cmbMemory->currentText(), QString("17")); // not reached
    }

    // A grayed tick (2) is taken and written back as it is.
    clearBoxes();
    commitRecord(9, "1,10,SKIP,0,1,0.5,2,1.5,1,0.5,0,Off,3");
    EXPECT_TRUE(boxes().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(cellRecord(9), QString("1,10,SKIP,0,1,0.5,2,1.5,1,0.5,0,Off,3"));
}

} // namespace
