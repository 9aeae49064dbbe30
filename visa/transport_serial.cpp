// ASRL<n>::INSTR: serial port n (COMn), the device that kx::serialDevicePath(n) names.
// 9600 baud, 8 data bits, no parity, one stop bit, no flow control until changed through
// the VI_ATTR_ASRL_* attributes. Reads and writes block in QSerialPort's waitFor* calls.
#include "transport.h"

#include "platform/folders.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>

namespace visa {

namespace {

// Owns an open QSerialPort and maps reads, writes and ASRL attributes onto it; END is never
// marked.
class SerialLink final : public Link {
  public:
    explicit SerialLink(std::unique_ptr<QSerialPort> port) : port_(std::move(port)) {}

    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *got = 0;
        *end = false;
        // Buffered bytes return without waiting; remainingMs gives -1 for a forever deadline and 0
        // for an expired one.
        if (port_->bytesAvailable() == 0 && !port_->waitForReadyRead(remainingMs(deadline)))
            return brokenStatus(VI_ERROR_TMO);
        // At most max bytes; the rest stays in the port's buffer for the next read.
        const qint64 n = port_->read(buf, max);
        if (n < 0) return brokenStatus(VI_ERROR_IO);
        *got = n;
        return VI_SUCCESS;
    }

    // The end flag is ignored; the session adds any termination character itself.
    ViStatus write(const char* data, qsizetype size, bool, QDeadlineTimer deadline,
                   qsizetype* written) override {
        *written = 0;
        // QSerialPort queues all of data at once; the loop waits until the queue has drained.
        const qint64 n = port_->write(data, size);
        if (n < 0) return brokenStatus(VI_ERROR_IO);
        while (port_->bytesToWrite() > 0) {
            if (!port_->waitForBytesWritten(remainingMs(deadline))) {
                *written = n - port_->bytesToWrite();
                return brokenStatus(VI_ERROR_TMO);
            }
        }
        *written = n;
        return VI_SUCCESS;
    }

