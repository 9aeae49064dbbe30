// The program editor: the page's reset, the 120 step cells and the step editor.
//
// A step cell's Tag holds the step's MemSettingText; its Text shows the memory number, its
// tool tip "P3 S7 Run as AUTO" and its back colour the run mode. The step editor writes a cell
// only through its OK (cmdMemSetOK_Click), which the stored programs and the image import use
// as well: set the Tag of frameMemorySetting to the cell's index, fill the editor, call OK.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

#include <cmath>

#include "logging/chooser.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"
#include "programs/program_build.h"
#include "programs/program_controls.h"
#include "programs/program_image.h"

namespace {

// Run-mode colours (&HBBGGRR) of a written cell, and those of an empty cell.
constexpr quint32 kAutoColor = 0x800000;
constexpr quint32 kManualColor = 0x0;
constexpr quint32 kSkipColor = 0x80;
constexpr quint32 kWhite = 0xFFFFFF;
constexpr quint32 kBlack = 0x0;

const char* const kRunModes[3] = {"SKIP", "AUTO", "MANUAL"};

// Clears the combo and adds the items; no item is selected and the text is empty (a combo
// selects the first item added to an empty list by itself).
void fillCombo(QComboBox* combo, const QStringList& items) {
    combo->clear();
    combo->addItems(items);
    kxapp::setListIndex(combo, -1);
}

QStringList numbers(int first, int last) {
    QStringList list;
    for (int n = first; n <= last; ++n)
        list << QString::number(n);
    return list;
}

// The sum of the ticked channel boxes, CH1 as bit 0.
int maskOfBoxes(const FormDOV& f) {
    int mask = 0;
    for (int i = 0; i < 8; ++i)
        mask += kx::CheckValue(f.chkShortCH[i]) << i;
    return mask;
}

} // namespace

// ---- the page ---------------------------------------------------------------------------

void FormDOV::InitProgramPage() {
    fillCombo(cmbMemoryProg, numbers(1, 12));
    fillCombo(cmbMemorySequence, numbers(1, 10));
    fillCombo(cmbMemory, numbers(1, 120));
    fillCombo(cmbMemRun, {kRunModes[0], kRunModes[1], kRunModes[2]});

    // The chain editor's lists; an open editor (step or chain) stays open over the reset.
    lstProgramOrder[0]->clear();
    lstProgramOrder[1]->clear();
    for (int n = 1; n <= kxapp::kProgramCount; ++n)
        lstProgramOrder[0]->addItem(kxapp::ProgramText(n));

    for (QComboBox* combo : cmbProgChain) {
        combo->clear();
        combo->addItem(QStringLiteral("OFF"));
        for (int n = 1; n <= kxapp::kProgramCount; ++n)
            combo->addItem(kxapp::ProgramText(n));
        kxapp::setListIndex(combo, 0);
    }
    cmbProgChain[12]->removeItem(0);
    kxapp::setListIndex(cmbProgChain[12], 0);

    ClearMemSettingCells();

    const bool connected = CDOV.isConnected();
    kx::setPicture(progLoad, connected ? QStringLiteral("\\ICON\\SEQOUT.JPG")
                                       : QStringLiteral("\\ICON\\SEQOUTSTOP.JPG"));
    progLoad->setEnabled(connected);
    progSend->setEnabled(false);
    kx::setPicture(progSend, QStringLiteral("\\ICON\\SEQINTOSTOP.JPG"));
}

void FormDOV::ClearMemSettingCells() {
    for (QLineEdit* cell : txtMemSetting) {
        cell->setText(QString());
        kxapp::setTag(cell, QString());
        kxapp::setCellColors(cell, kWhite, kBlack);
    }
}

void FormDOV::progReset_Click() {
    InitProgramPage();
}

// ---- the cells ------------------------------------------------------------------------------

void FormDOV::txtMemSetting_MouseDown(int Index, int /*Button*/, int /*Shift*/, float /*X*/,
                                      float /*Y*/) {
    if (Index < 0 || Index >= kxapp::kStepCells) return;
    const int p = Index / kxapp::kStepCount + 1;
    const int s = Index % kxapp::kStepCount + 1;
    frameMemorySetting->raise();
    kx::moveTwips(frameMemorySetting, 1620, 2000);
    frameMemorySetting->setTitle(QStringLiteral("Program: [%1] Sequence:[%2]").arg(p).arg(s));
    if (txtMemSetting[Index]->text().isEmpty()) {
        kxapp::setComboText(cmbMemoryProg, QString::number(p));
        kxapp::setComboText(cmbMemorySequence, QString::number(s));
    }
    kxapp::setTag(frameMemorySetting, QString::number(Index));
    frameMemorySetting->show();
    ShowMemSetting(kxapp::tagOf(txtMemSetting[Index]));
    frameMemorySetting->raise();
}

// ---- the step editor ------------------------------------------------------------------------

void FormDOV::ShowMemSetting(const QString& s) {
    const QStringList field = kxapp::SplitMemSetting(s);
    if (field.isEmpty()) return;
    try {
        kxapp::setComboText(cmbMemoryProg, field[0]);
        kxapp::setComboText(cmbMemorySequence, field[1]);
        for (int i = 0; i < 3; ++i)
            if (field[2] == QLatin1String(kRunModes[i])) kxapp::setListIndex(cmbMemRun, i);
        txtMemCH->setText(field[3]);
        txtMemCH_KeyPress(13);
        for (int i = 0; i < 4; ++i) {
            kx::SetCheckValue(chkMemSet[i], kx::CInt(field[4 + 2 * i]));
            txtProgMem[i]->setText(field[5 + 2 * i]);
        }
        kxapp::setComboText(cmbMemory, field[12]);
    } catch (const kx::RuntimeError&) {
        kx::MsgBox(QStringLiteral("Error Assign Valut into Memory Setting!"), kx::vbOKOnly);
    }
}

