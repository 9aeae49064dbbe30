/*
 * Controls a serial port through a QSerialPort owned by the object. The port number (1 to 16) and
 * a settings text such as "9600,n,8,1" are kept as properties and applied when the port opens.
 * Settings are validated by parseSettings on every set, and are pushed to an open port at once; if
 * the device refuses them, the old ones are restored. Output writes and waits for the bytes to
 * drain. Input, InBufferCount and clearInBuffer first pull in what the system holds through
 * receivePending. Failures throw CommError, with a code and a message that names the port and its
 * device.
 */
#include "mscomm.h"

#include "folders.h"

#include <QSerialPort>

namespace kx {

namespace {

// These defaults stand for a settings text that gives only a rate: no parity, 8 data bits and one
// stop bit.
struct LineSettings {
    qint32 rate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

bool parseSettings(const QString& text, LineSettings* out) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Only the rate alone or all four fields are accepted, so "9600,n,8" with three fields fails.
    if (parts.size() != 1 && parts.size() != 4) return false;
    LineSettings s;
    bool ok = false;
    const QString rate = parts[0].trimmed();
    // Every character of the rate must be a digit, so "+9600" fails; an empty rate fails at toInt.
    for (const QChar c : rate) {
        if (!c.isDigit()) return false;
    }
    s.rate = rate.toInt(&ok);
    if (!ok || s.rate <= 0) return false;
    if (parts.size() == 4) {
        const QString parity = parts[1].trimmed().toLower();
        if (parity == QLatin1String("n"))
            s.parity = QSerialPort::NoParity;
        else if (parity == QLatin1String("e"))
            s.parity = QSerialPort::EvenParity;
        else if (parity == QLatin1String("o"))
            s.parity = QSerialPort::OddParity;
        else if (parity == QLatin1String("m"))
            s.parity = QSerialPort::MarkParity;
        else if (parity == QLatin1String("s"))
            s.parity = QSerialPort::SpaceParity;
        else
            return false;
        const QString bits = parts[2].trimmed();
        // The field must be a single character from 5 to 8, and the cast relies on the DataBits
        // values equalling their bit counts.
        if (bits.size() != 1 || bits[0] < QLatin1Char('5') || bits[0] > QLatin1Char('8'))
            return false;
        s.dataBits = static_cast<QSerialPort::DataBits>(bits.toInt());
        const QString stop = parts[3].trimmed();
        if (stop == QLatin1String("1"))
            s.stopBits = QSerialPort::OneStop;
        else if (stop == QLatin1String("1.5"))
            s.stopBits = QSerialPort::OneAndHalfStop;
        else if (stop == QLatin1String("2"))
            s.stopBits = QSerialPort::TwoStop;
        else
            return false;
    }
    *out = s;
    // *out is written only on success, so a failed parse leaves the caller's value untouched.
    return true;
}

QString portLabel(int port, const QString& device) {
    return QStringLiteral("COM%1 (%2)").arg(port).arg(device);
}

} // namespace

MSComm::MSComm() : m_port(std::make_unique<QSerialPort>()) {}

// The port is closed explicitly before the owned QSerialPort is destroyed.
MSComm::~MSComm() {
    if (m_port->isOpen()) m_port->close();
}

int MSComm::CommPort() const {
    return m_commPort;
}

void MSComm::setCommPort(int port) {
    // The number cannot change while the port is open, because the open device was chosen from it.
    if (m_port->isOpen())
        throw CommError(comPortAlreadyOpen, QStringLiteral("Port already open: the port number "
                                                           "cannot change while %1 is open")
                                                .arg(portLabel(m_commPort, m_port->portName())));
    if (port < 1 || port > 16)
        throw CommError(comPortInvalid,
                        QStringLiteral("Invalid port number %1 (1 to 16 are allowed)").arg(port));
    m_commPort = port;
}

QString MSComm::devicePath() const {
    return serialDevicePath(m_commPort);
}

QString MSComm::Settings() const {
    return m_settings;
}

void MSComm::setSettings(const QString& settings) {
    LineSettings parsed;
    if (!parseSettings(settings, &parsed))
        throw CommError(comInvalidPropertyValue,
                        QStringLiteral("Invalid property value: the settings \"%1\" are not "
                                       "\"rate\" or \"rate,parity,databits,stopbits\"")
                            .arg(settings));
    // If the device refuses the new settings, the stored ones are re-applied before the throw
    // (that attempt's own failure is ignored), and m_settings keeps its old value.
    if (m_port->isOpen()) {
        QString error;
        if (!applySettings(settings, &error)) {
            applySettings(m_settings, &error);
            throw CommError(comSetCommStateFailed,
                            QStringLiteral("Could not set comm state \"%1\" on %2: %3")
                                .arg(settings, portLabel(m_commPort, m_port->portName()), error));
        }
    }
    m_settings = settings;
}

bool MSComm::applySettings(const QString& settings, QString* error) {
    LineSettings s;
    // The result is ignored; on a failed parse, s keeps the LineSettings defaults.
    parseSettings(settings, &s);
    // && stops at the first setter that fails, so the later setters are not tried; flow control is
    // always forced off.
    const bool ok = m_port->setBaudRate(s.rate) && m_port->setParity(s.parity) &&
                    m_port->setDataBits(s.dataBits) && m_port->setStopBits(s.stopBits) &&
                    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) *error = m_port->errorString();
    // The error is cleared either way, so later error() checks in Output and receivePending do not
    // see a stale code.
    m_port->clearError();
    return ok;
}

bool MSComm::PortOpen() const {
    return m_port->isOpen();
}

