// The page switch. Each page button stops what must not run beside its page, stops the
// control's auto query for the frame pages, hides the other pages, shows and places its own
// element, runs the page's initialiser and sizes the window to it.
//
// A page frame sits at Left 120, Top 960 and the control at Left 120, Top 1020; the window's
// height is the shown element's Top + Height + 400, its width 9525 (Data Log: 10830).
#include "mainwindow/formdov.h"

#include <QGroupBox>
#include <QToolButton>

#include "platform/forms.h"
#include "platform/msgbox.h"

namespace {

constexpr int kFrameLeft = 120;
constexpr int kFrameTop = 960;
constexpr int kControlLeft = 120;
constexpr int kControlTop = 1020;
constexpr int kHeightMargin = 400;
constexpr int kWidth = 9525;
constexpr int kDataLogWidth = 10830;

// A button's own enabled flag, whatever its frame's state: the sign that its activity runs.
bool ownEnabled(const QWidget* w) {
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

int topTwips(const QWidget* w) {
    return kx::pixelsToTwips(w->y());
}
int heightTwips(const QWidget* w) {
    return kx::pixelsToTwips(w->height());
}

} // namespace

// ---- helpers ------------------------------------------------------------------------------

void FormDOV::StopLogRun() {
    if (ownEnabled(logStop)) logStop_Click();
}

void FormDOV::StopCmdRun() {
    // The command page's repeat run: cmdStop is enabled exactly while it goes on.
    if (ownEnabled(cmdStop)) cmdStop_Click();
}

void FormDOV::HideFramesExcept(const QGroupBox* keep) {
    for (QGroupBox* frame : {fraProgram, fraSequence, frmDatalog, fraCommand})
        if (frame != keep) frame->setVisible(false);
}

void FormDOV::PlaceFrame(QGroupBox* frame) {
    frame->setVisible(true);
    frame->raise();
    kx::moveTwips(frame, kFrameLeft, kFrameTop);
}

void FormDOV::PlaceControl() {
    CDOV.setVisible(true);
    CDOV.ZOrder();
    CDOV.setLeft(kControlLeft);
    CDOV.setTop(kControlTop);
}

void FormDOV::SetFrameHeight(const QGroupBox* frame) {
    SetHeight(topTwips(frame) + heightTwips(frame) + kHeightMargin);
}

void FormDOV::SetControlHeight() {
    SetHeight(CDOV.Top() + CDOV.Height() + kHeightMargin);
}

// The window's sizes are those of its client area.
void FormDOV::SetHeight(int twips) {
    resize(width(), kx::twipsToPixels(twips));
}

void FormDOV::SetWidth(int twips) {
    resize(kx::twipsToPixels(twips), height());
}

// ---- the page buttons ---------------------------------------------------------------------

void FormDOV::pageConnect_Click() {
    // Runs on: neither the data log nor the command run is stopped.
    HideFramesExcept(nullptr);
    PlaceControl();
    SetControlHeight();
    CDOV.ShowConnect();
    if (CDOV.isConnected()) {
        if (kx::MsgBox(QStringLiteral("Do you want to reconnect DOV device?"), kx::vbYesNo) ==
            kx::vbYes)
            CDOV.AutoConnect();
    }
    SetWidth(kWidth);
}

void FormDOV::pageControl_Click() {
    StopLogRun();
    StopCmdRun();
    HideFramesExcept(nullptr);
    PlaceControl();
    SetControlHeight();
    CDOV.ShowControl();
    SetWidth(kWidth);
}

void FormDOV::pageCommand_Click() {
    // A running command run goes on.
    StopLogRun();
    CDOV.setAutoQuery(false);
    HideFramesExcept(fraCommand);
    CDOV.setVisible(false);
    PlaceFrame(fraCommand);
    UpdateCmdStartButton();
    SetFrameHeight(fraCommand);
    SetWidth(kWidth);
}

void FormDOV::pageWave_Click() {
    // The frame first; a running data log goes on.
    frmDatalog->setVisible(true);
    StopCmdRun();
    CDOV.setAutoQuery(false);
    HideFramesExcept(frmDatalog);
    CDOV.setVisible(false);
    UpdateLogStartButton();
    PlaceFrame(frmDatalog);
    SetFrameHeight(frmDatalog);
    SetWidth(kDataLogWidth);
}

void FormDOV::pageSequence_Click() {
    fraSequence->setVisible(true);
    StopLogRun();
    StopCmdRun();
    CDOV.setAutoQuery(false);
    HideFramesExcept(fraSequence);
    CDOV.setVisible(false);
    PlaceFrame(fraSequence);
    InitSequencePage(); // the editor is reset on every visit
    SetFrameHeight(fraSequence);
    SetWidth(kWidth);
}

void FormDOV::PageProgram_Click() {
    StopLogRun();
    StopCmdRun();
    CDOV.setAutoQuery(false);
    HideFramesExcept(fraProgram);
    CDOV.setVisible(false);
    PlaceFrame(fraProgram);
    InitProgramPage(); // the program editor is reset on every visit
    SetFrameHeight(fraProgram);
    SetWidth(kWidth);
}
