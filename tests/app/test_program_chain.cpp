// The chain editor: opening it from the chain combos, the list moves, OK writing the links
// back, and the loop-start display.
#include "test_program_fixture.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "platform/forms.h"

namespace {

using progtest::ProgramTest;
using ProgramChain = ProgramTest;

QStringList texts(const QListWidget* list) {
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

QStringList programs(std::initializer_list<int> numbers) {
    QStringList result;
    for (int n : numbers)
        result << QString("P%1").arg(n, 2, 10, QChar('0'));
    return result;
}

// The chain combos for links "a -> b" given as pairs, every other link OFF, and the start.
QList<int> links(std::initializer_list<std::pair<int, int>> pairs, int start) {
    QList<int> indexes(13, 0);
    for (const auto& [from, to] : pairs)
        indexes[from - 1] = to;
    indexes[12] = start - 1;
    return indexes;
}

TEST_F(ProgramChain, OpeningAfterAResetShowsP01Alone) {
    FormDOV& w = startOnPage();
    w.progOrder->click();
    EXPECT_FALSE(w.fraProgramOrder->isHidden());
    EXPECT_EQ(w.fraProgramOrder->title(), QString("Change Program Chain"));
    EXPECT_EQ(w.fraProgramOrder->pos(), kx::twipsRect(1650, 1350, 1, 1).topLeft());
    EXPECT_EQ(texts(w.lstProgramOrder[1]), programs({1}));
    EXPECT_EQ(texts(w.lstProgramOrder[0]), programs({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A chain list of one entry: OK sets that program's link to OFF and nothing else.
    setChain({0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    w.cmdProgOrderExit->click();
    EXPECT_TRUE(w.fraProgramOrder->isHidden());
    EXPECT_EQ(chainIndexes(), QList<int>({0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProgramChain, OpeningWalksTheLinksFromTheStartAndOkWritesThemBack) {
    FormDOV& w = startOnPage();
    const QList<int> chain = links({{3, 5}, {5, 1}, {8, 2}}, 3);
    setChain(chain);
    w.progOrder_Click();
    EXPECT_EQ(texts(w.lstProgramOrder[1]), programs({3, 5, 1}));
    EXPECT_EQ(texts(w.lstProgramOrder[0]), programs({2, 4, 6, 7, 8, 9, 10, 11, 12}));
    w.cmdProgOrderExit_Click();
    EXPECT_EQ(chainIndexes(), chain);

    // P05 moved to the top: P05 -> P03 -> P01 -> OFF; the start combo keeps P03 (OK writes
    // links only), so the editor then lists P03, P01.
    w.progOrder_Click();
    kxapp::setListIndex(w.lstProgramOrder[1], 1);
    w.cmdProgUp->click();
    EXPECT_EQ(texts(w.lstProgramOrder[1]), programs({5, 3, 1}));
    EXPECT_EQ(kxapp::ListIndex(w.lstProgramOrder[1]), 0);
    w.cmdProgOrderExit_Click();
    EXPECT_EQ(chainIndexes(), links({{5, 3}, {3, 1}, {8, 2}}, 3));
    w.progOrder_Click();
    EXPECT_EQ(texts(w.lstProgramOrder[1]), programs({3, 1}));

    // Cancel writes nothing.
    w.cmdProgRemove_Click(); // nothing selected: nothing happens
    kxapp::setListIndex(w.lstProgramOrder[1], 0);
    w.cmdProgRemove_Click();
    w.cmdProgOrderCancel->click();
    EXPECT_TRUE(w.fraProgramOrder->isHidden());
    EXPECT_EQ(chainIndexes(), links({{5, 3}, {3, 1}, {8, 2}}, 3));
}

TEST_F(ProgramChain, MovesKeepTheFreeListInOrderAndReportWhatCannotMove) {
    FormDOV& w = startOnPage();
    w.progOrder_Click();
    QListWidget* free = w.lstProgramOrder[0];
    QListWidget* chain = w.lstProgramOrder[1];
    // Add moves the selected free program to the chain's end and selects the next free one.
    for (int n : {7, 9, 4, 2}) {
        kxapp::setListIndex(free, kxapp::findListItem(free, programs({n})[0]));
        w.cmdProgAdd->click();
    }
    EXPECT_EQ(texts(chain), programs({1, 7, 9, 4, 2}));
    kxapp::setListIndex(free, free->count() - 1);
    w.cmdProgAdd_Click(); // the last one: the new last is selected
    EXPECT_EQ(kxapp::ListIndex(free), free->count() - 1);
    EXPECT_EQ(texts(chain), programs({1, 7, 9, 4, 2, 12}));
    kxapp::setListIndex(free, -1);
    w.cmdProgAdd_Click();
    EXPECT_EQ(chain->count(), 6);

    // Removing P07 while P02, P04, P09 are chained puts it back in ascending order.
    kxapp::setListIndex(chain, 1);
    w.cmdProgRemove->click();
    EXPECT_EQ(texts(free), programs({3, 5, 6, 7, 8, 10, 11}));
    EXPECT_EQ(texts(chain), programs({1, 9, 4, 2, 12}));
    EXPECT_EQ(kxapp::ListIndex(chain), 1); // the entry now at the removed place

    // Up at the top, Down at the bottom, and either without a selection.
    const QString top = "Please choose an item of right side or It is the Top one!";
    const QString last = "Please choose an item of right side or It is the Last one!";
    kxapp::setListIndex(chain, 0);
    w.cmdProgUp->click();
    kxapp::setListIndex(chain, chain->count() - 1);
    w.cmdProgDown->click();
    kxapp::setListIndex(chain, -1);
    w.cmdProgUp->click();
    w.cmdProgDown->click();
    EXPECT_EQ(boxTexts(), QStringList({top, last, top, last}));
    for (const kx::MsgBoxRecord& box : boxes())
        EXPECT_EQ(box.icon, kx::vbInformation);
    kxapp::setListIndex(chain, 0);
    w.cmdProgDown->click();
    EXPECT_EQ(texts(chain), programs({9, 1, 4, 2, 12}));

    // OK writes the links of the chain list; other links and the start stay.
    setChain(links({{6, 8}}, 5));
    w.cmdProgOrderExit_Click();
    EXPECT_EQ(chainIndexes(), links({{9, 1}, {1, 4}, {4, 2}, {2, 12}, {6, 8}}, 5));

    // An empty chain list writes nothing and closes the editor.
    w.progOrder_Click();
    w.chkProgLoop->setChecked(true);
    while (chain->count() > 0) {
        kxapp::setListIndex(chain, 0);
        w.cmdProgRemove_Click();
    }
    EXPECT_FALSE(w.chkProgLoop->isChecked()); // cleared with the last entry
    EXPECT_EQ(free->count(), 12);
    w.cmdProgOrderExit_Click();
    EXPECT_TRUE(w.fraProgramOrder->isHidden());
    EXPECT_EQ(chainIndexes(), links({{9, 1}, {1, 4}, {4, 2}, {2, 12}, {6, 8}}, 5));
}

TEST_F(ProgramChain, LinksThatComeBackListEachProgramOnce) {
    FormDOV& w = startOnPage();
    setChain(links({{1, 2}, {2, 1}}, 1));
    w.progOrder_Click();
    EXPECT_EQ(texts(w.lstProgramOrder[1]), programs({1, 2}));
    EXPECT_EQ(w.lstProgramOrder[0]->count(), 10);
    // A chain through all twelve programs lists twelve.
    QList<int> all(13, 0);
    for (int p = 1; p < 12; ++p)
        all[p - 1] = p + 1;
    setChain(all);
    w.progOrder_Click();
    EXPECT_EQ(texts(w.lstProgramOrder[1]), programs({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A start combo holding a typed text of no program leaves the chain list empty.
    w.cmbProgChain[12]->setEditText("P99");
    w.progOrder_Click();
    EXPECT_EQ(w.lstProgramOrder[1]->count(), 0);
    EXPECT_EQ(w.lstProgramOrder[0]->count(), 12);
}

TEST_F(ProgramChain, LoopShowsTheSelectedChainEntry) {
    FormDOV& w = startOnPage();
    setChain(links({{3, 5}, {5, 1}}, 3));
    w.progOrder_Click();
    kxapp::setListIndex(w.lstProgramOrder[1], 1);
    w.chkProgLoop->click();
    EXPECT_EQ(w.txtProgLoopStart->text(), QString("P05"));
    EXPECT_EQ(kxapp::tagOf(w.txtProgLoopStart), QString("2"));
    // The operator's click and arrow keys in the chain list move the loop start with them.
    kxtest::clickListItem(w.lstProgramOrder[1], 2);
    EXPECT_EQ(w.txtProgLoopStart->text(), QString("P01"));
    EXPECT_EQ(kxapp::tagOf(w.txtProgLoopStart), QString("3"));
    QTest::keyClick(w.lstProgramOrder[1], Qt::Key_Up);
    EXPECT_EQ(w.txtProgLoopStart->text(), QString("P05"));
    kxapp::setListIndex(w.lstProgramOrder[1], 0);
    EXPECT_EQ(w.txtProgLoopStart->text(), QString("P03"));
    EXPECT_EQ(kxapp::tagOf(w.txtProgLoopStart), QString("1"));
    w.chkProgLoop->click();
    EXPECT_EQ(w.txtProgLoopStart->text(), QString());
    EXPECT_EQ(kxapp::tagOf(w.txtProgLoopStart), QString());
    // Nothing of it reaches the combos.
    w.cmdProgOrderExit_Click();
    EXPECT_EQ(chainIndexes(), links({{3, 5}, {5, 1}}, 3));
}

} // namespace