// Closing a port that is already closed does nothing, but opening a port that is already open
// throws.
void MSComm::setPortOpen(bool open) {
    if (!open) {
        if (m_port->isOpen()) m_port->close();
        return;
    }
    if (m_port->isOpen())
        throw CommError(
            comPortAlreadyOpen,
            QStringLiteral("Port already open: %1").arg(portLabel(m_commPort, m_port->portName())));
    // The device path is derived again from m_commPort on each open.
    const QString device = devicePath();
    m_port->setPortName(device);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError code = m_port->error();
        const QString reason = m_port->errorString();
        m_port->clearError();
        // A permission failure is reported as "already open"; a missing device or any other
        // failure is reported as an invalid port number.
        if (code == QSerialPort::PermissionError)
            throw CommError(comPortAlreadyOpen,
                            QStringLiteral("Port already open: %1 is in use by another program "
                                           "or may not be opened by this user (%2)")
                                .arg(portLabel(m_commPort, device), reason));
        if (code == QSerialPort::DeviceNotFoundError)
            throw CommError(comPortInvalid,
                            QStringLiteral("Invalid port number: %1 has no device (%2)")
                                .arg(portLabel(m_commPort, device), reason));
        throw CommError(comPortInvalid,
                        QStringLiteral("Invalid port number: %1 cannot be opened as a serial "
                                       "port (%2)")
                            .arg(portLabel(m_commPort, device), reason));
    }
    QString error;
    // A port that opens but refuses the line settings is closed again, so PortOpen is false after
    // the throw.
    if (!applySettings(m_settings, &error)) {
        m_port->close();
        throw CommError(comSetCommStateFailed,
                        QStringLiteral("Could not set comm state \"%1\" on %2: %3")
                            .arg(m_settings, portLabel(m_commPort, device), error));
    }
}

int MSComm::InputMode() const {
    return m_inputMode;
}

void MSComm::setInputMode(int mode) {
    if (mode != comInputModeText && mode != comInputModeBinary)
        throw CommError(comInvalidPropertyValue,
                        QStringLiteral("Invalid property value: input mode %1").arg(mode));
    m_inputMode = mode;
}

void MSComm::requireOpen() const {
    if (!m_port->isOpen())
        throw CommError(
            comPortNotOpen,
            QStringLiteral("Operation valid only when the port is open (COM%1)").arg(m_commPort));
}

void MSComm::Output(const QString& text) {
    // Text goes out as Latin-1, one byte for each character.
    Output(text.toLatin1());
}

void MSComm::Output(const QByteArray& bytes) {
    requireOpen();
    // An empty write is skipped, but it still needs an open port.
    if (bytes.isEmpty()) return;
    if (m_port->write(bytes) < 0) {
        const QString reason = m_port->errorString();
        m_port->clearError();
        throw CommError(comWriteError, QStringLiteral("Error writing %1: %2")
                                           .arg(portLabel(m_commPort, m_port->portName()), reason));
    }
    // Hand the bytes to the system now, not at the next turn of an event loop. A device
    // that takes nothing for five seconds keeps the rest queued for later.
    m_port->flush();
    // The loop waits at most 50 times for 100 ms each, about five seconds; a timeout keeps it
    // going, and any other error ends it and is reported below.
    for (int i = 0; i < 50 && m_port->bytesToWrite() > 0; ++i) {
        if (!m_port->waitForBytesWritten(100) && m_port->error() != QSerialPort::TimeoutError)
            break;
    }
    const QSerialPort::SerialPortError code = m_port->error();
    // A timeout is not an error here: the bytes that were not written stay queued.
    if (code != QSerialPort::NoError && code != QSerialPort::TimeoutError) {
        const QString reason = m_port->errorString();
        m_port->clearError();
        throw CommError(comWriteError, QStringLiteral("Error writing %1: %2")
                                           .arg(portLabel(m_commPort, m_port->portName()), reason));
    }
    m_port->clearError();
}

bool MSComm::receivePending() {
    // waitForReadyRead(0) reads what the system holds into the port's buffer without
    // waiting; repeat until nothing more comes.
    while (m_port->waitForReadyRead(0)) {
    }
    const QSerialPort::SerialPortError code = m_port->error();
    m_port->clearError();
    // Only resource and read errors count as device failure; any other code is cleared and
    // ignored.
    return code != QSerialPort::ResourceError && code != QSerialPort::ReadError;
}

void MSComm::throwReadError() const {
    throw CommError(comReadError,
                    QStringLiteral("Error reading %1: the device is no longer available")
                        .arg(portLabel(m_commPort, m_port->portName())));
}

QVariant MSComm::Input() {
    requireOpen();
    const bool deviceOk = receivePending();
    const QByteArray data = m_port->readAll();
    // What arrived before a failure is still handed over; the error comes with the next
    // read that finds nothing.
    if (!deviceOk && data.isEmpty()) throwReadError();
    // Binary mode returns the raw bytes; text mode decodes them as Latin-1, byte for byte.
    if (m_inputMode == comInputModeBinary) return QVariant(data);
    return QVariant(QString::fromLatin1(data));
}

int MSComm::InBufferCount() {
    requireOpen();
    const bool deviceOk = receivePending();
    const qint64 count = m_port->bytesAvailable();
    if (!deviceOk && count == 0) throwReadError();
    return static_cast<int>(count);
}

void MSComm::clearInBuffer() {
    requireOpen();
    // A device failure is ignored here, because whatever was pulled in is discarded anyway.
    receivePending();
    m_port->readAll();
}

} // namespace kx
