// The dispatch interface _DOVCtrl and the public members that are not the work of one of
// the link, panel or transfer files.
#include "dovctrl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "device/control/devdov_object.h"
#include "device/control/guard.h"
#include "platform/forms.h"

namespace kxdevice {

namespace {
using Table = com::DispatchTable<DOVCtrl>;
using com::Call;
using com::Variant;

// Wraps a bool in a Variant, so every boolean result of the table is built the same way.
Variant boolean(bool b) {
    return Variant(b);
}
} // namespace

// The table is built on the first call and then shared by every control. Each entry pairs a
// dispatch id and name with a kind and an argument count; a property that is both read and written
// has two entries under one id, one per kind. The ProgID closes the table.
const com::DispatchTable<DOVCtrl>& DOVCtrl::dispatchTable() {
    static const Table table{
        {
            Table::entry(
                dispid::bDevAvaliable, "bDevAvaliable", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.bDevAvaliable)); }),
            Table::entry(
                dispid::bDevAvaliable, "bDevAvaliable", com::PropertyPut, 1,
                [](DOVCtrl& c, const Call& call) { c.bDevAvaliable = call.value().toBool(); }),
            Table::entry(dispid::devDOV, "devDOV", com::PropertyGet, 0,
                         [](DOVCtrl& c, const Call& call) {
                             // devDOV goes to the host through wrapDevDOV with the control's
                             // module counter; a put-ref replaces the control's pointer with what
                             // unwrapDevDOV gives for the host's value.
                             call.setResult(wrapDevDOV(c.module(), c.devDOV));
                         }),
            Table::entry(
                dispid::devDOV, "devDOV", com::PropertyPutRef, 1,
                [](DOVCtrl& c, const Call& call) { c.devDOV = unwrapDevDOV(call.value()); }),
            Table::entry(dispid::IDN, "IDN", com::PropertyGet, 0,
                         [](DOVCtrl& c, const Call& call) { call.setResult(Variant(c.IDN)); }),
            Table::entry(dispid::IDN, "IDN", com::PropertyPut, 1,
                         [](DOVCtrl& c, const Call& call) { c.IDN = call.value().toString(); }),
            Table::entry(
                dispid::AutoQuery, "AutoQuery", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.AutoQuery())); }),
            Table::entry(
                dispid::AutoQuery, "AutoQuery", com::PropertyPut, 1,
                [](DOVCtrl& c, const Call& call) { c.setAutoQuery(call.value().toBool()); }),
            Table::entry(
                dispid::isConnected, "isConnected", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.isConnected())); }),
            Table::entry(
                dispid::ChCount, "ChCount", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(Variant(c.ChCount())); }),
            Table::entry(
                dispid::ConnStyle, "ConnStyle", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(Variant(c.ConnStyle())); }),
            Table::entry(
                dispid::ErrMessage, "ErrMessage", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(Variant(c.ErrMessage())); }),
            Table::entry(dispid::SendCmd, "SendCmd", com::Method, 1,
                         [](DOVCtrl& c, const Call& call) {
                             // SendCmd takes a non-const reference, so the argument is copied into
                             // a local first; nothing SendCmd does to it returns to the host.
                             QString s = call.arg(0).toString();
                             c.SendCmd(s);
                         }),
            Table::entry(
                dispid::ResultStr, "ResultStr", com::PropertyGet, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(Variant(c.ResultStr())); }),
            Table::entry(dispid::DisplayCmd, "DisplayCmd", com::PropertyPut, 1,
                         [](DOVCtrl& c, const Call& call) { c.DisplayCmd(call.value().toBool()); }),
            Table::entry(
                dispid::nextCmd, "nextCmd", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(Variant(c.nextCmd())); }),
            Table::entry(dispid::ShowControl, "ShowControl", com::Method, 0,
                         [](DOVCtrl& c, const Call&) { c.ShowControl(); }),
            Table::entry(dispid::ShowConnect, "ShowConnect", com::Method, 0,
                         [](DOVCtrl& c, const Call&) { c.ShowConnect(); }),
            Table::entry(
                dispid::AutoConnect, "AutoConnect", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.AutoConnect())); }),
            Table::entry(dispid::NotConnect, "NotConnect", com::Method, 0,
                         [](DOVCtrl& c, const Call&) { c.NotConnect(); }),
            Table::entry(
                dispid::GetSeqFile, "GetSeqFile", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.GetSeqFile())); }),
            Table::entry(
                dispid::GetSysFile, "GetSysFile", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.GetSysFile())); }),
            Table::entry(
                dispid::SendSysFile, "SendSysFile", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.SendSysFile())); }),
            Table::entry(
                dispid::GetBMPFile, "GetBMPFile", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.GetBMPFile())); }),
            Table::entry(dispid::GetPresetFile, "GetPresetFile", com::Method, 1,
                         [](DOVCtrl& c, const Call& call) {
                             // sFile by reference: accepted and given back unchanged.
                             QString sFile = call.arg(0).toString();
                             call.setResult(boolean(c.GetPresetFile(sFile)));
                         }),
            Table::entry(
                dispid::SetPresetFile, "SetPresetFile", com::Method, 0,
                [](DOVCtrl& c, const Call& call) { call.setResult(boolean(c.SetPresetFile())); }),
        },
        QString::fromLatin1(ProgId_DOVCtrl)};
    return table;
}

