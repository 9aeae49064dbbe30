// The chain editor: shows the program chain of the chain combos as an ordered list, lets the
// operator compose it from the free programs, and on OK writes the order back as links.
//
// The combos hold the chain: cmbProgChain(p - 1) the program after program p (index 0 "OFF",
// n program n), cmbProgChain(12) the start program (index n - 1 program n). The editor's
// lists hold the texts "P01".."P12": lstProgramOrder(0) the free programs in ascending
// order, lstProgramOrder(1) the chain in running order.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

#include "logging/chooser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "programs/program_controls.h"
#include "programs/program_image.h"

namespace {

// Moves the selected entry of the chain list by `step` places and keeps it selected.
void moveChainEntry(QListWidget* chain, int from, int step) {
    QListWidgetItem* item = chain->takeItem(from);
    chain->insertItem(from + step, item);
    kxapp::setListIndex(chain, from + step);
}

// After removing row `removed` of a list: select the row now there, or the last one.
void selectAfterRemoval(QListWidget* list, int removed) {
    kxapp::setListIndex(list, std::min(removed, list->count() - 1));
}

} // namespace

void FormDOV::progOrder_Click() {
    QListWidget* free = lstProgramOrder[0];
    QListWidget* chain = lstProgramOrder[1];
    fraProgramOrder->raise();
    kx::moveTwips(fraProgramOrder, 1650, 1350);
    fraProgramOrder->show();

    free->clear();
    chain->clear();
    for (int n = 1; n <= kxapp::kProgramCount; ++n)
        free->addItem(kxapp::ProgramText(n));

    // The start program, then its successors up to the first "OFF", at most 12 entries. The
    // walk ends early at a link that names no program or one already in the chain (links
    // that come back to a program): the list shows each program once.
    const QString start = cmbProgChain[12]->currentText();
    const int startRow = kxapp::findListItem(free, start);
    if (startRow < 0) return;
    kxapp::setListIndex(free, startRow);
    cmdProgAdd_Click();
    int n = kxapp::ProgramNumberOf(start);
    if (n < 1 || n > kxapp::kProgramCount) n = 1;
    for (int count = 1; count < kxapp::kProgramCount; ++count) {
        const QString next = cmbProgChain[n - 1]->currentText();
        if (next == QLatin1String("OFF")) break;
        const int row = kxapp::findListItem(free, next);
        if (row < 0) break;
        kxapp::setListIndex(free, row);
        cmdProgAdd_Click();
        n = kxapp::ProgramNumberOf(next);
        if (n < 1 || n > kxapp::kProgramCount) break;
    }
}

void FormDOV::cmdProgAdd_Click() {
    QListWidget* free = lstProgramOrder[0];
    const int row = kxapp::ListIndex(free);
    if (row < 0) return;
    lstProgramOrder[1]->addItem(free->item(row)->text());
    delete free->takeItem(row);
    selectAfterRemoval(free, row);
}

void FormDOV::cmdProgRemove_Click() {
    QListWidget* free = lstProgramOrder[0];
    QListWidget* chain = lstProgramOrder[1];
    const int row = kxapp::ListIndex(chain);
    if (row < 0) return;
    const QString entry = chain->item(row)->text();
    const int number = kxapp::ProgramNumberOf(entry);
    int at = 0;
    while (at < free->count() && kxapp::ProgramNumberOf(free->item(at)->text()) < number)
        ++at;
    free->insertItem(at, entry);
    delete chain->takeItem(row);
    selectAfterRemoval(chain, row);
    if (chain->count() == 0) chkProgLoop->setChecked(false);
}

void FormDOV::cmdProgUp_Click() {
    QListWidget* chain = lstProgramOrder[1];
    const int row = kxapp::ListIndex(chain);
    if (row < 1) {
        kx::MsgBox(QStringLiteral("Please choose an item of right side or It is the Top one!"),
                   kx::vbInformation);
        return;
    }
    moveChainEntry(chain, row, -1);
}

void FormDOV::cmdProgDown_Click() {
    QListWidget* chain = lstProgramOrder[1];
    const int row = kxapp::ListIndex(chain);
    if (row < 0 || row >= chain->count() - 1) {
        kx::MsgBox(QStringLiteral("Please choose an item of right side or It is the Last one!"),
                   kx::vbInformation);
        return;
    }
    moveChainEntry(chain, row, +1);
}

void FormDOV::cmdProgOrderExit_Click() {
    QListWidget* chain = lstProgramOrder[1];
    const int m = chain->count();
    // An empty chain list writes nothing: there is no last program to end the chain with.
    if (m > 0) {
        auto number = [chain](int i) { return kxapp::ProgramNumberOf(chain->item(i)->text()); };
        for (int i = 1; i < m; ++i)
            kxapp::setListIndex(cmbProgChain[number(i - 1) - 1], number(i));
        kxapp::setListIndex(cmbProgChain[number(m - 1) - 1], 0);
    }
    fraProgramOrder->hide();
}

void FormDOV::cmdProgOrderCancel_Click() {
    fraProgramOrder->hide();
}

namespace {

// Shows the chain list's selected entry as the loop start (text, and its position from 1
// as the Tag).
void showLoopStart(FormDOV& f) {
    QListWidget* chain = f.lstProgramOrder[1];
    const int row = kxapp::ListIndex(chain);
    if (row < 0) return;
    f.txtProgLoopStart->setText(chain->item(row)->text());
    kxapp::setTag(f.txtProgLoopStart, QString::number(row + 1));
}

} // namespace

void FormDOV::chkProgLoop_Click() {
    if (chkProgLoop->isChecked()) {
        showLoopStart(*this);
    } else {
        txtProgLoopStart->clear();
        kxapp::setTag(txtProgLoopStart, QString());
    }
}

void FormDOV::lstProgramOrder_Click(int /*Index*/) {
    if (chkProgLoop->isChecked()) showLoopStart(*this);
}
