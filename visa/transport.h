#pragma once
// The transports beneath a session: a small table of drivers, each of which recognises
// its own resource names and opens a link that reads and writes bytes. The session core
// (session.h) adds time-outs, termination and attributes on top of a link.
#include "visa.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <memory>
#include <span>

namespace visa {

// Where a transport connects, as parsed from a resource name.
struct Address {
    QString canonical;     // normalised name: "TCPIP0::host::port::SOCKET", "ASRL3::INSTR"
    QString interfaceName; // interface type and board number: "TCPIP0", "ASRL3"
    ViUInt16 interfaceType = 0;
    ViUInt16 board = 0;
    QString host; // sockets, LAN instruments
    quint16 port = 0;
    int serialPort = 0;    // serial ports: n of ASRLn (COMn)
    QString deviceName;    // LAN instruments: the VXI-11 device ("inst0")
    quint16 usbVendor = 0; // USB instruments
    quint16 usbProduct = 0;
    QString usbSerial;
    int usbInterface = -1; // -1: the device's first USB-TMC interface
    // The access mode of the open (VI_EXCLUSIVE_LOCK asks a LAN instrument for its lock).
    ViAccessMode lockMode = VI_NO_LOCK;
};

// An open connection. All calls block for at most the time they are given.
class Link {
  public:
    virtual ~Link() = default;
    // Reads up to max bytes into buf, waiting until the deadline for the first byte, and
    // returns as soon as anything has arrived. *got: the bytes stored. *end: the transport
    // marked the last stored byte as the end of a message (VXI-11 END, USB-TMC EOM, a system
    // VISA read that returned VI_SUCCESS); byte-stream transports (socket, serial) leave it
    // false. VI_SUCCESS when something was stored, VI_ERROR_TMO when nothing came by the
    // deadline, VI_ERROR_CONN_LOST / VI_ERROR_IO when the link broke.
    virtual ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                          bool* end) = 0;
    // Writes all of data before the deadline; end marks its last byte as the end of the
    // message (VXI-11 END, USB-TMC EOM; ignored by byte streams). *written: how much went out.
    virtual ViStatus write(const char* data, qsizetype size, bool end, QDeadlineTimer deadline,
                           qsizetype* written) = 0;
    // Transport attributes (VI_ATTR_ASRL_*, VI_ATTR_TCPIP_*): VI_ERROR_NSUP_ATTR when unknown.
    virtual ViStatus setAttribute(ViAttr attr, ViAttrState value) = 0;
    virtual ViStatus getAttribute(ViAttr attr, void* value) const = 0;
    virtual bool isSerial() const = 0;
};

struct TransportDriver {
    const char* name;
    // True when the name is one of this driver's; fills the address.
    bool (*match)(const QString& name, Address* address);
    // Opens the link; on failure returns null and sets *status.
    std::unique_ptr<Link> (*open)(const Address& address, ViUInt32 openTimeoutMs, ViStatus* status);
};

// The drivers in the order in which names are tried: the system's VISA library (when one is
// installed), then our own raw sockets, VXI-11, USB-TMC and serial ports.
std::span<const TransportDriver* const> transportDrivers();

// The driver that recognises name (null when none does); fills *address. Without
// includeSystem only our own transports are asked.
const TransportDriver* findDriver(const QString& name, Address* address, bool includeSystem = true);

extern const TransportDriver tcpSocketDriver;
extern const TransportDriver vxi11Driver;
extern const TransportDriver usbtmcDriver;
extern const TransportDriver serialDriver;
extern const TransportDriver systemVisaDriver;

// True when the device of serial port n (ASRLn, COMn) exists.
bool serialDeviceExists(int n);

// The USB-TMC instruments that the kernel's usbtmc driver lists, as resource names.
QStringList usbtmcResources();
// Where the usbtmc driver's class folder and device nodes are (/sys/class/usbmisc and /dev):
// tests point them at a stand-in device.
void setUsbTmcFolders(const QString& classFolder, const QString& deviceFolder);

// For the drivers' matchers: sets the interface of a matched name, its type and board (the
// digits after the interface's letters, "" for board 0) and its name ("<letters><board>").
// False past board 65535.
bool setInterface(Address* address, ViUInt16 type, const QString& letters, const QString& digits);
// A LAN host as a name gives it, without the brackets of an IPv6 literal.
QString hostWithoutBrackets(const QString& host);

// Converts a deadline into the int milliseconds of Qt's waitFor* calls (-1 = forever).
int remainingMs(const QDeadlineTimer& deadline);

// Copies text into a VISA string buffer of VI_FIND_BUFLEN bytes, zero-terminated.
void copyToVisaString(const QString& text, ViChar* out);

namespace testing {
// A driver that findDriver tries before the others, so that a fuzz target can feed a session
// from memory; null removes it.
void setExtraDriver(const TransportDriver* driver);
} // namespace testing

} // namespace visa
