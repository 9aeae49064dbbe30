// The VISA link: the two searches, the session, the identification and the panel set-up.
//
// The VISA library's functions list the resources and probe each one briefly (an exclusive
// open with a 1 ms time-out, "*IDN?" with a 200 ms read); only resources whose interface
// name holds "GPIB" or "DOV" are written to. The last resource that answered as a DOV load
// gets a VISA COM session, through which every later VISA command travels.
#include "device/control/text_rules.h"
#include "dovctrl.h"

#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cstring>
#include <optional>

#include "device/control/guard.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "visa/visacom.h"

namespace kxdevice {

namespace {

constexpr ViUInt32 kProbeOpenTimeoutMs = 1;
constexpr ViUInt32 kProbeReadTimeoutMs = 200;
constexpr ViUInt32 kProbeReplySize = 72;
constexpr int kSessionOpenTimeoutMs = 2000;

// A character buffer's text: its content up to the terminating zero byte.
QString bufferText(const char* buf, std::size_t size) {
    return QString::fromLatin1(buf, qsizetype(strnlen(buf, size)));
}

// The control's mouse pointer shows the hourglass while a search runs and the arrow after
// it, however the search ends.
class HourGlass {
  public:
    explicit HourGlass(QWidget* w) : w_(w) {
        if (w_) w_->setCursor(Qt::WaitCursor);
    }
    ~HourGlass() {
        if (w_) w_->setCursor(Qt::ArrowCursor);
    }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

  private:
    QWidget* w_;
};

// Asks one open resource for its identification: a short, raw probe.
QString probeIdn(ViSession vi) {
    viSetAttribute(vi, VI_ATTR_TERMCHAR, 13);
    viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    viSetAttribute(vi, VI_ATTR_TMO_VALUE, kProbeReadTimeoutMs);
    viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE);
    char reply[kProbeReplySize + 1];
    std::memset(reply, 0, sizeof reply);
    static const char query[] = "*IDN?\r";
    ViUInt32 count = 0;
    viWrite(vi, reinterpret_cast<ViConstBuf>(query), 6, &count);
    count = 0;
    viRead(vi, reinterpret_cast<ViPBuf>(reply), kProbeReplySize, &count);
    return bufferText(reply, kProbeReplySize);
}

} // namespace

void DOVCtrl::cmdConnVISA_Click() {
    ConnectVisa(false);
}

void DOVCtrl::cmdAutoConnVISA_Click() {
    ConnectVisa(true);
}

void DOVCtrl::ConnectVisa(bool automatic) {
    std::optional<HourGlass> pointer;
    if (automatic) {
        pointer.emplace(control_);
        ui.List1->clear();
        ui.List2->clear();
        ui.List3->clear();
        ui.cmbVISARes->clear();
        ui.cmbVISARes->setProperty("Tag", QString());
        ui.cmbVISARes->setEditText(QString());
    } else {
        ui.cmbVISARes->setProperty("Tag", QString());
    }
    ConnType = "VISA";

    // The search: every resource that matches the pattern is probed in the search's order.
    lVisaStatus = viOpenDefaultRM(&lDefaultRM);
    if (lVisaStatus < VI_SUCCESS) return;
    const QByteArray pattern =
        automatic ? QByteArray("?*INSTR") : ui.cmbVISARes->currentText().toLatin1();
    char name[VI_FIND_BUFLEN] = {};
    ViUInt32 matches = 0;
    lVisaStatus = viFindRsrc(lDefaultRM, pattern.constData(), &lFindList, &matches, name);
    if (lVisaStatus < VI_SUCCESS) {
        viClose(lDefaultRM);
        return;
    }
    for (ViUInt32 k = 0; k < matches; ++k) {
        lVisaStatus =
            viOpen(lDefaultRM, name, VI_EXCLUSIVE_LOCK, kProbeOpenTimeoutMs, &lVisaSession);
        if (lVisaStatus >= VI_SUCCESS) {
            char intf[VI_FIND_BUFLEN] = {};
            lVisaStatus = viGetAttribute(lVisaSession, VI_ATTR_INTF_INST_NAME, intf);
            const QString intfName = bufferText(intf, sizeof intf);
            if (intfName.contains("GPIB") || intfName.contains("DOV")) {
                if (probeIdn(lVisaSession).contains("DOV")) {
                    const QString found = trimBlanks(bufferText(name, sizeof name));
                    addListItem(ui.cmbVISARes, found);
                    ui.cmbVISARes->setProperty("Tag", found);
                    ui.cmbVISARes->setEditText(found);
                }
            }
            lVisaStatus = viClose(lVisaSession);
        }
        lVisaStatus = viFindNext(lFindList, name);
    }
    viClose(lFindList);
    viClose(lDefaultRM);

    const QString chosen = ui.cmbVISARes->property("Tag").toString();
    if (chosen.isEmpty()) return;

    // The session of the chosen load. It replaces the earlier session only once it is open
    // and has been asked for its identification; until then the earlier one stays usable.
    std::shared_ptr<visacom::ResourceManager> rm;
    std::shared_ptr<visacom::FormattedIO488> io;
    QString reply;
    try {
        rm = std::make_shared<visacom::ResourceManager>();
        io = std::make_shared<visacom::FormattedIO488>();
        io->SetIO(rm->Open(chosen, visacom::NO_LOCK, kSessionOpenTimeoutMs, QString()));
    } catch (const visacom::Error& e) {
        kx::MsgBox(QString("Cannot open the VISA resource %1: %2").arg(chosen, e.description()),
                   kx::vbOKOnly, kx::vbCritical);
        return;
    }
    try {
        io->WriteString("*IDN?\r", true);
        reply = cutTerminator(io->ReadString());
    } catch (const visacom::Error& e) {
        kx::MsgBox(QString("The VISA resource %1 did not answer \"*IDN?\": %2")
                       .arg(chosen, e.description()),
                   kx::vbOKOnly, kx::vbCritical);
        return;
    }
    rmVisaCom = rm;
    devDOV = io;
    ui.txtReturn->setText(reply);

    if (!ui.txtReturn->text().isEmpty()) {
        setConnected(true);
        IDN = ui.txtReturn->text();
        ParseIdn();
        InitAfterConnect();
    } else {
        IDN = "";
        NotConnect();
    }
}