// The auto-query setting is kept only in the check box's state, so host and operator always see
// one value.
bool DOVCtrl::AutoQuery() const {
    return ui.chkAutoQuery->isChecked();
}

void DOVCtrl::setAutoQuery(bool value) {
    // A change of the box runs its click handler; the same state changes nothing.
    ui.chkAutoQuery->setChecked(value);
}

// Not connected gives 0 even when the channel box still holds entries; connected gives the number
// of entries, e.g. 4 for a box holding four channels.
qint16 DOVCtrl::ChCount() const {
    return isConnected() ? qint16(ui.cmbChannel->count()) : 0;
}

// 0 when not connected, 1 when the serial option is checked, 2 otherwise, the VISA case.
qint16 DOVCtrl::ConnStyle() const {
    if (!isConnected()) return 0;
    return ui.optConnRS232->isChecked() ? 1 : 2;
}

// Queries the error queue through the register: setting TXT fires textChanged, TXT_Change sends
// the query and waits, and txtReturn holds the reply when setText returns. If TXT already holds
// that text, setText changes nothing, no query goes out and the present txtReturn text comes back.
QString DOVCtrl::ErrMessage() {
    if (!isConnected()) return QString();
    ui.TXT->setText(":SYST:ERR?");
    return ui.txtReturn->text();
}

QString DOVCtrl::ResultStr() const {
    return ui.txtReturn->text();
}

// Shows or hides eleven widgets as one: the command register and the engineering buttons for
// files, screens and connection.
void DOVCtrl::DisplayCmd(bool bVar) {
    for (QWidget* w :
         {static_cast<QWidget*>(ui.TXT), static_cast<QWidget*>(ui.cmdGetCTRLScrn),
          static_cast<QWidget*>(ui.cmdGetBMPFile), static_cast<QWidget*>(ui.cmdGetPresetFile),
          static_cast<QWidget*>(ui.cmdSetPresetFile), static_cast<QWidget*>(ui.cmdWork),
          static_cast<QWidget*>(ui.cmdConnect), static_cast<QWidget*>(ui.cmdGetSystemFile),
          static_cast<QWidget*>(ui.cmdSendSystemFile), static_cast<QWidget*>(ui.cmdConnectOK),
          static_cast<QWidget*>(ui.cmdGetSeqFile)})
        w->setVisible(bVar);
}

// Clicking the label only shows the widgets; in this code only DisplayCmd(false) from the host
// hides them again.
void DOVCtrl::Label14_Click() {
    DisplayCmd(true);
}

// The history is circular over CmdList[0..CmdLast]: with CmdLast 2 and the cursor at 2, nextCmd
// goes to 0, and prevCmd from 0 goes to 2. CmdLast below 0 means an empty history and gives an
// empty string without moving the cursor.
QString DOVCtrl::nextCmd() {
    if (CmdLast < 0) return QString();
    CmdCursor = CmdCursor + 1 > CmdLast ? 0 : CmdCursor + 1;
    return CmdList[CmdCursor];
}

QString DOVCtrl::prevCmd() {
    if (CmdLast < 0) return QString();
    CmdCursor = CmdCursor - 1 < 0 ? CmdLast : CmdCursor - 1;
    return CmdList[CmdCursor];
}

// Only hides frmSetting; the connection state is left as it is.
void DOVCtrl::ShowControl() {
    ui.frmSetting->setVisible(false);
}

// Showing the connection dialog is the connect button's click, run as if the operator pressed it.
void DOVCtrl::ShowConnect() {
    cmdConnect_Click();
}

// Runs the connect step, then the automatic search of the link whose option is selected: serial
// when optConnRS232 is checked, VISA otherwise. The result is bDevAvaliable, read after the search
// returns.
bool DOVCtrl::AutoConnect() {
    cmdConnect_Click();
    if (ui.optConnRS232->isChecked())
        cmdAuto_Click();
    else
        cmdAutoConnVISA_Click();
    return bDevAvaliable;
}

// Gives the panel its unconnected look: only the static CC frame stays visible, disabled and
// placed by kx::moveTwips at 120, 3000; the read-outs txtPower[0], txtVoltage[0] and txtCurrent[0]
// are emptied, and fraOverChk is disabled.
void DOVCtrl::NotConnect() {
    ui.FrameCCStatic->setVisible(true);
    for (QGroupBox* f : {ui.fraCCDynamic, ui.fraCRDynamic, ui.FrameCRStatic, ui.FrameCV})
        f->setVisible(false);
    ui.FrameCCStatic->setEnabled(false);
    kx::moveTwips(ui.FrameCCStatic, 120, 3000);
    ui.txtPower[0]->setText("");
    ui.txtVoltage[0]->setText("");
    ui.txtCurrent[0]->setText("");
    ui.fraOverChk->setEnabled(false);
}

} // namespace kxdevice
