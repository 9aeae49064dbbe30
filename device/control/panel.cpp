// The handlers of the settings panel: mode options, "Set" buttons, state boxes, combo boxes,
// the channel choice and "Clear Error". Every command goes through the register TXT, which
// sends it when its text changes and a load is connected.
#include "dovctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>

#include <utility>

#include "platform/errors.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace kxdevice {

namespace {

constexpr int kCV = 2;      // option "CV"
constexpr int kUvpBox = 26; // the UVP level box
constexpr int kNoBox = -1;  // a mode without a B-value box

// The setting frame of each option (index into DOVCtrlForm::settingFrames()) and its B-value
// box.
constexpr int kModeFrame[DOVCtrlForm::ModeCount] = {0, 0, 2, 3, 3, 1, 1, 4, 4};
constexpr int kModeBBox[DOVCtrlForm::ModeCount] = {1,      1,      12,     15,    15,
                                                   kNoBox, kNoBox, kNoBox, kNoBox};

// A box that the code once greyed goes back to two states as soon as it leaves grey, so that
// a click does not cycle through grey.
void settleTwoState(QCheckBox* box) {
    if (box->checkState() != Qt::PartiallyChecked) box->setTristate(false);
}

bool isGroupMaster(const QString& channel) {
    return channel.endsWith("G1") || channel.endsWith("G2");
}

// Marks the panel quiet while the code shows a value that came from the load.
class QuietPanel {
  public:
    explicit QuietPanel(int& depth) : depth_(depth) { ++depth_; }
    ~QuietPanel() { --depth_; }
    QuietPanel(const QuietPanel&) = delete;
    QuietPanel& operator=(const QuietPanel&) = delete;

  private:
    int& depth_;
};

} // namespace

// ---- helpers ------------------------------------------------------------------------------

QString DOVCtrl::tagEntry(const QObject* control) const {
    bool ok = false;
    const int index = control->property("Tag").toString().trimmed().toInt(&ok) - 1;
    if (!ok || index < 0 || index >= int(CmdList.size()))
        throw kx::RuntimeError(9, "Subscript out of range");
    return CmdList[size_t(index)];
}

void DOVCtrl::putCommand(const QString& cmd) {
    ui.TXT->setText(cmd);
}

QString DOVCtrl::ask(const QString& query) {
    putCommand(query);
    return ui.txtReturn->text();
}

void DOVCtrl::showFromLoad(QCheckBox* box, int value) {
    QuietPanel quiet(quietPanel);
    kx::SetCheckValue(box, value == 1 || value == 2 ? value : 0);
}

void DOVCtrl::showFromLoad(QComboBox* combo, int index) {
    QuietPanel quiet(quietPanel);
    combo->setCurrentIndex(index);
}

void DOVCtrl::retagGoNogo() {
    const bool cv = ui.optMode[kCV]->isChecked();
    ui.txtInput[27]->setProperty("Tag", cv ? "42" : "38");
    ui.txtInput[28]->setProperty("Tag", cv ? "43" : "39");
}

// ---- mode -----------------------------------------------------------------------------------

void DOVCtrl::showModeFrame(int index, const QString& channel) {
    const auto frames = ui.settingFrames();
    QGroupBox* shown = frames[size_t(kModeFrame[index])];
    for (QGroupBox* frame : frames) {
        if (frame == shown) continue;
        frame->setVisible(false);
        frame->setEnabled(false);
    }
    shown->setVisible(true);
    shown->setEnabled(isConnected());
    kx::moveTwips(shown, 120, 3000);
    ui.fraOverChk->setEnabled(isConnected());

    // The B value does not apply to a channel whose text ends in "L" or "R".
    if (const int b = kModeBBox[index]; b != kNoBox) {
        const QString last = channel.right(1);
        const bool on = last != "L" && last != "R";
        ui.txtInput[size_t(b)]->setEnabled(on);
        ui.cmdSet[size_t(b)]->setEnabled(on);
    }
}

void DOVCtrl::optMode_Click(int index) {
    // A mode that the read-back shows for a reply it does not know is not sent to the load.
    // Whatever runs nested in this handler's waits is the operator's again.
    const bool fromLoad = quietPanel > 0;
    const int outerQuiet = std::exchange(quietPanel, 0);
    const auto restore = qScopeGuard([&] { quietPanel = outerQuiet; });
    const FillingPanel filling(*this);

    for (QGroupBox* frame : ui.settingFrames()) {
        frame->setVisible(false);
        frame->setEnabled(false);
    }
    const QString channel = ui.cmbChannel->currentText();
    const bool master = isGroupMaster(channel);

    // A group master stands for its group: its mode is not set from here.
    if (!master && isConnected() && !fromLoad) putCommand(tagEntry(ui.optMode[size_t(index)]));

    showModeFrame(index, channel);
    if (index == kCV && master) return;

    using Read = void (DOVCtrl::*)();
    static constexpr Read kReads[DOVCtrlForm::ModeCount] = {
        &DOVCtrl::ReadCCHSettings,  &DOVCtrl::ReadCCLSettings,  &DOVCtrl::ReadCVSettings,
        &DOVCtrl::ReadCRHSettings,  &DOVCtrl::ReadCRLSettings,  &DOVCtrl::ReadCCDHSettings,
        &DOVCtrl::ReadCCDLSettings, &DOVCtrl::ReadCRDHSettings, &DOVCtrl::ReadCRDLSettings};
    // The entry is taken out before the call: GCC 12 miscompiles a call through an indexed
    // array of member pointers, (this->*kReads[index])(), under -fsanitize=bounds.
    const Read read = kReads[index];
    if (isConnected()) (this->*read)();
    retagGoNogo();
}