void FormDOV::cmdMemSetOK_Click() {
    if (cmbMemory->currentText().isEmpty()) {
        kx::MsgBox(QStringLiteral("Please Input Value of Memory!"), kx::vbCritical);
        return;
    }
    if (cmbMemoryProg->currentText().isEmpty() || cmbMemorySequence->currentText().isEmpty()) {
        kx::MsgBox(QStringLiteral("Please Input Value of Program and Sequence!"), kx::vbCritical);
        return;
    }
    if (cmbMemRun->currentText().isEmpty() || txtMemCH->text().isEmpty()) {
        kx::MsgBox(QStringLiteral("Please Input Value of Run Mode and Short Channel!"),
                   kx::vbCritical);
        return;
    }
    const int k = int(std::nearbyint(kx::Val(kxapp::tagOf(frameMemorySetting))));
    if (k < 0 || k >= kxapp::kStepCells) return;
    QLineEdit* cell = txtMemSetting[k];
    const QString run = cmbMemRun->currentText();
    cell->setToolTip(QStringLiteral("P%1 S%2 Run as %3")
                         .arg(cmbMemoryProg->currentText(), cmbMemorySequence->currentText(), run));

    QStringList record{cmbMemoryProg->currentText(), cmbMemorySequence->currentText(), run,
                       txtMemCH->text()};
    for (int i = 0; i < 4; ++i)
        record << QString::number(kx::CheckValue(chkMemSet[i])) << txtProgMem[i]->text();
    record << cmbMemory->currentText();
    kxapp::setTag(cell, record.join(QLatin1Char(',')));
    cell->setText(cmbMemory->currentText());

    // A run mode of none of the list's texts keeps the back colour.
    quint32 back = 0;
    bool known = true;
    if (run == QLatin1String("AUTO"))
        back = kAutoColor;
    else if (run == QLatin1String("MANUAL"))
        back = kManualColor;
    else if (run == QLatin1String("SKIP"))
        back = kSkipColor;
    else
        known = false;
    QPalette palette = cell->palette();
    if (known) palette.setColor(QPalette::Base, kxapp::bgrColor(back));
    palette.setColor(QPalette::Text, kxapp::bgrColor(kWhite));
    cell->setPalette(palette);
    QFont font = cell->font();
    font.setPointSizeF(12.0);
    cell->setFont(font);
    cell->setAlignment(Qt::AlignCenter);

    frameMemorySetting->hide();
}

void FormDOV::cmdMemSetCancel_Click() {
    frameMemorySetting->hide();
}

void FormDOV::chkMemSet_Click(int Index) {
    // A grayed box (value 2) leaves the time as it is.
    switch (kx::CheckValue(chkMemSet[Index])) {
    case 0:
        txtProgMem[Index]->setText(QStringLiteral("Off"));
        break;
    case 1:
        txtProgMem[Index]->setText(QStringLiteral("0.01"));
        break;
    default:
        break;
    }
}

void FormDOV::txtProgMem_Change(int Index) {
    // The P/F time (2) is not checked while typed.
    if (Index == 2 || kx::CheckValue(chkMemSet[Index]) != 1) return;
    QLineEdit* box = txtProgMem[Index];
    if (!kx::IsNumeric(box->text())) {
        box->setText(QStringLiteral("0.01"));
        return;
    }
    const double t = kx::CDbl(box->text());
    if (t < 0 || t >= 60) {
        kx::MsgBox(lblMemory[Index]->text() + QStringLiteral(" Value should between ") +
                       lblMemoryLim[Index]->text(),
                   kx::vbCritical);
        box->setText(QStringLiteral("0.01"));
    }
    if (t == 0) kx::SetCheckValue(chkMemSet[Index], 0);
}

void FormDOV::chkShortCH_Click(int /*Index*/) {
    txtMemCH->setText(QString::number(maskOfBoxes(*this)));
}

void FormDOV::txtMemCH_KeyPress(int KeyAscii) {
    if (KeyAscii != 13 || txtMemCH->text().isEmpty()) return;
    // A text that is not a number counts as 0. The value is read once: setting a box changes
    // the text through the boxes' own reaction.
    double m = std::nearbyint(kx::Val(txtMemCH->text()));
    int i = 0;
    for (; m >= 1; ++i) {
        if (i >= int(chkShortCH.size()))
            throw kx::RuntimeError(9, QStringLiteral("Subscript out of range"));
        kx::SetCheckValue(chkShortCH[i], int(std::fmod(m, 2.0)));
        m = std::floor(m / 2);
    }
    for (; i < int(chkShortCH.size()); ++i)
        kx::SetCheckValue(chkShortCH[i], 0);
}

namespace kxapp {

void MaskBoxEnter(FormDOV& f) {
    const QString text = f.txtMemCH->text();
    if (text.isEmpty()) return;
    double m = 0;
    try {
        m = std::nearbyint(kx::Val(text));
    } catch (const kx::RuntimeError&) {
        m = HUGE_VAL; // beyond a double: far above 255
    }
    if (m > 255) {
        // There are eight channel boxes: a mask above 255 is refused, not cut.
        kx::MsgBox(QStringLiteral("Short CH: Value should between 0  -  255"), kx::vbCritical);
        f.txtMemCH->setText(QString::number(maskOfBoxes(f)));
        return;
    }
    f.txtMemCH_KeyPress(13);
}

} // namespace kxapp
