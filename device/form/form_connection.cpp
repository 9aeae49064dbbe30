// The connection frame "Connect": the serial link, the timing boxes, the VISA link and the
// command box with its reply. It lies over the whole settings panel and starts hidden.
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "form/dovctrl_form.h"
#include "form/form_build.h"

using namespace dovform;

namespace {

// Captions of the boxes in the column at Left 3000 end just before it.
constexpr int kCaptionRight = 2940;

QLabel* boxCaption(QWidget* frame, const char* name, const char* caption, int left, int top,
                   int height) {
    return makeLabel(frame, name, caption, left, top, kCaptionRight - left, height, kBoxCaption);
}

} // namespace

void DOVCtrlForm::setupConnectionFrame(QWidget* control) {
    frmSetting = makeFrame(control, "frmSetting", "Connect", 90, 30, 7875, 6495);
    QWidget* f = frmSetting;

    // Serial link. The port list lies under the port number box, which covers its left end.
    optConnRS232 = makeOption(f, "optConnRS232", "USB / RS232", 240, 600, 1455, 255);
    lblComPort = boxCaption(f, "lblComPort", "COM Port No.", 1740, 360, 285);
    Combo1 = makeCombo(f, "Combo1", false, {}, 3000, 360, 1155, 315);
    Text1 = makeTextBox(f, "Text1", "2", 3000, 360, 315, 285);
    lblBaudRate = boxCaption(f, "lblBaudRate", "Baud Rate:", 1740, 720, 315);
    Combo2 = makeCombo(f, "Combo2", true, {"38400", "19200", "9600", "4800"}, 3000, 720, 1155, 315);
    cmdAuto = makeButton(f, "cmdAuto", "Auto Connect", 4200, 360, 1275, 495);
    cmdAuto->setEnabled(false);
    Command2 = makeButton(f, "Command2", "Connect to Device", 5520, 360, 1665, 495);
    Command2->setEnabled(false);

    // Timing of the exchange.
    lblCmdPeriod = boxCaption(f, "lblCmdPeriod", "Cmd Period(ms):", 1500, 1080, 285);
    Text5 = makeTextBox(f, "Text5", "200", 3000, 1080, 615, 285);
    lblWaitTime = boxCaption(f, "lblWaitTime", "Wait Time(ms):", 1500, 1440, 285);
    Text6 = makeTextBox(f, "Text6", "35", 3000, 1440, 615, 285);

    // VISA link.
    optVISA = makeOption(f, "optVISA", "VISA", 240, 2400, 885, 255);
    lblResource = makeLabel(f, "lblResource", "VISA I/O:", 1140, 2340, 780, 315, kBoxCaption);
    cmbVISARes = makeCombo(f, "cmbVISARes", true, {}, 1980, 2340, 4095, 315);
    setTag(cmbVISARes, QString());
    cmdAutoConnVISA = makeButton(f, "cmdAutoConnVISA", "Auto Connect", 6180, 2280, 1275, 435);
    fraVisaCom = makeFrame(f, "fraVisaCom", QString(), 1740, 2760, 4275, 615);
    optVisa2 = makeOption(fraVisaCom, "optVisa2", "VISA COM3.0 Type Library", 120, 210, 2775, 255);
    optVisa2->setChecked(true);
    cmdConnVISA = makeButton(f, "cmdConnVISA", "Connect to Device", 6120, 2880, 1665, 495);
    Label15 = boxCaption(f, "Label15", "Timeout(ms):", 1500, 3480, 285);
    txtVISATimeout = makeTextBox(f, "txtVISATimeout", "200", 3000, 3480, 615, 285);

    grpLink = new QButtonGroup(f);
    grpLink->setObjectName("grpLink");
    grpLink->addButton(optConnRS232, 1);
    grpLink->addButton(optVISA, 2);
    optVISA->setChecked(true);

    // Command and reply.
    lblCommand = makeLabel(f, "lblCommand", "Command:", 1080, 4080, 1035, 375, kBoxCaption);
    Text2 = makeTextBox(f, "Text2", "*IDN?", 2160, 4080, 2415, 375);
    cmdSendCmd = makeButton(f, "cmdSendCmd", "Send Command", 4650, 4080, 1500, 375);
    cmdSendCmd->setEnabled(false);
    Command1 = makeButton(f, "Command1", "Test Command", 6180, 4050, 1440, 375);
    lblResult = makeLabel(f, "lblResult", "Result:", 1080, 4560, 1035, 375, kBoxCaption);
    txtReturn = makeTextBox(f, "txtReturn", QString(), 2160, 4560, 4935, 375);

    frmSetting->setVisible(false);
}
