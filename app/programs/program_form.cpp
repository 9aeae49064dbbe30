// The Program page's controls inside fraProgram (9165 x 7905 twips): the grid of 120 step
// cells (12 programs of 10 steps) with its row and column labels, the chain combos at the
// right end of each row and the start combo above them, the legend of the run modes and the
// row of picture buttons along the bottom. The step editor, the chain editor and the
// progress frame are built in program_frames.cpp. Positions are twips inside the frame.
#include "mainwindow/formdov.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "logging/chooser.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "programs/program_build.h"
#include "programs/program_controls.h"
#include "programs/program_image.h"

namespace {

// The grid: one row a program, one column a step; each cell 525 x 375.
constexpr int kColumnLeft[kxapp::kStepCount] = {900,  1590, 2280, 2940, 3630,
                                                4290, 4980, 5640, 6360, 7050};
constexpr int kRowTop[kxapp::kProgramCount] = {1140, 1590, 2130, 2580, 3090, 3570,
                                               4110, 4620, 5100, 5580, 6060, 6510};
constexpr int kCellWidth = 525;
constexpr int kCellHeight = 375;

// The picture buttons along the bottom, 855 x 735.
constexpr int kButtonWidth = 855;
constexpr int kButtonHeight = 735;

QToolButton* makePictureButton(QWidget* parent, const char* name, const QString& toolTip, int left,
                               int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    button->setIconSize(QSize(40, 36));
    kx::placeTwips(button, left, top, kButtonWidth, kButtonHeight);
    return button;
}

QIcon standardPicture(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
}

// A caption-only picture button of the grid's row and column labels.
QToolButton* makeCaption(QWidget* parent, const QString& caption, int left, int top, int width,
                         int height) {
    auto* label = new QToolButton(parent);
    label->setText(caption);
    label->setFocusPolicy(Qt::NoFocus);
    kx::placeTwips(label, left, top, width, height);
    return label;
}

QLabel* makeLegend(QWidget* parent, const QString& text, quint32 bgr, int top) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kxapp::bgrColor(bgr));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    kx::placeTwips(label, 240, top, 1080, 225);
    return label;
}

} // namespace

