#pragma once
// The serial-port component MSComm on QSerialPort: port number, settings string, open
// state, output, input (text or binary) and the count of received bytes.
//
// Input and InBufferCount fetch what the system has received at the moment they are
// called, without needing a running event loop: the program sleeps with the thread
// blocked and then reads, and gets everything that arrived meanwhile.
//
// Errors are thrown as kx::CommError with the classic numbers below.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

#include "errors.h"
#include "kxplatform_export.h"

class QSerialPort;

namespace kx {

enum : int {
    comInputModeText = 0,
    comInputModeBinary = 1,
};

// Error numbers (CommError::number).
enum : int {
    comInvalidPropertyValue = 380, // a settings string, port number type or input mode
    comPortInvalid = 8002,         // port number outside 1..16, or no device behind it
    comPortAlreadyOpen = 8005,     // open already, here or by another program
    comSetCommStateFailed = 8015,  // the device refused the line settings
    comPortNotOpen = 8018,         // an operation that needs the port open
    comReadError = 8020,           // reading the device failed (device gone)
    comWriteError = 8022,          // writing the device failed (device gone)
};

class KXPLATFORM_EXPORT MSComm {
  public:
    MSComm();
    ~MSComm();
    MSComm(const MSComm&) = delete;
    MSComm& operator=(const MSComm&) = delete;

    // Port number 1..16 (COM1..COM16), the device kx::serialDevicePath(n); default 1.
    // Outside 1..16: comPortInvalid. While the port is open: comPortAlreadyOpen.
    int CommPort() const;
    void setCommPort(int port);

    // "rate" or "rate,parity,databits,stopbits" ("38400", "9600,n,8,1"); parity n, e, o, m
    // or s; data bits 5..8; stop bits 1, 1.5 or 2. The bare rate means 8 data bits, no
    // parity, one stop bit. Never any handshake. Default "9600,n,8,1". A string that does
    // not fit: comInvalidPropertyValue. While the port is open the new settings apply at
    // once (comSetCommStateFailed when the device refuses them; the old ones then stay).
    QString Settings() const;
    void setSettings(const QString& settings);

    // Setting true opens the port (comPortAlreadyOpen when it is open; comPortInvalid when
    // there is no device; comPortAlreadyOpen when another program holds it; the message
    // names the port and the device). Setting false closes it (nothing when closed);
    // whatever was received and not read is dropped.
    bool PortOpen() const;
    void setPortOpen(bool open);

    // comInputModeText (default) or comInputModeBinary; other values:
    // comInvalidPropertyValue.
    int InputMode() const;
    void setInputMode(int mode);

    // Writes text (each character as one byte, Latin-1; others become "?") or bytes.
    // Port closed: comPortNotOpen.
    void Output(const QString& text);
    void Output(const QByteArray& bytes);

    // Everything received so far, removed from the buffer: a QString (each byte one
    // character, Latin-1) in text mode, a QByteArray in binary mode. Port closed:
    // comPortNotOpen. A device that has gone away: comReadError once nothing received
    // before is left to hand over.
    QVariant Input();

    // The number of received bytes not yet read. Port closed: comPortNotOpen.
    int InBufferCount();

    // Drops what was received and not read (the classic InBufferCount = 0).
    void clearInBuffer();

    // The device file of the present port number.
    QString devicePath() const;

  private:
    void requireOpen() const;
    bool receivePending();
    [[noreturn]] void throwReadError() const;
    bool applySettings(const QString& settings, QString* error);

    std::unique_ptr<QSerialPort> m_port;
    int m_commPort = 1;
    QString m_settings = QStringLiteral("9600,n,8,1");
    int m_inputMode = comInputModeText;
};

} // namespace kx
