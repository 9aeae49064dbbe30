// The Program page's frames, all hidden at design: the step editor frameMemorySetting
// (5205 x 4035 twips), the chain editor fraProgramOrder (5415 x 5445, "Change Program
// Chain") and the transfer's progress frame frameProgress (5205 x 1335, "Progress ").
// Positions are twips inside each frame.
#include "programs/program_build.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "mainwindow/formdov.h"
#include "platform/forms.h"
#include "programs/program_controls.h"

namespace kxapp {

namespace {

// A frame over the page: opaque, so that the cells under it do not show through.
QGroupBox* makeFrame(QWidget* page, const char* name, const QString& caption, int left, int top,
                     int width, int height) {
    // Auto-fill alone does not hide the frame. It starts hidden, so none of the frames built here
    // cover the grid until code elsewhere shows them.
    auto* frame = new QGroupBox(caption, page);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setAutoFillBackground(true);
    kx::placeTwips(frame, left, top, width, height);
    frame->hide();
    return frame;
}

QLabel* makeLabel(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    // Every label is 285 twips tall. Callers place it 15 twips below the top of the 330-high
    // control beside it, as with "Memory:" at 345 next to its combo at 330.
    kx::placeTwips(label, left, top, width, 285);
    return label;
}

QComboBox* makeCombo(QWidget* parent, const char* name, int left, int top, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    // Each combo gets the same editable setup as the page's chain combos, then a fixed height of
    // 330 twips.
    makeEditableCombo(combo);
    kx::placeTwips(combo, left, top, width, 330);
    return combo;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, int left,
                        int top) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // OK and Cancel buttons share one size of 1335 x 435. Only their position varies.
    kx::placeTwips(button, left, top, 1335, 435);
    return button;
}

QToolButton* makeMoveButton(QWidget* parent, const char* name, QStyle::StandardPixmap picture,
                            int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QApplication::style()->standardIcon(picture));
    // All four move buttons sit in one column at left 1950. It is the gap between the two chain
    // lists, which end at 1845 and start at 2640.
    kx::placeTwips(button, 1950, top, 600, 495);
    return button;
}

// The rows of the four times: label, tick box, time box and limit label.
struct TimeRow {
    // Text of the label before the tick box, stored as Latin-1 and converted when the label is
    // made.
    const char* label;
    // Limit text shown to the right of the time box. It is display only and no check here reads
    // it.
    const char* limit;
    // Top of the row's tick box and time box in twips. Rows are 390 apart.
    int top;
};
// Row order is On, Off, P/F, Short. It sets the meaning of index i in lblMemory, chkMemSet,
// txtProgMem and lblMemoryLim, and in the handlers that receive i.
constexpr TimeRow kTimeRows[4] = {{"On-Timer:", "0.1  -  60", 780},
                                  {"Off-Time:", "0.1  -  60", 1170},
                                  {"P/F-Time:", "0.1  -  119.9", 1560},
                                  {"Short Time:", "0.1  -  60", 1950}};

} // namespace

