#pragma once
// Links whose far end a test plays by hand, for replies that the simulated load never gives
// (odd terminators, late or missing bytes) and for the exact bytes that the control writes:
// a serial port played by a pseudo-terminal, and a VISA socket resource played by a
// listening socket. Both are used from the test's own thread without an event loop: what the
// test writes before the control reads is waiting in the system's buffers.
//
// Also: making the control's link directly, as a connect would leave it, so that exchange
// tests do not depend on the searches.
#include "device/control/dovctrl.h"
#include "platform/folders.h"
#include "visa/visacom.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QString>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

#include "test_env.h"

namespace ctrltest {

// Makes COMn the device file `path` (the other ports stay as they are).
inline void linkSerialPort(int n, const QString& path) { kxtest::linkComPort(n, path); }

// Waits up to ms for fd to become readable; true when it is.
inline bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

// Reads what is there (waiting up to ms for the first byte).
inline QByteArray drain(int fd, int ms) {
    QByteArray out;
    if (!readable(fd, ms)) return out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, int(n));
        if (!readable(fd, 0)) break;
    }
    return out;
}

// A serial port whose far end is the test: a pseudo-terminal. The test writes the "device's"
// bytes with reply() and reads what the control wrote with written().
class ScriptedPort {
  public:
    ScriptedPort() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        char name[128] = {};
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
            ptsname_r(master_, name, sizeof name) != 0)
            return;
        // Held open so that the master never sees a hang-up between the control's opens.
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        path_ = QString::fromLocal8Bit(name);
    }
    ~ScriptedPort() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    ScriptedPort(const ScriptedPort&) = delete;
    ScriptedPort& operator=(const ScriptedPort&) = delete;

    bool ok() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    void reply(const QByteArray& bytes) {
        (void)!::write(master_, bytes.constData(), bytes.size());
    }
    QByteArray written(int waitMs = 200) { return drain(master_, waitMs); }

  private:
    int master_ = -1;
    int slave_ = -1;
    QString path_;
};

// A socket resource whose far end is the test. Open the session first (the connection waits
// in the listen queue), then accept(); replies written before the control reads are waiting.
class ScriptedSocket {
  public:
    ScriptedSocket() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
    }
    ~ScriptedSocket() {
        if (peer_ >= 0) ::close(peer_);
        if (listen_ >= 0) ::close(listen_);
    }
    ScriptedSocket(const ScriptedSocket&) = delete;
    ScriptedSocket& operator=(const ScriptedSocket&) = delete;

    quint16 port() const { return port_; }
    QString resource() const { return QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port_); }
    bool accept(int waitMs = 2000) {
        if (!readable(listen_, waitMs)) return false;
        peer_ = ::accept(listen_, nullptr, nullptr);
        return peer_ >= 0;
    }
    void reply(const QByteArray& bytes) {
        (void)!::send(peer_, bytes.constData(), bytes.size(), 0);
    }
    QByteArray written(int waitMs = 200) { return drain(peer_, waitMs); }

  private:
    int listen_ = -1;
    int peer_ = -1;
    quint16 port_ = 0;
};

// The control's link made as a VISA connect leaves it: a VISA COM session to `resource`,
// "VISA" as the transport, connected. Throws visacom::Error when the session fails.
inline void attachVisa(kxdevice::DOVCtrl& c, const QString& resource) {
    auto rm = std::make_shared<visacom::ResourceManager>();
    auto io = std::make_shared<visacom::FormattedIO488>();
    io->SetIO(rm->Open(resource, visacom::NO_LOCK, 2000));
    c.rmVisaCom = rm;
    c.devDOV = io;
    c.ConnType = "VISA";
    c.form().cmdSendCmd->setEnabled(true);
}

// The control's link made as a serial connect leaves it: the option "USB / RS232" chosen
// (without listing the ports), port n open at `baud`, "RS232" as the transport, connected.
inline void attachSerial(kxdevice::DOVCtrl& c, int n, int baud) {
    {
        const QSignalBlocker quiet(c.form().optConnRS232);
        c.form().optConnRS232->setChecked(true);
    }
    c.MSComm1.setCommPort(n);
    c.MSComm1.setSettings(QString::number(baud));
    c.MSComm1.setPortOpen(true);
    c.ConnType = "RS232";
    c.form().cmdSendCmd->setEnabled(true);
}

} // namespace ctrltest
