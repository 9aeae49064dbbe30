// The serial link: choosing the link, the port list, the manual connect and the search.
#include "device/control/text_rules.h"
#include "dovctrl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "device/control/guard.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/msgbox.h"

namespace kxdevice {

namespace {

// Runs one step on the serial component; the error for a port that is already open is
// passed over and the next step runs, every other error ends the caller.
template <class F> void passOverAlreadyOpen(F&& step) {
    try {
        step();
    } catch (const kx::CommError& e) {
        if (e.number != kx::comPortAlreadyOpen) throw;
    }
}

bool isLoadReply(const QString& reply) {
    return reply.contains(QLatin1String("DOV"));
}

} // namespace

void DOVCtrl::optConnRS232_Click() {
    if (isConnected()) {
        lVisaStatus = viClose(lVisaSession);
        lVisaStatus = viClose(lFindList);
        lVisaStatus = viClose(lDefaultRM);
        setConnected(false); // the panel keeps its look
    }
    ui.cmdAuto->setEnabled(true);
    ui.Command2->setEnabled(true);
    ui.cmdAutoConnVISA->setEnabled(false);
    ui.cmdConnVISA->setEnabled(false);
    if (ui.Combo1->count() == 0) ListComPorts();
}

void DOVCtrl::optVISA_Click() {
    if (MSComm1.PortOpen()) {
        MSComm1.setPortOpen(false);
        setConnected(false);
        NotConnect();
    }
    ui.cmdAuto->setEnabled(false);
    ui.Command2->setEnabled(false);
    ui.Timer2->stop();
    ui.cmdAutoConnVISA->setEnabled(true);
    ui.cmdConnVISA->setEnabled(true);
}

void DOVCtrl::ListComPorts() {
    for (int i = 1; i <= 16; ++i)
        aComPort[i] = 0;
    // Filling the list chooses nothing: the port number box keeps its text.
    const QSignalBlocker quiet(ui.Combo1);
    ui.Combo1->clear();
    nComPort = 0;
    for (int p = 1; p <= 16; ++p) {
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        MSComm1.setCommPort(p);
        try {
            MSComm1.setPortOpen(true);
        } catch (const kx::RuntimeError&) {
            // a port that cannot be opened is left out of the list
        }
        if (MSComm1.PortOpen()) {
            ++nComPort;
            aComPort[nComPort] = qint16(p);
            ui.Combo1->addItem("COM" + QString::number(p));
            ui.Combo1->setCurrentIndex(-1);
        }
        kx::DoEvents();
    }
    // The port tried last stays open when it opened.
}

void DOVCtrl::Combo1_Click() {
    const int entry = ui.Combo1->currentIndex();
    if (entry < 0 || entry + 1 >= int(aComPort.size())) return;
    ui.Text1->setText(QString::number(aComPort[entry + 1]));
}

void DOVCtrl::Command2_Click() {
    quietly([&] { // an error other than "already open" ends the attempt, applying nothing
        ConnType = "RS232";
        passOverAlreadyOpen([&] {
            if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        });
        passOverAlreadyOpen([&] { MSComm1.setCommPort(kx::CInt(ui.Text1->text())); });
        passOverAlreadyOpen([&] { MSComm1.setSettings(ui.Combo2->currentText()); });
        passOverAlreadyOpen([&] { MSComm1.setPortOpen(true); });
        ui.txtReturn->setText("");
        passOverAlreadyOpen([&] { MSComm1.Output(QStringLiteral("*IDN?\n")); });
        bWaitReply = true;
        if (!ui.Timer2->isActive()) ui.Timer2->start();
        kx::DoEvents();
        waitMs(T());
        kx::DoEvents();
        const QString reply = ui.txtReturn->text();
        if (!reply.isEmpty()) {
            if (isLoadReply(reply)) {
                IDN = reply;
                ParseIdn();
                bDevAvaliable = true;
            } else {
                IDN = "";
                bDevAvaliable = false;
            }
        }
        ApplyConnectResult();
    });
}

void DOVCtrl::cmdAuto_Click() {
    quietly([&] {
        bFoundRS232 = false;
        ConnType = "RS232";
        ListComPorts();
        if (ui.Combo1->count() >= 1) FindDeviceRS232();
        bDevAvaliable = bFoundRS232;
        if (bDevAvaliable) {
            IDN = ui.txtReturn->text();
            ParseIdn();
        }
        ApplyConnectResult();
    });
}

void DOVCtrl::FindDeviceRS232() {
    const int n = ui.Combo1->count();
    bool searching = true;
    try {
        if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        for (int b = 0; b < ui.Combo2->count() && searching; ++b) {
            nComPort = qint16(n);
            while (nComPort > 0 && searching) {
                if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
                ui.Combo1->setCurrentIndex(nComPort - 1); // shows the port in "COM Port No."
                ui.Combo2->setCurrentIndex(b);
                MSComm1.setCommPort(aComPort[nComPort]);
                MSComm1.setSettings(kx::CStr(kx::Val(ui.Combo2->currentText())));
                MSComm1.setPortOpen(true);
                // The first probe wakes the line at its new rate; only the second counts.
                QueryIdnRS232();
                kx::DoEvents();
                waitMs(300);
                const QString reply = QueryIdnRS232();
                kx::DoEvents();
                if (isLoadReply(reply)) {
                    searching = false;
                    // Stored as every reply is: without its one trailing CR or LF, so that
                    // IDN and its version parts carry no line end.
                    ui.txtReturn->setText(cutTerminator(reply));
                }
                --nComPort;
                kx::DoEvents();
            }
        }
    } catch (const kx::RuntimeError& e) {
        kx::MsgBox(e.description);
        quietly([&] {
            if (MSComm1.PortOpen()) MSComm1.setPortOpen(false);
        });
        return; // bFoundRS232 stays False, nComPort at the port being tried
    }
    nComPort = qint16(n);
    bFoundRS232 = !searching;
}

QString DOVCtrl::QueryIdnRS232() {
    MSComm1.Output(QStringLiteral("*IDN?\r"));
    waitMs(1500);
    const QString in = ReadRS232();
    if (!in.isEmpty() && (in.endsWith('\n') || in.endsWith('\r'))) return in;
    return QString();
}

void DOVCtrl::ApplyConnectResult() {
    setConnected(bDevAvaliable);
    if (bDevAvaliable)
        InitAfterConnect();
    else
        NotConnect();
}

} // namespace kxdevice