void FormDOV::setupProgramPage() {
    QGroupBox* page = fraProgram;

    // ---- the grid -----------------------------------------------------------------------
    auto* programCaption = new QLabel(QStringLiteral("Program"), page);
    programCaption->setGeometry(kx::twipsRect(120, 540, 720, 255));
    auto* sequenceCaption = new QLabel(QStringLiteral("Sequence"), page);
    sequenceCaption->setGeometry(kx::twipsRect(900, 540, 1200, 255));
    for (int s = 0; s < kxapp::kStepCount; ++s)
        makeCaption(page, QStringLiteral("S%1").arg(s + 1), kColumnLeft[s], 780, kCellWidth, 330);
    for (int p = 0; p < kxapp::kProgramCount; ++p)
        makeCaption(page, QStringLiteral("P%1").arg(p + 1), 120, kRowTop[p], 720, kCellHeight);

    auto* cellMouse = new kxapp::MouseDownHook(this, [this](int index, int button) {
        txtMemSetting_MouseDown(index, button, 0, 0.0f, 0.0f);
    });
    for (int k = 0; k < kxapp::kStepCells; ++k) {
        auto* cell = new QLineEdit(page);
        cell->setObjectName(QStringLiteral("txtMemSetting(%1)").arg(k));
        kx::placeTwips(cell, kColumnLeft[k % kxapp::kStepCount], kRowTop[k / kxapp::kStepCount],
                       kCellWidth, kCellHeight);
        cellMouse->watch(cell, k);
        txtMemSetting[k] = cell;
    }

    // ---- the chain combos ----------------------------------------------------------------
    for (int j = 0; j < 13; ++j) {
        auto* combo = new QComboBox(page);
        combo->setObjectName(QStringLiteral("cmbProgChain(%1)").arg(j));
        kxapp::makeEditableCombo(combo);
        if (j < kxapp::kProgramCount)
            kx::placeTwips(combo, 7800, kRowTop[j], 885, 360);
        else
            kx::placeTwips(combo, 8280, 660, 855, 360);
        cmbProgChain[j] = combo;
    }
    auto* startLabel = new QLabel(QStringLiteral("Start:"), page);
    startLabel->setGeometry(kx::twipsRect(7740, 700, 540, 255));
    progOrder = new QPushButton(QStringLiteral("Program Chain"), page);
    progOrder->setObjectName(QStringLiteral("progOrder"));
    kx::placeTwips(progOrder, 7680, 240, 1455, 375);

    // ---- the legend ------------------------------------------------------------------------
    makeLegend(page, QStringLiteral("SKIP"), 0x80, 7020);
    makeLegend(page, QStringLiteral("MANUAL"), 0x0, 7275);
    makeLegend(page, QStringLiteral("AUTO"), 0x800000, 7530);

    // ---- the buttons -----------------------------------------------------------------------
    progReset = makePictureButton(page, "progReset", QStringLiteral("Clear All of Program Setting"),
                                  2190, 6990);
    progReset->setIcon(standardPicture(QStyle::SP_DialogResetButton));
    progLoad =
        makePictureButton(page, "progLoad", QStringLiteral("Import Porgram from DOV"), 3210, 6990);
    progSend =
        makePictureButton(page, "progSend", QStringLiteral("Transfer Program to DOV"), 4140, 6990);
    progOpen =
        makePictureButton(page, "progOpen", QStringLiteral("Open Program from File"), 5070, 6990);
    progOpen->setIcon(standardPicture(QStyle::SP_DialogOpenButton));
    progOpenDB = makePictureButton(page, "progOpenDB", QStringLiteral("Open Program from Hisstory"),
                                   6240, 7020);
    progOpenDB->setIcon(standardPicture(QStyle::SP_FileDialogDetailedView));
    progDelete =
        makePictureButton(page, "progDelete", QStringLiteral("Delete Program File"), 7170, 7020);
    progDelete->setIcon(standardPicture(QStyle::SP_TrashIcon));
    progSave = makePictureButton(page, "progSave", QStringLiteral("Save Program File"), 8130, 7020);
    progSave->setIcon(standardPicture(QStyle::SP_DialogSaveButton));
    // The design's pictures of the two exchange buttons; the page's reset sets them again.
    kx::setPicture(progLoad, QStringLiteral("\\ICON\\SEQOUTSTOP.JPG"));
    kx::setPicture(progSend, QStringLiteral("\\ICON\\SEQINTOSTOP.JPG"));

    kxapp::BuildStepEditor(*this);
    kxapp::BuildChainEditor(*this);
    kxapp::BuildProgressFrame(*this);

    // ---- the handlers ----------------------------------------------------------------------
    connect(progReset, &QToolButton::clicked, this, &FormDOV::progReset_Click);
    connect(progLoad, &QToolButton::clicked, this, &FormDOV::progLoad_Click);
    connect(progSend, &QToolButton::clicked, this, &FormDOV::progSend_Click);
    connect(progOpen, &QToolButton::clicked, this, &FormDOV::progOpen_Click);
    connect(progOpenDB, &QToolButton::clicked, this, &FormDOV::progOpenDB_Click);
    connect(progDelete, &QToolButton::clicked, this, &FormDOV::progDelete_Click);
    connect(progSave, &QToolButton::clicked, this, &FormDOV::progSave_Click);
    connect(progOrder, &QPushButton::clicked, this, &FormDOV::progOrder_Click);
    // The chooser's OK runs OpenOrDeleteProgramFile for the stored programs.
    AddChooserOperation(QStringLiteral("PROCROGRAM"), &FormDOV::OpenOrDeleteProgramFile);
}
