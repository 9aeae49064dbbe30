// USB[board]::vendor::product::serial[::interface]::INSTR: a USB-TMC instrument through the
// Linux usbtmc driver. The driver lists its devices as /sys/class/usbmisc/usbtmcN (the USB
// device above each gives idVendor, idProduct and serial) and opens them as /dev/usbtmcN.
//
// Of the driver's ioctls (<linux/usb/tmc.h>) the link uses USBTMC_IOCTL_SET_TIMEOUT before
// every read and write (the driver's floor is 100 ms), USBTMC_IOCTL_EOM_ENABLE for END on
// writes, USBTMC_IOCTL_MSG_IN_ATTR for END on reads and USBTMC_IOCTL_CONFIG_TERMCHAR for the
// termination character. A node that does not take them (a stand-in device) is read and
// written as a byte stream, timed with poll().
#include "transport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace visa {

namespace {

// The driver refuses time-outs below this value, so useTimeout raises any shorter remaining time
// to it.
constexpr quint32 kDriverMinTimeoutMs = 100;

// setUsbTmcFolders can replace both folders; every later listing and open uses them.
QString g_classFolder = "/sys/class/usbmisc";
QString g_deviceFolder = "/dev";

// One usbtmc node with the identity of its USB device; interface is bInterfaceNumber, or 0 if it
// cannot be read.
struct UsbDevice {
    QString node; // usbtmcN
    quint16 vendor = 0;
    quint16 product = 0;
    QString serial;
    int interface = 0;
};

// Reads at most 256 bytes and trims white space; a file that cannot be opened gives an empty
// array.
QByteArray sysText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(256).trimmed() : QByteArray();
}

// Nodes are visited in name order. A node without a hex vendor and product, without a serial, or
// whose serial holds ':' is left out, because a ':' would split the serial field of the resource
// name.
QList<UsbDevice> listDevices() {
    QList<UsbDevice> devices;
    static const QRegularExpression nodeName(R"(^usbtmc\d+$)");
    const QStringList entries =
        QDir(g_classFolder).entryList(QDir::Dirs | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        if (!nodeName.match(entry).hasMatch()) continue;
        // device -> the USB interface; its parent folder is the USB device.
        const QString iface =
            QFileInfo(g_classFolder + "/" + entry + "/device").canonicalFilePath();
        if (iface.isEmpty()) continue;
        const QString usb = QFileInfo(iface).path();
        UsbDevice d;
        d.node = entry;
        bool okV = false, okP = false;
        d.vendor = static_cast<quint16>(sysText(usb + "/idVendor").toUInt(&okV, 16));
        d.product = static_cast<quint16>(sysText(usb + "/idProduct").toUInt(&okP, 16));
        d.serial = QString::fromLatin1(sysText(usb + "/serial"));
        // bInterfaceNumber is written in hex, e.g. "01" gives 1; text that does not parse gives 0.
        d.interface = sysText(iface + "/bInterfaceNumber").toInt(nullptr, 16);
        if (okV && okP && !d.serial.isEmpty() && !d.serial.contains(':')) devices << d;
    }
    return devices;
}

// For example board 0, vendor 0x1ab1, product 0x4ce, serial "ABC123" and interface 0 give
// "USB0::0x1AB1::0x04CE::ABC123::INSTR"; with interface 2, "::2" comes before "::INSTR".
QString resourceName(ViUInt16 board, quint16 vendor, quint16 product, const QString& serial,
                     int interface) {
    const auto hex = [](quint16 v) {
        return "0x" + QString("%1").arg(v, 4, 16, QChar('0')).toUpper();
    };
    QString name = QString("USB%1::%2::%3::%4").arg(board).arg(hex(vendor), hex(product), serial);
    if (interface > 0) name += "::" + QString::number(interface);
    return name + "::INSTR";
}

// Errors that mean the device has gone or stalled map to VI_ERROR_CONN_LOST; any other error
// number maps to VI_ERROR_IO.
ViStatus errnoStatus(int error) {
    switch (error) {
    case ETIMEDOUT:
        return VI_ERROR_TMO;
    case ENODEV:
    case ESHUTDOWN:
    case EPIPE:
        return VI_ERROR_CONN_LOST;
    default:
        return VI_ERROR_IO;
    }
}

