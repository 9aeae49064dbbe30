// TCPIP[board]::host::port::SOCKET: a raw SCPI socket. The link is a bounded socket stream
// (socket_stream.h): a reply lands straight in the reader's buffer, and an exchange costs a
// send and a recv.
#include "socket_stream.h"
#include "transport.h"

#include <QRegularExpression>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace visa {

namespace {

// A connect gets at least this long, whatever open time-out the caller gives: the search
// opens with 1 ms, which a loopback connect normally meets, but a load on the network needs
// a round trip or two. Raising the floor makes a search over unreachable hosts slower.
constexpr int kMinConnectMs = 300;

// Link over a SocketStream; the host as given and the port are kept only so that the attribute
// getters can report them.
class TcpLink final : public Link {
  public:
    TcpLink(QString host, quint16 port) : host_(std::move(host)), port_(port) {}

    SocketStream& stream() { return stream_; }

    // A raw socket has no message boundary, so END is never reported here; a read ends on the
    // termination character, the count or the deadline.
    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *end = false;
        return stream_.receive(buf, max, deadline, got);
    }

    // The END flag is ignored: nothing marks the end of a message on a socket, and only the given
    // bytes are sent.
    ViStatus write(const char* data, qsizetype size, bool, QDeadlineTimer deadline,
                   qsizetype* written) override {
        return stream_.send(data, size, deadline, written);
    }

    // NODELAY and KEEPALIVE become socket options on the live descriptor; the address, host name
    // and port are fixed at open and refuse changes.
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
            // The peer address is the address the stream actually connected to, while the host
            // name below is the name from the resource string without brackets.
            copyToVisaString(stream_.peerAddress(), static_cast<ViChar*>(value));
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
    // Any non-zero value turns the option on, for example 2 is sent as 1; a refused setsockopt
    // gives VI_ERROR_IO.
    ViStatus setOption(int level, int name, ViAttrState value) {
        const int on = value ? 1 : 0;
        return ::setsockopt(stream_.descriptor(), level, name, &on, sizeof on) == 0 ? VI_SUCCESS
                                                                                    : VI_ERROR_IO;
    }

    // The result of getsockopt is not checked, so if the call fails `on` stays 0 and VI_FALSE is
    // reported.
    ViBoolean option(int level, int name) const {
        int on = 0;
        socklen_t size = sizeof on;
        ::getsockopt(stream_.descriptor(), level, name, &on, &size);
        return on ? VI_TRUE : VI_FALSE;
    }

    SocketStream stream_;
    QString host_;
    quint16 port_;
};

// For example "tcpip0::[::1]::5025::socket" gives board text "0", host "[::1]" and port 5025; the
// canonical name keeps the brackets, while address->host drops them for the lookup.
bool matchSocket(const QString& name, Address* address) {
    static const QRegularExpression re(
        R"(^TCPIP(\d*)::(\[[^\]\s]+\]|[^:\s\[\]]+)::(\d{1,5})::SOCKET$)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    bool ok = false;
    // The pattern allows up to five digits, so 0 and values such as 70000 get past it and are
    // rejected here.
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

// One deadline covers both the lookup and the connect; a 1 ms open time-out becomes 300 ms and
// 2000 ms stays 2000, and VI_TMO_INFINITE never expires. On any failure *status holds the error
// and the half-built link is destroyed.
std::unique_ptr<Link> openSocket(const Address& address, ViUInt32 openTimeoutMs, ViStatus* status) {
    const QDeadlineTimer deadline =
        openTimeoutMs == VI_TMO_INFINITE
            ? QDeadlineTimer(QDeadlineTimer::Forever)
            : QDeadlineTimer(std::max<qint64>(openTimeoutMs, kMinConnectMs));
    HostAddresses addresses;
    *status = lookupHost(address.host, deadline, &addresses);
    if (*status < VI_SUCCESS) return nullptr;
    auto link = std::make_unique<TcpLink>(address.host, address.port);
    *status = link->stream().connect(addresses, address.port, deadline);
    if (*status < VI_SUCCESS) return nullptr;
    return link;
}

} // namespace

const TransportDriver tcpSocketDriver = {"TCPIP socket", matchSocket, openSocket};

} // namespace visa