void DOVCtrl::ParseIdn() {
    DOVmod::sIdnMaker.clear();
    DOVmod::sIdnModel.clear();
    DOVmod::sIdnSerial.clear();
    DOVmod::sIdnVersion.clear();
    DOVmod::sIdnVerMajor.clear();
    DOVmod::sIdnVerMinor.clear();
    DOVmod::sIdnVerBuild.clear();
    if (IDN.isEmpty()) return;
    const QStringList fields = IDN.split(',');
    if (fields.size() >= 4) {
        DOVmod::sIdnMaker = fields[0];
        DOVmod::sIdnModel = fields[1];
        DOVmod::sIdnSerial = fields[2];
        DOVmod::sIdnVersion = fields[3];
    }
    const QStringList parts = DOVmod::sIdnVersion.split('.');
    if (parts.size() >= 2) {
        DOVmod::sIdnVerMajor = parts[0];
        DOVmod::sIdnVerMinor = parts[1];
    }
    if (parts.size() >= 3) DOVmod::sIdnVerBuild = parts[2];
}

void DOVCtrl::InitAfterConnect() {
    // A run-time error (a channel number outside the list, for one) ends the set-up quietly.
    const FillingPanel filling(*this);
    quietly([&] {
        PanelMode = 1;
        ui.cmbChannel->clear();
        ui.cmbChannel->clearEditText();
        if (!ui.txtReturn->text().contains("DOV")) return;
        if (!DOVmod::sIdnVerBuild.isEmpty())
            LoadGroupsFromDevice();
        else
            BuildChannelList();
        // Emptied first, so that ":CHAN?" is a change of the register and goes out.
        ui.TXT->setText("");
        ui.TXT->setText(":CHAN?");
        const QString reply = ui.txtReturn->text();
        if (reply.isEmpty()) {
            ui.cmbChannel->setEditText("CH1");
            return;
        }
        const qint16 index = kx::CInt(kx::Val(reply) - 1);
        if (index < -1 || index >= ui.cmbChannel->count())
            throw kx::RuntimeError(kx::errInvalidPropertyValue, "Invalid property value");
        ui.cmbChannel->setCurrentIndex(index);
    });
}

void DOVCtrl::cmdConnect_Click() {
    ui.frmSetting->setVisible(true);
    ui.frmSetting->raise();
    ui.Picture1->setVisible(false);
}

void DOVCtrl::cmdConnectOK_Click() {
    ui.frmSetting->setVisible(false);
}

} // namespace kxdevice