// Owns the descriptor and closes it on destruction. The mode is chosen once, in the constructor:
// driver_ is true only if SET_TIMEOUT succeeds, and every read, write and attribute call then uses
// either the ioctls or poll().
class UsbTmcLink final : public Link {
  public:
    explicit UsbTmcLink(int fd) : fd_(fd) {
        // The same 5000 ms as the initial timeoutMs_, so the cached value matches what the driver
        // was given.
        quint32 ms = 5000;
        driver_ = ::ioctl(fd_, USBTMC_IOCTL_SET_TIMEOUT, &ms) == 0;
    }
    ~UsbTmcLink() override { ::close(fd_); }

    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *got = 0;
        *end = false;
        if (driver_) {
            // In driver mode the read blocks in the driver; an expired deadline returns here at
            // once rather than waiting out the 100 ms floor.
            if (deadline.hasExpired()) return VI_ERROR_TMO; // the driver was given all the time
            useTimeout(deadline);
        } else if (!waitFor(POLLIN, deadline)) {
            return VI_ERROR_TMO;
        }
        const ssize_t n = ::read(fd_, buf, static_cast<size_t>(max));
        // EAGAIN counts as a time-out; any other error number is mapped by errnoStatus.
        if (n < 0) return errno == EAGAIN ? VI_ERROR_TMO : errnoStatus(errno);
        // In stream mode poll() reported the node readable, so a zero-byte read means the other
        // end has closed. In driver mode an empty message is returned as a success.
        if (n == 0 && !driver_) return VI_ERROR_CONN_LOST;
        *got = n;
        // END is bit 0 of MSG_IN_ATTR. If that ioctl fails, a short read stands for END: with max
        // 1024 and n 10, END is set.
        if (driver_) {
            quint8 attr = 0;
            *end = ::ioctl(fd_, USBTMC_IOCTL_MSG_IN_ATTR, &attr) == 0 ? (attr & 1) : n < max;
        }
        return VI_SUCCESS;
    }

    ViStatus write(const char* data, qsizetype size, bool end, QDeadlineTimer deadline,
                   qsizetype* written) override {
        *written = 0;
        // The time-out and EOM are set once before the loop, and the result of the EOM ioctl is
        // not checked.
        if (driver_) {
            useTimeout(deadline);
            quint8 eom = end ? 1 : 0;
            ::ioctl(fd_, USBTMC_IOCTL_EOM_ENABLE, &eom);
        }
        // Partial writes, EAGAIN and EINTR go round again. Only stream mode checks the deadline
        // inside the loop; in driver mode each write is bounded by the driver's time-out.
        while (*written < size) {
            if (!driver_ && !waitFor(POLLOUT, deadline)) return VI_ERROR_TMO;
            const ssize_t n = ::write(fd_, data + *written, static_cast<size_t>(size - *written));
            if (n < 0 && errno != EAGAIN && errno != EINTR) return errnoStatus(errno);
            if (n > 0) *written += n;
        }
        return VI_SUCCESS;
    }

    // Both settings live in termChar_, and the whole struct is sent each time, so setting one
    // keeps the other. Values above 0xFF are refused.
    ViStatus setAttribute(ViAttr attr, ViAttrState value) override {
        if (attr != VI_ATTR_TERMCHAR && attr != VI_ATTR_TERMCHAR_EN) return VI_ERROR_NSUP_ATTR;
        if (attr == VI_ATTR_TERMCHAR) {
            if (value > 0xFF) return VI_ERROR_NSUP_ATTR_STATE;
            termChar_.term_char = static_cast<__u8>(value);
        } else {
            termChar_.term_char_enabled = value != VI_FALSE;
        }
        // A device without the termination-character capability refuses: its reads end at END.
        if (driver_) ::ioctl(fd_, USBTMC_IOCTL_CONFIG_TERMCHAR, &termChar_);
        return VI_SUCCESS;
    }

    ViStatus getAttribute(ViAttr, void*) const override { return VI_ERROR_NSUP_ATTR; }
    bool isSerial() const override { return false; }

  private:
    // poll() is retried after EINTR with the remaining time recomputed; it returns false on a
    // time-out or on any other error.
    bool waitFor(short events, const QDeadlineTimer& deadline) {
        for (;;) {
            pollfd p{fd_, events, 0};
            const int r = ::poll(&p, 1, remainingMs(deadline));
            if (r > 0) return true;
            if (r == 0 || errno != EINTR) return false;
        }
    }

    // A deadline that never expires becomes 0x7FFFFFFF ms; otherwise, with 30 ms left, the driver
    // is given 100 ms. The ioctl is skipped when the value has not changed, and timeoutMs_ changes
    // only on success, so a refused value is tried again next time.
    void useTimeout(const QDeadlineTimer& deadline) {
        quint32 ms = deadline.isForever()
                         ? 0x7FFFFFFFu
                         : std::max<quint32>(remainingMs(deadline), kDriverMinTimeoutMs);
        if (ms == timeoutMs_) return;
        if (::ioctl(fd_, USBTMC_IOCTL_SET_TIMEOUT, &ms) == 0) timeoutMs_ = ms;
    }

    int fd_;
    bool driver_ = false;
    quint32 timeoutMs_ = 5000;
    usbtmc_termchar termChar_{'\n', 0};
};