void BuildStepEditor(FormDOV& f) {
    // The step editor has no caption. It sits at 1620, 2000 in fraProgram, over the middle of the
    // step grid.
    auto* frame = makeFrame(f.fraProgram, "frameMemorySetting", QString(), 1620, 2000, 5205, 4035);
    f.frameMemorySetting = frame;

    makeLabel(frame, QStringLiteral("Memory:"), 120, 345, 960);
    f.cmbMemory = makeCombo(frame, "cmbMemory", 1080, 330, 1095);
    makeLabel(frame, QStringLiteral("Run:"), 2400, 345, 600);
    f.cmbMemRun = makeCombo(frame, "cmbMemRun", 3000, 330, 1455);
    // Program and step: carried in the record, never shown.
    f.cmbMemoryProg = makeCombo(frame, "cmbMemoryProg", 4560, 330, 540);
    f.cmbMemoryProg->hide();
    f.cmbMemorySequence = makeCombo(frame, "cmbMemorySequence", 4560, 690, 540);
    f.cmbMemorySequence->hide();

    // Each row's widgets are built before any handler is connected further down. So
    // setChecked(true) and the initial "0.1" text do not run chkMemSet_Click or txtProgMem_Change.
    for (int i = 0; i < 4; ++i) {
        const TimeRow& row = kTimeRows[i];
        // Only lblMemory indices 0 to 3 are set here. The progress frame fills indices 5 and 6.
        f.lblMemory[i] = makeLabel(frame, QString::fromLatin1(row.label), 120, row.top + 15, 960);
        auto* tick = new QCheckBox(frame);
        tick->setObjectName(QStringLiteral("chkMemSet(%1)").arg(i));
        kx::placeTwips(tick, 1080, row.top, 285, 330);
        tick->setChecked(true);
        f.chkMemSet[i] = tick;
        auto* time = new QLineEdit(QStringLiteral("0.1"), frame);
        time->setObjectName(QStringLiteral("txtProgMem(%1)").arg(i));
        kx::placeTwips(time, 1440, row.top, 1095, 330);
        f.txtProgMem[i] = time;
        f.lblMemoryLim[i] =
            makeLabel(frame, QString::fromLatin1(row.limit), 2640, row.top + 15, 1500);
    }
    // The on time's tick box is stored hidden: the on time is always set.
    f.chkMemSet[0]->hide();

    makeLabel(frame, QStringLiteral("Short CH:"), 120, 2400, 960);
    f.txtMemCH = new QLineEdit(frame);
    f.txtMemCH->setObjectName(QStringLiteral("txtMemCH"));
    kx::placeTwips(f.txtMemCH, 1080, 2385, 1095, 330);
    // The eight channel boxes form two rows of four, 960 twips apart across and 300 down.
    for (int i = 0; i < 8; ++i) {
        auto* box = new QCheckBox(QStringLiteral("CH%1").arg(i + 1), frame);
        box->setObjectName(QStringLiteral("chkShortCH(%1)").arg(i));
        // For i = 5: column 5 % 4 = 1 gives left 1080 + 960 = 2040, and row 5 / 4 = 1 gives top
        // 2790 + 300 = 3090.
        kx::placeTwips(box, 1080 + (i % 4) * 960, 2790 + (i / 4) * 300, 900, 285);
        f.chkShortCH[i] = box;
    }

    f.cmdMemSetOK = makeButton(frame, "cmdMemSetOK", QStringLiteral("OK"), 1080, 3450);
    f.cmdMemSetCancel = makeButton(frame, "cmdMemSetCancel", QStringLiteral("Cancel"), 2760, 3450);

    // Every reaction runs for changes made by code as for the operator's.
    FormDOV* form = &f;
    QObject::connect(f.cmdMemSetOK, &QPushButton::clicked, form, &FormDOV::cmdMemSetOK_Click);
    QObject::connect(f.cmdMemSetCancel, &QPushButton::clicked, form,
                     &FormDOV::cmdMemSetCancel_Click);
    for (int i = 0; i < 4; ++i) {
        // The lambda captures i, so one handler serves all four rows and learns which row changed.
        QObject::connect(f.chkMemSet[i], &QCheckBox::stateChanged, form,
                         [form, i] { form->chkMemSet_Click(i); });
        QObject::connect(f.txtProgMem[i], &QLineEdit::textChanged, form,
                         [form, i] { form->txtProgMem_Change(i); });
    }
    // Channel boxes report by index 0 to 7, while the caption shows CH1 to CH8.
    for (int i = 0; i < 8; ++i)
        QObject::connect(f.chkShortCH[i], &QCheckBox::stateChanged, form,
                         [form, i] { form->chkShortCH_Click(i); });
    // The channel box reacts only to Return, not to each keystroke as the time boxes do.
    QObject::connect(f.txtMemCH, &QLineEdit::returnPressed, form, [form] { MaskBoxEnter(*form); });
}