// ---- values -------------------------------------------------------------------------------

void DOVCtrl::cmdSet_Click(int index) {
    QLineEdit* box = ui.txtInput[size_t(index)];
    const QString text = box->text();
    if (text.trimmed().isEmpty()) {
        kx::MsgBox("You Should input setting up new value! first", kx::vbOKOnly, kx::vbInformation);
        return;
    }
    if (!kx::IsNumeric(text)) {
        kx::MsgBox("Input Value is not a numeric format!", kx::vbOKOnly, kx::vbInformation);
        return;
    }
    if (!isConnected()) return;
    putCommand(tagEntry(box) + text);

    // The UVP level also ticks or unticks UVP (its handler runs on a change).
    if (index == kUvpBox && isConnected())
        ui.chkUVP->setChecked(kx::Val(ui.txtInput[kUvpBox]->text()) != 0);
}

// ---- state boxes --------------------------------------------------------------------------

namespace {

// The panel sends its boxes' states only once it is filled (2 or 3) and connected, and not
// while the code shows the load's own settings.
bool panelSends(const DOVCtrl& c) {
    return (c.PanelMode == 2 || c.PanelMode == 3) && c.isConnected() && c.quietPanel == 0;
}

// A state box sends its entry and its value digit.
void sendState(DOVCtrl& c, QCheckBox* box) {
    settleTwoState(box);
    if (panelSends(c)) c.putCommand(c.tagEntry(box) + QString::number(kx::CheckValue(box)));
}

} // namespace

void DOVCtrl::chkLoad_Click() {
    const bool on = kx::CheckValue(ui.chkLoad) == 1;
    ui.chkLoad->setText(on ? "CHAN LOAD ON" : "CHAN LOAD OFF");
    sendState(*this, ui.chkLoad);
}

void DOVCtrl::chkOCP_Click() {
    sendState(*this, ui.chkOCP);
}

void DOVCtrl::chkOVP_Click() {
    sendState(*this, ui.chkOVP);
}

void DOVCtrl::chkVON_Click() {
    sendState(*this, ui.chkVON);
}

void DOVCtrl::chkGoNogo_Click() {
    sendState(*this, ui.chkGoNogo);
}

void DOVCtrl::chkUVP_Click() {
    settleTwoState(ui.chkUVP);
    if (!panelSends(*this)) return;
    if (kx::CheckValue(ui.chkUVP) == 1)
        cmdSet_Click(kUvpBox);
    else
        putCommand(":CONF:PROT:UVP:LEV MIN");
}

void DOVCtrl::chkAutoQuery_Click() {
    if (ui.chkAutoQuery->isChecked()) {
        PanelMode = isConnected() ? 2 : 0;
        ui.Timer1->start();
    } else {
        PanelMode = isConnected() ? 3 : 0;
        ui.Timer1->stop();
    }
}

// ---- channel, range, CV response, errors --------------------------------------------------

void DOVCtrl::cmbChannel_Click() {
    const QString channel = ui.cmbChannel->currentText();
    if (channel.isEmpty()) return;
    // The poll stops while the channel is read (its handler sets the panel mode).
    if (ui.chkAutoQuery->isChecked()) ui.chkAutoQuery->setChecked(false);
    if (!isConnected()) return;
    const FillingPanel filling(*this);
    putCommand(tagEntry(ui.cmbChannel) + channel.mid(2, 1));
    ReadModeFromDevice();
    ReadChannelSettings();
    ReadMeasurements();
    PanelMode = ui.chkAutoQuery->isChecked() ? 2 : 3;
}

namespace {

// "LOW" and "HIGH" send their first letter; so does the CV response "FAST" (the load's fast
// setting, F).
bool sendsLetter(const QString& text) {
    return text == "HIGH" || text == "LOW" || text == "FAST";
}

} // namespace

void DOVCtrl::cmbVolRange_Click() {
    const QString text = ui.cmbVolRange->currentText();
    if (sendsLetter(text) && panelSends(*this)) putCommand(tagEntry(ui.cmbVolRange) + text.left(1));
}

void DOVCtrl::cmbCVFreq_Click() {
    const QString text = ui.cmbCVFreq->currentText();
    if (sendsLetter(text) && panelSends(*this)) putCommand(tagEntry(ui.cmbCVFreq) + text.left(1));
}

void DOVCtrl::cmdClearError_Click() {
    if (isConnected()) putCommand(tagEntry(ui.cmdClearError));
}

} // namespace kxdevice
