// The top of the settings panel: the "Control" frame (channel, modes, range, group and error
// buttons) and the captionless read-out frame (voltage, current, power, load, auto query).
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include "form/dovctrl_form.h"
#include "form/form_build.h"
#include "forms.h"

using namespace dovform;

namespace {

// One mode option's array index and its position in twips. All options share the height
// kOptionHeight.
struct ModeOption {
    int index;
    const char* caption;
    int left;
    int top;
    int width;
};

// Three rows: the CC modes, the CR modes, CV. Tag of option i = i + 2.
constexpr int kModeColumns[4] = {780, 2040, 3300, 5280};
constexpr int kModeWidths[4] = {1215, 1215, 1935, 1935};
constexpr int kModeRows[3] = {660, 975, 1290};
// The entries are listed in screen order, row by row, not in index order; the index alone decides
// the name, Tag, button id and array slot. For example, {5, "CC_Dynamic_High"} becomes
// "optMode(5)" with Tag "7" and id 5 in slot optMode[5], in the third column of the top row. Each
// index from 0 to 8 appears once, so every slot is filled.
constexpr ModeOption kModes[] = {
    {0, "CC-High", kModeColumns[0], kModeRows[0], kModeWidths[0]},
    {1, "CC-Low", kModeColumns[1], kModeRows[0], kModeWidths[1]},
    {5, "CC_Dynamic_High", kModeColumns[2], kModeRows[0], kModeWidths[2]},
    {6, "CC_Dynamic_Low", kModeColumns[3], kModeRows[0], kModeWidths[3]},
    {3, "CR-High", kModeColumns[0], kModeRows[1], kModeWidths[0]},
    {4, "CR-Low", kModeColumns[1], kModeRows[1], kModeWidths[1]},
    {7, "CR_Dynamic_High", kModeColumns[2], kModeRows[1], kModeWidths[2]},
    {8, "CR_Dynamic_Low", kModeColumns[3], kModeRows[1], kModeWidths[3]},
    {2, "CV", kModeColumns[0], kModeRows[2], kModeWidths[0]},
};

constexpr int kOptionHeight = 270;
constexpr int kButtonTop = 1245;
constexpr int kButtonHeight = 405;

// The read-outs: orange digits on black.
const QColor kReadoutText(0xFF, 0x80, 0x00);
constexpr double kCaptionPoints = 12.0;
constexpr double kReadoutPoints = 18.0;

// Builds element 0 of a one-element array, named for example "txtVoltage(0)". It takes an 18-pt
// font from the frame's font and sets black Base and orange Text in its palette. It sits at top
// 420, just under the caption, which spans 90 to 405.
QLineEdit* makeReadout(QWidget* frame, const QString& name, const QString& tag, int left) {
    auto* box =
        makeTextBox(frame, elementName(name, 0), QStringLiteral("0.0"), left, 420, 1455, 570);
    box->setFont(pointFont(frame, kReadoutPoints));
    box->setAlignment(Qt::AlignCenter);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, kReadoutText);
    box->setPalette(palette);
    setTag(box, tag);
    return box;
}

QLabel* makeReadoutCaption(QWidget* frame, const QString& name, const QString& caption, int left) {
    // Uses the same left and the 1455 width as its read-out, so the centred caption stands over
    // the centred digits.
    auto* label = makeLabel(frame, name, caption, left, 90, 1455, 315, Qt::AlignCenter);
    label->setFont(pointFont(frame, kCaptionPoints));
    return label;
}

} // namespace