    ViStatus setAttribute(ViAttr attr, ViAttrState value) override {
        bool ok = false;
        switch (attr) {
        case VI_ATTR_ASRL_BAUD:
            // setBaudRate takes a qint32, so larger values are refused before the cast.
            ok = value > 0 && value <= INT32_MAX && port_->setBaudRate(static_cast<qint32>(value));
            break;
        case VI_ATTR_ASRL_DATA_BITS:
            // QSerialPort's Data5 to Data8 have the values 5 to 8, so the cast maps the count
            // directly.
            ok = value >= 5 && value <= 8 &&
                 port_->setDataBits(static_cast<QSerialPort::DataBits>(value));
            break;
        case VI_ATTR_ASRL_PARITY: {
            // Indexed by the VISA parity value; value is unsigned, so the one upper check keeps
            // the index in range.
            static const QSerialPort::Parity parities[] = {
                QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity,
                QSerialPort::MarkParity, QSerialPort::SpaceParity};
            ok = value <= VI_ASRL_PAR_SPACE && port_->setParity(parities[value]);
            break;
        }
        case VI_ATTR_ASRL_STOP_BITS:
            // Only the three VISA stop-bit values are accepted.
            ok = (value == VI_ASRL_STOP_ONE && port_->setStopBits(QSerialPort::OneStop)) ||
                 (value == VI_ASRL_STOP_ONE5 && port_->setStopBits(QSerialPort::OneAndHalfStop)) ||
                 (value == VI_ASRL_STOP_TWO && port_->setStopBits(QSerialPort::TwoStop));
            break;
        case VI_ATTR_ASRL_FLOW_CNTRL:
            ok =
                (value == VI_ASRL_FLOW_NONE && port_->setFlowControl(QSerialPort::NoFlowControl)) ||
                (value == VI_ASRL_FLOW_XON_XOFF &&
                 port_->setFlowControl(QSerialPort::SoftwareControl)) ||
                (value == VI_ASRL_FLOW_RTS_CTS &&
                 port_->setFlowControl(QSerialPort::HardwareControl));
            break;
        case VI_ATTR_ASRL_AVAIL_NUM:
            return VI_ERROR_ATTR_READONLY;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
        // A known attribute with a value out of range or refused by the port gives
        // VI_ERROR_NSUP_ATTR_STATE.
        return ok ? VI_SUCCESS : VI_ERROR_NSUP_ATTR_STATE;
    }

    // value must point to a ViUInt32 for baud rate and byte count, a ViUInt16 for the rest.
    ViStatus getAttribute(ViAttr attr, void* value) const override {
        switch (attr) {
        case VI_ATTR_ASRL_BAUD:
            *static_cast<ViUInt32*>(value) = static_cast<ViUInt32>(port_->baudRate());
            return VI_SUCCESS;
        case VI_ATTR_ASRL_DATA_BITS:
            *static_cast<ViUInt16*>(value) = static_cast<ViUInt16>(port_->dataBits());
            return VI_SUCCESS;
        case VI_ATTR_ASRL_PARITY:
            *static_cast<ViUInt16*>(value) = parityValue(port_->parity());
            return VI_SUCCESS;
        case VI_ATTR_ASRL_STOP_BITS:
            *static_cast<ViUInt16*>(value) =
                port_->stopBits() == QSerialPort::TwoStop          ? VI_ASRL_STOP_TWO
                : port_->stopBits() == QSerialPort::OneAndHalfStop ? VI_ASRL_STOP_ONE5
                                                                   : VI_ASRL_STOP_ONE;
            return VI_SUCCESS;
        case VI_ATTR_ASRL_FLOW_CNTRL:
            *static_cast<ViUInt16*>(value) =
                port_->flowControl() == QSerialPort::SoftwareControl   ? VI_ASRL_FLOW_XON_XOFF
                : port_->flowControl() == QSerialPort::HardwareControl ? VI_ASRL_FLOW_RTS_CTS
                                                                       : VI_ASRL_FLOW_NONE;
            return VI_SUCCESS;
        case VI_ATTR_ASRL_AVAIL_NUM:
            *static_cast<ViUInt32*>(value) = static_cast<ViUInt32>(port_->bytesAvailable());
            return VI_SUCCESS;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
    }

    bool isSerial() const override { return true; }

  private:
    static ViUInt16 parityValue(QSerialPort::Parity parity) {
        switch (parity) {
        case QSerialPort::OddParity:
            return VI_ASRL_PAR_ODD;
        case QSerialPort::EvenParity:
            return VI_ASRL_PAR_EVEN;
        case QSerialPort::MarkParity:
            return VI_ASRL_PAR_MARK;
        case QSerialPort::SpaceParity:
            return VI_ASRL_PAR_SPACE;
        default:
            return VI_ASRL_PAR_NONE;
        }
    }

    // A failed wait is a time-out unless the port reports that it broke.
    ViStatus brokenStatus(ViStatus otherwise) const {
        // A failed wait with no error or a time-out keeps the given status; a resource error means
        // the connection is lost.
        switch (port_->error()) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
            return otherwise;
        case QSerialPort::ResourceError:
            return VI_ERROR_CONN_LOST;
        default:
            return VI_ERROR_IO;
        }
    }

    std::unique_ptr<QSerialPort> port_;
};

bool matchSerial(const QString& name, Address* address) {
    // Matching ignores case and ::INSTR is optional; the pattern keeps the board within 9999, so
    // setInterface cannot fail.
    static const QRegularExpression re(R"(^ASRL(\d{1,4})(::INSTR)?$)",
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    setInterface(address, VI_INTF_ASRL, "ASRL", m.captured(1)); // four digits at most
    // "asrl03" becomes board 3 and canonical "ASRL3::INSTR".
    address->canonical = address->interfaceName + "::INSTR";
    address->serialPort = address->board;
    return true;
}

std::unique_ptr<Link> openSerial(const Address& address, ViUInt32, ViStatus* status) {
    // ASRL0 has no device; a missing path is reported as not found before any open.
    const QString device =
        address.serialPort > 0 ? kx::serialDevicePath(address.serialPort) : QString();
    if (device.isEmpty() || !QFileInfo::exists(device)) {
        *status = VI_ERROR_RSRC_NFOUND;
        return nullptr;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(device);
    // Settings stored before open are applied when the port opens.
    port->setBaudRate(9600);
    port->setDataBits(QSerialPort::Data8);
    port->setParity(QSerialPort::NoParity);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    if (!port->open(QIODevice::ReadWrite)) {
        const auto error = port->error();
        *status = error == QSerialPort::PermissionError       ? VI_ERROR_RSRC_BUSY
                  : error == QSerialPort::DeviceNotFoundError ? VI_ERROR_RSRC_NFOUND
                                                              : VI_ERROR_IO;
        return nullptr;
    }
    return std::make_unique<SerialLink>(std::move(port));
}

} // namespace

// Last in transportDrivers; the system driver declines ASRL names, so they reach it.
const TransportDriver serialDriver = {"serial port", matchSerial, openSerial};

bool serialDeviceExists(int n) {
    return QFileInfo::exists(kx::serialDevicePath(n));
}

} // namespace visa
