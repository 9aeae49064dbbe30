// Reading the load's settings of the selected channel back into the panel. Every query goes
// through the register TXT: a query equal to the register's text is not sent again, and the
// reply is then whatever txtReturn holds. The values shown come from the load, so the boxes'
// handlers send nothing back (showFromLoad).
#include "dovctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include <optional>

#include "device/control/form_state.h"
#include "platform/errors.h"
#include "platform/forms.h"

namespace kxdevice {

namespace {

// The replies to ":Mode?" in option order.
const char* const kModeReplies[DOVCtrlForm::ModeCount] = {"CCH",  "CCL",  "CV",   "CRH", "CRL",
                                                          "CCDH", "CCDL", "CRDH", "CRDL"};
constexpr int kCV = 2;

// The query of a setting entry: its trailing blanks trimmed, then "?".
QString queryOf(const QString& entry) {
    qsizetype end = entry.size();
    while (end > 0 && entry[end - 1].isSpace())
        --end;
    return entry.left(end) + '?';
}

// The number at the start of a reply; nothing when it is beyond a double.
std::optional<double> numberOf(const QString& reply) {
    try {
        return kx::Val(reply);
    } catch (const kx::RuntimeError&) {
        return std::nullopt;
    }
}

// The whole-number value of a reply (a half to the even neighbour); nothing when it does not
// fit.
std::optional<int> wholeOf(const QString& reply) {
    try {
        return kx::CInt(kx::Val(reply));
    } catch (const kx::RuntimeError&) {
        return std::nullopt;
    }
}

// A state reply as a box value: 1 ticks, anything else (0, an empty reply, a value that a
// state cannot have) unticks.
int stateOf(const QString& reply) {
    return wholeOf(reply) == 1 ? 1 : 0;
}

} // namespace

// ---- the command box while the panel is filled ----------------------------------------------

DOVCtrl::FillingPanel::FillingPanel(DOVCtrl& ctrl) : ctrl_(ctrl) {
    if (ctrl_.fillingPanel++ > 0) return;
    DOVCtrlForm& ui = ctrl_.ui;
    ctrl_.commandBoxHadFocus = ui.Text2->hasFocus();
    ui.Text2->setEnabled(false);
    ui.Command1->setEnabled(false);
}

DOVCtrl::FillingPanel::~FillingPanel() {
    if (--ctrl_.fillingPanel > 0) return;
    DOVCtrlForm& ui = ctrl_.ui;
    ui.Text2->setEnabled(true);
    ui.Command1->setEnabled(true);
    if (ctrl_.commandBoxHadFocus) ui.Text2->setFocus();
}

// ---- per-mode reads -----------------------------------------------------------------------

void DOVCtrl::readBoxes(int first, int last, bool everyBox) {
    for (int k = first; k <= last; ++k) {
        QLineEdit* box = ui.txtInput[size_t(k)];
        if (everyBox || ownEnabled(box)) box->setText(ask(queryOf(tagEntry(box))));
    }
}

void DOVCtrl::ReadCCHSettings() {
    readBoxes(0, 3, false);
}

void DOVCtrl::ReadCCLSettings() {
    ReadCCHSettings();
}

void DOVCtrl::ReadCVSettings() {
    readBoxes(11, 13, false);
    const QString reply = ask(queryOf(tagEntry(ui.cmbCVFreq)));
    if (reply == "0" || reply == "1") showFromLoad(ui.cmbCVFreq, reply == "1" ? 1 : 0);
}

void DOVCtrl::ReadCRHSettings() {
    readBoxes(14, 17, false);
}

// CR-Low reads its B value even while the box is disabled.
void DOVCtrl::ReadCRLSettings() {
    readBoxes(14, 17, true);
}

void DOVCtrl::ReadCCDHSettings() {
    readBoxes(4, 9, true);
}

void DOVCtrl::ReadCCDLSettings() {
    ReadCCDHSettings();
}

void DOVCtrl::ReadCRDHSettings() {
    readBoxes(18, 23, true);
}

void DOVCtrl::ReadCRDLSettings() {
    readBoxes(18, 23, false);
}

// ---- mode, channel settings, measurements -------------------------------------------------

void DOVCtrl::ReadModeFromDevice() {
    if (!isConnected()) return;
    const QString reply = ask(":Mode?");
    int option = -1;
    for (int i = 0; i < DOVCtrlForm::ModeCount; ++i)
        if (reply == QLatin1String(kModeReplies[i])) option = i;

    const QString channel = ui.cmbChannel->currentText();
    if (option < 0) {
        // An unknown mode shows as CC-High; the load keeps its own mode (no ":MODE CCH").
        if (ui.optMode[0]->isChecked()) {
            showModeFrame(0, channel);
        } else {
            ++quietPanel;
            const auto done = qScopeGuard([&] { --quietPanel; });
            ui.optMode[0]->setChecked(true);
        }
    } else if (!ui.optMode[size_t(option)]->isChecked()) {
        ui.optMode[size_t(option)]->setChecked(true); // applies the mode
    } else if (option == kCV) {
        // CV again: no mode command, but the frame is shown as the connection allows (a lost
        // connection left the CC frame in its place).
        showModeFrame(kCV, channel);
        ReadCVSettings();
    } else {
        optMode_Click(option); // the same mode, applied again for the new channel
    }
}

void DOVCtrl::ReadChannelSettings() {
    if (!isConnected()) return;

    // Range: the load answers its range's top voltage.
    const QString range = ask(queryOf(tagEntry(ui.cmbVolRange)));
    const std::optional<int> volts = wholeOf(range);
    if (volts == 16 || volts == 125)
        showFromLoad(ui.cmbVolRange, ui.cmbVolRange->findText("LOW"));
    else if (volts == 80 || volts == 500)
        showFromLoad(ui.cmbVolRange, ui.cmbVolRange->findText("HIGH"));
    ui.lblVoRange->setText(range);

    showFromLoad(ui.chkVON, stateOf(ask(queryOf(tagEntry(ui.chkVON)))));
    ui.txtInput[10]->setText(ask(queryOf(tagEntry(ui.txtInput[10]))));
    showFromLoad(ui.chkLoad, stateOf(ask(queryOf(tagEntry(ui.chkLoad)))));
    showFromLoad(ui.chkOCP, stateOf(ask(queryOf(tagEntry(ui.chkOCP)))));
    showFromLoad(ui.chkOVP, stateOf(ask(queryOf(tagEntry(ui.chkOVP)))));

    // UVP is on exactly when its level is not 0.
    const std::optional<double> uvp = numberOf(ask(queryOf(tagEntry(ui.txtInput[26]))));
    showFromLoad(ui.chkUVP, uvp != 0.0 ? 1 : 0);

    showFromLoad(ui.chkGoNogo, stateOf(ask(queryOf(tagEntry(ui.chkGoNogo)))));

    retagGoNogo();
    for (int k = 24; k <= 28; ++k) {
        QLineEdit* box = ui.txtInput[size_t(k)];
        box->setText(ask(queryOf(tagEntry(box))));
    }
}

void DOVCtrl::ReadMeasurements() {
    if (!isConnected()) return;
    for (QLineEdit* readout : {ui.txtVoltage[0], ui.txtCurrent[0], ui.txtPower[0]})
        readout->setText(ask(tagEntry(readout)));
}

} // namespace kxdevice
