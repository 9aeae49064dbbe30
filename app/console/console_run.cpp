// Running the script on the connected load: one line a press of Start (single step), or a
// loop over the script until Stop (repeat run). Every line goes out through the control's
// SendCmd; a query's reply (ResultStr) is written to the execution log with the line.
//
// The repeat run is a loop on the window's thread inside cmdStart_Click: each pass pumps the
// window's messages once (so Stop, the run-mode box, the page buttons and the timers work)
// and then blocks 200 ms. The run goes on exactly while cmdStop is enabled and chkRepeat is
// ticked; Start stays disabled meanwhile, so runs never nest.
#include "mainwindow/formdov.h"

#include <QCheckBox>
#include <QListWidget>
#include <QToolButton>

#include "console/console_lists.h"
#include "console/richtextbox.h"
#include "logging/datalog_values.h"
#include "platform/events.h"
#include "platform/msgbox.h"
#include "platform/pictures.h"

namespace {

constexpr int kLineWaitMs = 200;
const QString kDisplayChannel = QStringLiteral(":CHAN:DISP");
const QString kCrLf = QStringLiteral("\r\n");

// A button's own enabled flag, whatever its frame's state.
bool ownEnabled(const QWidget* w) {
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

bool isQuery(const QString& line) {
    return line.contains(QLatin1Char('?'));
}

// Sends one line and writes it to the log: "<line> => <reply>" for a query, else the line.
void SendAndLog(FormDOV& w, const QString& line) {
    QString command = line; // SendCmd takes its text by reference
    w.CDOV.SendCmd(command);
    if (isQuery(line))
        w.txtExecLog->AppendText(line + QStringLiteral(" => ") + w.CDOV.ResultStr() + kCrLf);
    else
        w.txtExecLog->AppendText(line + kCrLf);
}

// Marks a single step as under way for as long as it lives.
class StepBusy {
  public:
    explicit StepBusy(bool& flag) : m_flag(flag) { m_flag = true; }
    ~StepBusy() { m_flag = false; }
    StepBusy(const StepBusy&) = delete;
    StepBusy& operator=(const StepBusy&) = delete;

  private:
    bool& m_flag;
};

// One press of Start in single step: the selected line (the first when none is), then the
// next line is selected, the first again after the last.
void RunSingleStep(FormDOV& w) {
    StepBusy busy(w.CmdStepBusy);
    QListWidget* script = w.lstCmdPool;
    int row = kxapp::SelectedRow(script);
    if (row < 0) {
        row = 0;
        kxapp::SelectRow(script, row);
    }
    const QString line = script->item(row)->text();
    kxapp::Guarded([&] {
        SendAndLog(w, line);
        if (isQuery(line)) {
            kx::Sleep(kLineWaitMs);
        } else if (line.contains(QStringLiteral("CHAN"))) {
            // The load's display follows the channel just chosen; not logged.
            kx::Sleep(kLineWaitMs);
            QString display = kDisplayChannel;
            w.CDOV.SendCmd(display);
        }
    });
    // The script may have changed while the line was under way.
    const int count = script->count();
    if (count > 0) kxapp::SelectRow(script, row + 1 < count ? row + 1 : 0);
}

// The repeat run: passes over the n lines that the script had at the start, until stopped.
void RunRepeat(FormDOV& w) {
    QListWidget* script = w.lstCmdPool;
    w.cmdStop->setEnabled(true);
    kx::setPicture(w.cmdStop, QStringLiteral("\\ICON\\B4STOP-A.JPG"));
    w.cmdStart->setEnabled(false);

    const int n = script->count();
    kxapp::SelectRow(script, 0);
    int i = 0;
    while (w.chkRepeat->isChecked() && ownEnabled(w.cmdStop)) {
        const int count = script->count();
        bool connected = false;
        if (count == 0 || !kxapp::Guarded([&] { connected = w.CDOV.isConnected(); }) ||
            !connected) {
            // The script was emptied, or the load is gone: nothing more can be sent.
            w.cmdStop_Click();
            break;
        }
        // A line deleted or moved meanwhile leaves no line selected: go on by position.
        int row = kxapp::SelectedRow(script);
        if (row < 0) {
            row = i < count ? i : 0;
            kxapp::SelectRow(script, row);
        }
        const QString line = script->item(row)->text();
        if (!kxapp::Guarded([&] { SendAndLog(w, line); })) {
            w.cmdStop_Click();
            break;
        }
        i = i >= n - 1 ? 0 : i + 1;
        if (i >= script->count()) i = 0;
        if (script->count() > 0) kxapp::SelectRow(script, i);
        w.txtExecLog->setSelStart(w.txtExecLog->Len());
        kx::DoEvents();
        kx::Sleep(kLineWaitMs);
    }
}

} // namespace

void FormDOV::UpdateCmdStartButton() {
    kxapp::Guarded([&] {
        const bool connected = CDOV.isConnected();
        kx::setPicture(cmdStart, connected ? QStringLiteral("\\ICON\\B1RUNSTART.JPG")
                                           : QStringLiteral("\\ICON\\B1RUNSTOP.jpg"));
        cmdStart->setEnabled(connected && !ownEnabled(cmdStop));
    });
}

void FormDOV::cmdStart_Click() {
    // Runs never nest, and a second press waits for the step under way.
    if (ownEnabled(cmdStop) || CmdStepBusy) return;
    if (!ConnectedForRun()) return;
    if (lstCmdPool->count() == 0) {
        kx::MsgBox(
            QStringLiteral("Please choose an item of Left side and put it into Right side! "),
            kx::vbOKOnly, kx::vbInformation);
        return;
    }
    if (chkRepeat->isChecked())
        RunRepeat(*this);
    else
        RunSingleStep(*this);
}

void FormDOV::cmdStop_Click() {
    // Clearing the box runs its handler, which sets the caption "Single Step".
    chkRepeat->setChecked(false);
    cmdStart->setEnabled(true);
    cmdStop->setEnabled(false);
    kx::setPicture(cmdStop, QStringLiteral("\\ICON\\B4STOP.JPG"));
}

void FormDOV::chkRepeat_Click() {
    if (chkRepeat->isChecked()) {
        chkRepeat->setText(QStringLiteral("Repeat"));
        return;
    }
    // Clearing the box ends a repeat run.
    cmdStop_Click();
    chkRepeat->setText(QStringLiteral("Single Step"));
}