void BuildChainEditor(FormDOV& f) {
    auto* frame = makeFrame(f.fraProgram, "fraProgramOrder", QStringLiteral("Change Program Chain"),
                            1650, 1350, 5415, 5445);
    f.fraProgramOrder = frame;

    // Index 0 is the left list at 120 and index 1 the right list at 2640, each 1725 x 4200. Single
    // selection gives each click exactly one current item.
    for (int i = 0; i < 2; ++i) {
        auto* list = new QListWidget(frame);
        list->setObjectName(QStringLiteral("lstProgramOrder(%1)").arg(i));
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        kx::placeTwips(list, i == 0 ? 120 : 2640, 360, 1725, 4200);
        f.lstProgramOrder[i] = list;
    }
    // Only list 1 gets a tinted base, which sets it apart from list 0. bgrColor takes the value in
    // its BGR form.
    QPalette chain = f.lstProgramOrder[1]->palette();
    chain.setColor(QPalette::Base, bgrColor(0xC0E0FF));
    f.lstProgramOrder[1]->setPalette(chain);

    f.cmdProgAdd = makeMoveButton(frame, "cmdProgAdd", QStyle::SP_ArrowRight, 960);
    f.cmdProgRemove = makeMoveButton(frame, "cmdProgRemove", QStyle::SP_ArrowLeft, 1560);
    f.cmdProgUp = makeMoveButton(frame, "cmdProgUp", QStyle::SP_ArrowUp, 2520);
    f.cmdProgDown = makeMoveButton(frame, "cmdProgDown", QStyle::SP_ArrowDown, 3120);

    f.chkProgLoop = new QCheckBox(QStringLiteral("Loop"), frame);
    f.chkProgLoop->setObjectName(QStringLiteral("chkProgLoop"));
    kx::placeTwips(f.chkProgLoop, 4440, 360, 900, 285);
    f.txtProgLoopStart = new QLineEdit(frame);
    f.txtProgLoopStart->setObjectName(QStringLiteral("txtProgLoopStart"));
    // Read-only, so the loop start changes only through code.
    f.txtProgLoopStart->setReadOnly(true);
    kx::placeTwips(f.txtProgLoopStart, 4440, 720, 855, 330);

    // OK and Cancel are 1680 twips apart at top 4800, below the lists, which end at 4560.
    f.cmdProgOrderExit = makeButton(frame, "cmdProgOrderExit", QStringLiteral("OK"), 1200, 4800);
    f.cmdProgOrderCancel =
        makeButton(frame, "cmdProgOrderCancel", QStringLiteral("Cancel"), 2880, 4800);

    FormDOV* form = &f;
    QObject::connect(f.cmdProgAdd, &QToolButton::clicked, form, &FormDOV::cmdProgAdd_Click);
    QObject::connect(f.cmdProgRemove, &QToolButton::clicked, form, &FormDOV::cmdProgRemove_Click);
    QObject::connect(f.cmdProgUp, &QToolButton::clicked, form, &FormDOV::cmdProgUp_Click);
    QObject::connect(f.cmdProgDown, &QToolButton::clicked, form, &FormDOV::cmdProgDown_Click);
    QObject::connect(f.cmdProgOrderExit, &QPushButton::clicked, form,
                     &FormDOV::cmdProgOrderExit_Click);
    QObject::connect(f.cmdProgOrderCancel, &QPushButton::clicked, form,
                     &FormDOV::cmdProgOrderCancel_Click);
    QObject::connect(f.chkProgLoop, &QCheckBox::stateChanged, form, &FormDOV::chkProgLoop_Click);
    // A list click reaches lstProgramOrder_Click with the list's index, 0 or 1, captured per list.
    for (int i = 0; i < 2; ++i)
        kx::OnListClick(f.lstProgramOrder[i], form, [form, i] { form->lstProgramOrder_Click(i); });
}

void BuildProgressFrame(FormDOV& f) {
    auto* frame = makeFrame(f.fraProgram, "frameProgress", QStringLiteral("Progress "), 2010, 5520,
                            5205, 1335);
    f.frameProgress = frame;

    // These captions go into lblMemory slots 5 and 6, clear of slots 0 to 3 used by the step
    // editor.
    f.lblMemory[5] = makeLabel(frame, QStringLiteral("Program:"), 120, 330, 1320);
    f.lblMemory[6] = makeLabel(frame, QStringLiteral("Sequence:"), 120, 810, 1320);
    f.pbProg = new QProgressBar(frame);
    f.pbProg->setObjectName(QStringLiteral("pbProg"));
    // The range 0 to 12 matches the grid's 12 programs. A value of 6 fills half the bar.
    f.pbProg->setRange(0, 12);
    f.pbProg->setValue(0);
    kx::placeTwips(f.pbProg, 1560, 300, 3480, 345);
    f.pbSeq = new QProgressBar(frame);
    f.pbSeq->setObjectName(QStringLiteral("pbSeq"));
    // The range 0 to 10 matches the 10 steps of a program.
    f.pbSeq->setRange(0, 10);
    f.pbSeq->setValue(0);
    kx::placeTwips(f.pbSeq, 1560, 780, 3480, 345);
}

} // namespace kxapp