// "0x"-prefixed text is read as hex, anything else as decimal; anything above 0xFFFF, such as
// decimal 70000, fails.
bool parseNumber(const QString& text, quint16* out) {
    bool ok = false;
    const uint v = text.startsWith("0x", Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                              : text.toUInt(&ok, 10);
    if (!ok || v > 0xFFFF) return false;
    *out = static_cast<quint16>(v);
    return true;
}

// With no interface number, usbInterface is -1 and any interface matches at open. The canonical
// name uses 0 in that case, so both a missing "::0" and an explicit one are left out of the name.
bool matchUsb(const QString& name, Address* address) {
    static const QRegularExpression re(
        R"(^USB(\d*)::(0x[0-9a-f]{1,4}|\d{1,5})::(0x[0-9a-f]{1,4}|\d{1,5})::([^:\s]+)(?:::(\d{1,3}))?::INSTR$)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    if (!setInterface(address, VI_INTF_USB, "USB", m.captured(1)) ||
        !parseNumber(m.captured(2), &address->usbVendor) ||
        !parseNumber(m.captured(3), &address->usbProduct))
        return false;
    address->usbSerial = m.captured(4);
    address->usbInterface = m.captured(5).isEmpty() ? -1 : m.captured(5).toInt();
    address->canonical = resourceName(address->board, address->usbVendor, address->usbProduct,
                                      address->usbSerial, std::max(address->usbInterface, 0));
    return true;
}

// The open time-out is not used. Only the first matching node in name order is tried; if it fails
// to open, *status is VI_ERROR_RSRC_BUSY for EBUSY and VI_ERROR_RSRC_NFOUND otherwise, and no
// later match is tried.
std::unique_ptr<Link> openUsb(const Address& address, ViUInt32, ViStatus* status) {
    for (const UsbDevice& d : listDevices()) {
        if (d.vendor != address.usbVendor || d.product != address.usbProduct ||
            d.serial != address.usbSerial ||
            (address.usbInterface >= 0 && d.interface != address.usbInterface))
            continue;
        const QString node = g_deviceFolder + "/" + d.node;
        const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) return std::make_unique<UsbTmcLink>(fd);
        qWarning("USB-TMC device %s: %s", qUtf8Printable(node), std::strerror(errno));
        *status = errno == EBUSY ? VI_ERROR_RSRC_BUSY : VI_ERROR_RSRC_NFOUND;
        return nullptr;
    }
    *status = VI_ERROR_RSRC_NFOUND;
    return nullptr;
}

} // namespace

// Every name gets board 0 and the sysfs interface number, so interface 0 appears without a number
// segment.
QStringList usbtmcResources() {
    QStringList names;
    for (const UsbDevice& d : listDevices())
        names << resourceName(0, d.vendor, d.product, d.serial, d.interface);
    return names;
}

// Affects only listings and opens made after this call; links that are already open keep their
// descriptors.
void setUsbTmcFolders(const QString& classFolder, const QString& deviceFolder) {
    g_classFolder = classFolder;
    g_deviceFolder = deviceFolder;
}

const TransportDriver usbtmcDriver = {"USB-TMC", matchUsb, openUsb};

} // namespace visa