void DOVCtrlForm::setupControlFrame(QWidget* control) {
    fraControl = makeFrame(control, "fraControl", "Control", 120, 60, 7815, 1815);

    lblChannelSetting =
        makeLabel(fraControl, "lblChannelSetting", "Channel Setting:", 120, 240, 1455, 315);
    // The combo is editable and has no entries, so the channel text starts empty and the code can
    // show any text without choosing an entry.
    cmbChannel = makeCombo(fraControl, "cmbChannel", true, {}, 1620, 240, 1815, 315);
    setTag(cmbChannel, "1");

    lblVoltageRange =
        makeLabel(fraControl, "lblVoltageRange", "Voltage Range:", 3600, 240, 1335, 315);
    cmbVolRange = makeCombo(fraControl, "cmbVolRange", false, {"LOW", "HIGH"}, 4980, 240, 900, 315);
    setTag(cmbVolRange, "55");
    lblVoRange =
        makeLabel(fraControl, "lblVoRange", QString(), 6000, 240, 735, 315, Qt::AlignCenter);
    // The sunken panel border marks the empty label as a box for the range reply.
    lblVoRange->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblVolt = makeLabel(fraControl, "lblVolt", "Volt", 6810, 240, 435, 315);

    lblMode = makeLabel(fraControl, "lblMode", "Mode:", 120, kModeRows[0], 615, kOptionHeight);
    grpMode = new QButtonGroup(fraControl);
    grpMode->setObjectName("grpMode");
    for (const ModeOption& mode : kModes) {
        auto* option = makeOption(fraControl, elementName("optMode", mode.index), mode.caption,
                                  mode.left, mode.top, mode.width, kOptionHeight);
        // The Tag is index + 2, so optMode(0) gets "2" and optMode(8) gets "10".
        setTag(option, QString::number(mode.index + 2));
        // Using the index as the id lets checkedId() return the mode index directly. The group is
        // exclusive, and no option is checked here.
        grpMode->addButton(option, mode.index);
        optMode[static_cast<size_t>(mode.index)] = option;
    }

    cmdParalle =
        makeButton(fraControl, "cmdParalle", "Set Group", 5160, kButtonTop, 1215, kButtonHeight);
    cmdParalle->setEnabled(false);
    cmdClearError = makeButton(fraControl, "cmdClearError", "Clear Error", 6480, kButtonTop, 1215,
                               kButtonHeight);
    setTag(cmdClearError, "52");
}

void DOVCtrlForm::setupReadoutFrame(QWidget* control) {
    fraReadout = makeFrame(control, "fraReadout", QString(), 120, 1890, 7815, 1095);

    // ClickLabel has no maker, so it is named and placed by hand: 375 x 375 twips at the frame's
    // top left, with no caption.
    Label14 = new ClickLabel(fraReadout);
    Label14->setObjectName("Label14");
    kx::placeTwips(Label14, 0, 0, 375, 375);

    lblVoltage = makeReadoutCaption(fraReadout, "lblVoltage", "Voltage", 480);
    lblCurrent = makeReadoutCaption(fraReadout, "lblCurrent", "Current", 2040);
    lblPower = makeReadoutCaption(fraReadout, "lblPower", "Power", 3600);
    // The three read-outs carry Tags "48", "49" and "50" and share one style. Only their left
    // positions differ, at 480, 2040 and 3600.
    txtVoltage[0] = makeReadout(fraReadout, "txtVoltage", "48", 480);
    txtCurrent[0] = makeReadout(fraReadout, "txtCurrent", "49", 2040);
    txtPower[0] = makeReadout(fraReadout, "txtPower", "50", 3600);

    chkLoad = makeCheckBox(fraReadout, "chkLoad", "CHAN LOAD OFF", 5160, 90, 2535, 360);
    chkLoad->setFont(pointFont(fraReadout, kCaptionPoints));
    setTag(chkLoad, "51");
    chkAutoQuery =
        makeCheckBox(fraReadout, "chkAutoQuery", "Auto Query (Per Sec)", 5160, 480, 2535, 255);

    // The command register is built inside the read-out frame but hidden at once, so it holds text
    // without ever being shown.
    TXT = makeTextBox(fraReadout, "TXT", QString(), 5160, 765, 2415, 285);
    TXT->setVisible(false);
}
