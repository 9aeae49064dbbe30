// The command exchange: the register, the send step, the serial link's reads, the timers.
#include "device/control/text_rules.h"
#include "dovctrl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <climits>
#include <cmath>
#include <stdexcept>

#include "device/control/guard.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "visa/visacom.h"

namespace kxdevice {

namespace {

// The longest interval a timer of the control takes.
constexpr int kMaxInterval = 65535;

const QString kNoReply = QStringLiteral("Error:Device has not sent back some data yet!");
const QString kConnectFirst = QStringLiteral("Pleace Connect to Deivce first!");

// Leading and trailing blanks removed. Blanks are taken as white space (space, tab, CR,
// LF): a command is sent without stray line ends, and a reply of nothing but white space
// counts as no reply.
QString trimWhite(const QString& s) {
    return s.trimmed();
}

// The two commands whose reply is long and which the load wants ended by CR. The test
// looks at the box's text as it stands, blanks and case included.
bool isLongQuery(const QString& boxText) {
    return boxText == QLatin1String(":CHAN? LIST") || boxText == QLatin1String("*RDT?");
}

QString terminatorFor(const QString& boxText) {
    return isLongQuery(boxText) ? QStringLiteral("\r") : QStringLiteral("\n");
}

bool isQuery(const QString& text) {
    return text.contains('?');
}

// A reply that says nothing: blanks only, a lone LF among them.
bool isEmptyReply(const QString& reply) {
    return trimWhite(reply).isEmpty();
}

// The auto query's readings go to the panel's read-outs: the last command sent decides
// where the present reply belongs.
void routeAutoQueryReply(DOVCtrl& c) {
    DOVCtrlForm& ui = c.form();
    const QString reply = ui.txtReturn->text();
    if (reply.size() <= 1 || !ui.chkAutoQuery->isChecked() || c.bWaitReply) return;
    const QString last = trimWhite(ui.Text2->text());
    if (last == QLatin1String(":FETC:VOLT?")) {
        ui.txtVoltage[0]->setText(reply);
    } else if (last == QLatin1String(":FETC:CURR?")) {
        ui.txtCurrent[0]->setText(reply);
    } else if (last == QLatin1String(":FETC:POW?")) {
        ui.txtPower[0]->setText(reply);
    } else if (last == QLatin1String(":LOAD?")) {
        // The box's value is 0 (clear), 1 (ticked) or 2 (grey); any other is an error that
        // ends the caller's step.
        const qint16 v = kx::CInt(kx::Val(reply));
        if (v < 0 || v > 2)
            throw kx::RuntimeError(kx::errInvalidPropertyValue, "Invalid property value");
        // The value comes from the load: the box's handler runs (its caption follows) and
        // sends nothing back.
        c.showFromLoad(ui.chkLoad, v);
    }
}

// Applies an interval typed into a timer's box on Enter. A value that is not above 0, or
// that rounds to 0 ms, gives the box the timer's present interval back; a value above what
// a timer takes is applied as the maximum, which the box then shows.
void applyInterval(QLineEdit* box, QTimer* timer, int (*periodMs)(const QString&)) {
    const double v = kx::Val(box->text());
    const int ms = periodMs(box->text());
    if (v > 0 && ms > 0) {
        timer->setInterval(ms);
        if (v > kMaxInterval) box->setText(QString::number(ms));
    } else {
        box->setText(QString::number(timer->interval()));
    }
}

} // namespace

int DOVCtrl::periodMs(const QString& text) {
    const double v = kx::Val(text);
    if (!(v > 0)) return 0;
    if (v >= kMaxInterval) return kMaxInterval;
    return int(std::nearbyint(v)); // the default rounding: a half to the even neighbour
}

double DOVCtrl::T() const {
    return kx::Val(ui.Text5->text());
}

double DOVCtrl::TO() const {
    return kx::Val(ui.txtVISATimeout->text());
}

void DOVCtrl::waitMs(double ms) {
    if (!(ms > 0)) return;
    const double rounded = std::nearbyint(ms);
    kx::Sleep(rounded >= double(INT_MAX) ? INT_MAX : int(rounded));
}

void DOVCtrl::SendCmd(QString& sVar) {
    if (trimWhite(sVar).isEmpty()) return;
    if (ui.TXT->text() == sVar)
        quietly([&] { TXT_Change(); }); // a repeated command is sent again
    else
        ui.TXT->setText(sVar); // the change of the register sends it
}

void DOVCtrl::TXT_Change() {
    ui.Text2->setText(ui.TXT->text());
    if (!isConnected() || ui.TXT->text().isEmpty()) return;
    ui.txtReturn->setText("");
    cmdSendCmd_Click();
    kx::DoEvents();
    waitMs(T());
    if (!isQuery(ui.TXT->text()) || !ui.txtReturn->text().isEmpty()) return;
    kx::DoEvents();
    waitMs(2 * T());
    if (!ui.txtReturn->text().isEmpty()) return;
    kx::DoEvents();
    waitMs(4 * T());
    if (ui.txtReturn->text().isEmpty()) kx::MsgBox(kNoReply, kx::vbOKOnly, kx::vbInformation);
}

void DOVCtrl::cmdSendCmd_Click() {
    quietly([&] {
        ui.txtReturn->setText("");
        kx::DoEvents();
        const QString box = ui.Text2->text();
        const bool query = isQuery(box);
        if (ConnType == QLatin1String("RS232")) {
            SendRS232(trimWhite(box));
            if (query) {
                if (!ui.Timer2->isActive()) ui.Timer2->start();
                bWaitReply = true;
                kx::DoEvents();
                waitMs(50);
            }
        } else if (ConnType == QLatin1String("VISA")) {
            if (!devDOV || !devDOV->IO()) throw std::runtime_error("no VISA session");
            devDOV->IO()->SetTimeout(kx::CLng(TO()));
            devDOV->WriteString(trimWhite(box) + terminatorFor(box), true);
            if (!query) return;
            waitMs(isLongQuery(box) ? 5 * T() : T());
            // A read that fails (the time-out too) leaves no reply.
            auto read = [&] {
                QString reply;
                if (!quietly([&] { reply = devDOV->ReadString(); })) {
                    ui.txtReturn->setText("");
                    return false;
                }
                ui.txtReturn->setText(reply);
                return true;
            };
            if (!read()) return;
            if (isEmptyReply(ui.txtReturn->text())) {
                waitMs(T());
                if (!read()) return;
            }
            if (!ui.txtReturn->text().isEmpty())
                ui.txtReturn->setText(cutTerminator(ui.txtReturn->text()));
        }
    });
}

void DOVCtrl::SendRS232(const QString& s) {
    const QString terminator = terminatorFor(ui.Text2->text());
    try {
        MSComm1.Output(s + terminator);
        bWaitReply = false;
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(e.description, kx::vbOKOnly, kx::vbCritical);
    }
}

QString DOVCtrl::ReadRS232() {
    const QVariant in = MSComm1.Input();
    if (in.typeId() == QMetaType::QByteArray) return QString::fromLatin1(in.toByteArray());
    return in.toString();
}

void DOVCtrl::Timer1_Timer() {
    static const char* const kPoll[5] = {":FETC:VOLT?", ":FETC:CURR?", ":FETC:POW?", ":LOAD?",
                                         ":SYST:ERR?"};
    ui.Text2->setText(QString::fromLatin1(kPoll[nPollStep % 5]));
    cmdSendCmd_Click();
    nPollStep = qint16((nPollStep + 1) % 7000);
    // Over VISA the reply is in hand when the send step returns, while the receive poll that
    // routes serial replies is stopped once "VISA" has been chosen: route it here, so that
    // the read-outs keep following the load over either link.
    if (ConnType == QLatin1String("VISA")) quietly([&] { routeAutoQueryReply(*this); });
}

void DOVCtrl::Timer2_Timer() {
    quietly([&] { // a run-time error ends the tick
        if (MSComm1.PortOpen() && bWaitReply) {
            sRxBuffer += ReadRS232();
            ++nReadCount;
        }
        const bool terminated = sRxBuffer.contains('\r') || sRxBuffer.contains('\n');
        if (terminated && nReadCount <= 10 && bWaitReply) {
            ui.txtReturn->setText(cutTerminator(sRxBuffer));
            bWaitReply = false;
            sRxBuffer = "";
            nReadCount = 0;
            ui.Timer2->stop();
        }
        if (nReadCount > 10) { // given up: the reply is dropped
            bWaitReply = false;
            sRxBuffer = "";
            nReadCount = 0;
        }
        routeAutoQueryReply(*this);
        kx::DoEvents();
    });
}

void DOVCtrl::Text2_KeyDown(int keyCode) {
    if (keyCode == 38)
        ui.Text2->setText(prevCmd());
    else if (keyCode == 40)
        ui.Text2->setText(nextCmd());
}

void DOVCtrl::Text2_KeyPress(int keyAscii) {
    if (keyAscii != 13) return;
    if (ui.Text2->text().isEmpty() || !isConnected()) return;
    cmdSendCmd_Click();
    kx::DoEvents();
    if (ui.optConnRS232->isChecked()) waitMs(T());
}

void DOVCtrl::Text5_KeyPress(int keyAscii) {
    if (keyAscii == 13) applyInterval(ui.Text5, ui.Timer1, &DOVCtrl::periodMs);
}

void DOVCtrl::Text6_KeyPress(int keyAscii) {
    if (keyAscii == 13) applyInterval(ui.Text6, ui.Timer2, &DOVCtrl::periodMs);
}

void DOVCtrl::Command1_Click() {
    ui.Text2->setText("*IDN?");
    if (isConnected())
        cmdSendCmd_Click();
    else
        kx::MsgBox(kConnectFirst, kx::vbOKOnly, kx::vbInformation);
}

} // namespace kxdevice
