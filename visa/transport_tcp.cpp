// TCPIP[board]::host::port::SOCKET: a raw SCPI socket. The link works on the socket's
// descriptor itself: non-blocking send and recv, and poll with what is left of the deadline,
// so that an exchange costs the system calls it needs and a reply lands straight in the
// reader's buffer.
#include "transport.h"

#include <QRegularExpression>

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <fcntl.h>

namespace visa {

namespace {

// A connect gets at least this long, whatever open time-out the caller gives: the search
// opens with 1 ms, which a loopback connect normally meets, but a load on the network needs
// a round trip or two. Raising the floor makes a search over unreachable hosts slower.
constexpr int kMinConnectMs = 300;

// Waits until fd is ready for events or the deadline passes: > 0 ready, 0 time-out, < 0 error.
int waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n >= 0 || errno != EINTR) return n;
    }
}

class TcpLink final : public Link {
  public:
    TcpLink(int fd, QString host, quint16 port) : fd_(fd), host_(std::move(host)), port_(port) {}
    ~TcpLink() override { ::close(fd_); }

    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *got = 0;
        *end = false;
        if (broken_) return VI_ERROR_CONN_LOST;
        for (;;) {
            const int ready = waitFor(fd_, POLLIN, deadline);
            if (ready < 0) return VI_ERROR_IO;
            if (ready == 0) return VI_ERROR_TMO;
            const ssize_t n = ::recv(fd_, buf, size_t(max), 0);
            if (n > 0) {
                *got = n;
                return VI_SUCCESS;
            }
            if (n == 0) return lost();
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return lost();
            if (deadline.hasExpired()) return VI_ERROR_TMO;
        }
    }

    ViStatus write(const char* data, qsizetype size, bool, QDeadlineTimer deadline,
                   qsizetype* written) override {
        *written = 0;
        if (broken_) return VI_ERROR_CONN_LOST;
        while (*written < size) {
            const ssize_t n = ::send(fd_, data + *written, size_t(size - *written), MSG_NOSIGNAL);
            if (n >= 0) {
                *written += n;
                continue;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return lost();
            const int ready = waitFor(fd_, POLLOUT, deadline);
            if (ready < 0) return VI_ERROR_IO;
            if (ready == 0) return VI_ERROR_TMO;
        }
        return VI_SUCCESS;
    }

    ViStatus setAttribute(ViAttr attr, ViAttrState value) override {
        switch (attr) {
        case VI_ATTR_TCPIP_NODELAY:
            return setOption(IPPROTO_TCP, TCP_NODELAY, value);
        case VI_ATTR_TCPIP_KEEPALIVE:
            return setOption(SOL_SOCKET, SO_KEEPALIVE, value);
        case VI_ATTR_TCPIP_ADDR:
        case VI_ATTR_TCPIP_HOSTNAME:
        case VI_ATTR_TCPIP_PORT:
            return VI_ERROR_ATTR_READONLY;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
    }

    ViStatus getAttribute(ViAttr attr, void* value) const override {
        switch (attr) {
        case VI_ATTR_TCPIP_NODELAY:
            *static_cast<ViBoolean*>(value) = option(IPPROTO_TCP, TCP_NODELAY);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_KEEPALIVE:
            *static_cast<ViBoolean*>(value) = option(SOL_SOCKET, SO_KEEPALIVE);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_ADDR:
            copyToVisaString(peerAddress(), static_cast<ViChar*>(value));
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_HOSTNAME:
            copyToVisaString(host_, static_cast<ViChar*>(value));
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_PORT:
            *static_cast<ViUInt16*>(value) = port_;
            return VI_SUCCESS;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
    }

    bool isSerial() const override { return false; }

  private:
    ViStatus lost() {
        broken_ = true;
        return VI_ERROR_CONN_LOST;
    }

    ViStatus setOption(int level, int name, ViAttrState value) {
        const int on = value ? 1 : 0;
        return ::setsockopt(fd_, level, name, &on, sizeof on) == 0 ? VI_SUCCESS : VI_ERROR_IO;
    }

    ViBoolean option(int level, int name) const {
        int on = 0;
        socklen_t size = sizeof on;
        ::getsockopt(fd_, level, name, &on, &size);
        return on ? VI_TRUE : VI_FALSE;
    }

    QString peerAddress() const {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return {};
        char text[INET6_ADDRSTRLEN] = {};
        const void* address =
            peer.ss_family == AF_INET6
                ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr)
                : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&peer)->sin_addr);
        ::inet_ntop(peer.ss_family, address, text, sizeof text);
        return QString::fromLatin1(text);
    }

    int fd_;
    QString host_;
    quint16 port_;
    bool broken_ = false;
};

bool matchSocket(const QString& name, Address* address) {
    static const QRegularExpression re(
        R"(^TCPIP(\d*)::(\[[^\]\s]+\]|[^:\s\[\]]+)::(\d{1,5})::SOCKET$)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    bool ok = false;
    const uint port = m.captured(3).toUInt(&ok);
    if (!ok || port == 0 || port > 65535 ||
        !setInterface(address, VI_INTF_TCPIP, "TCPIP", m.captured(1)))
        return false;
    const QString host = m.captured(2);
    address->port = static_cast<quint16>(port);
    address->canonical = QString("%1::%2::%3::SOCKET").arg(address->interfaceName, host).arg(port);
    address->host = hostWithoutBrackets(host);
    return true;
}

// Connects a non-blocking socket to one address before the deadline: the descriptor, or -1
// with *status set (VI_ERROR_TMO, or VI_ERROR_RSRC_NFOUND when refused or unreachable).
int connectTo(const addrinfo& ai, const QDeadlineTimer& deadline, ViStatus* status) {
    const int fd =
        ::socket(ai.ai_family, ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai.ai_protocol);
    if (fd < 0) {
        *status = VI_ERROR_RSRC_NFOUND;
        return -1;
    }
    int error = 0;
    if (::connect(fd, ai.ai_addr, ai.ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            const int ready = waitFor(fd, POLLOUT, deadline);
            socklen_t size = sizeof error;
            if (ready <= 0)
                error = ETIMEDOUT;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    if (error == 0) return fd;
    ::close(fd);
    *status = error == ETIMEDOUT ? VI_ERROR_TMO : VI_ERROR_RSRC_NFOUND;
    return -1;
}

std::unique_ptr<Link> openSocket(const Address& address, ViUInt32 openTimeoutMs, ViStatus* status) {
    const QDeadlineTimer deadline =
        openTimeoutMs == VI_TMO_INFINITE
            ? QDeadlineTimer(QDeadlineTimer::Forever)
            : QDeadlineTimer(std::max<qint64>(openTimeoutMs, kMinConnectMs));
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const QByteArray host = address.host.toLatin1();
    const QByteArray port = QByteArray::number(address.port);
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found) {
        *status = VI_ERROR_RSRC_NFOUND; // unknown host
        return nullptr;
    }
    int fd = -1;
    for (const addrinfo* ai = found; ai && fd < 0; ai = ai->ai_next)
        fd = connectTo(*ai, deadline, status);
    ::freeaddrinfo(found);
    if (fd < 0) return nullptr;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_unique<TcpLink>(fd, address.host, address.port);
}

} // namespace

const TransportDriver tcpSocketDriver = {"TCPIP socket", matchSocket, openSocket};

} // namespace visa
