// TCPIP[board]::host::port::SOCKET: a raw SCPI socket. The socket is used in blocking mode
// with Qt's waitFor* calls: no event loop runs while the product talks to the load.
#include "transport.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>

namespace visa {

namespace {

// A connect gets at least this long, whatever open time-out the caller gives: the search
// opens with 1 ms, which a loopback connect normally meets, but a load on the network needs
// a round trip or two. Raising the floor makes a search over unreachable hosts slower.
constexpr int kMinConnectMs = 300;

class TcpLink final : public Link {
  public:
    explicit TcpLink(std::unique_ptr<QTcpSocket> socket) : socket_(std::move(socket)) {}

    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *got = 0;
        *end = false;
        if (socket_->bytesAvailable() == 0 && !socket_->waitForReadyRead(remainingMs(deadline)))
            return socket_->state() == QAbstractSocket::ConnectedState ? VI_ERROR_TMO
                                                                       : VI_ERROR_CONN_LOST;
        const qint64 n = socket_->read(buf, max);
        if (n < 0) return VI_ERROR_IO;
        *got = n;
        return VI_SUCCESS;
    }

    ViStatus write(const char* data, qsizetype size, bool, QDeadlineTimer deadline,
                   qsizetype* written) override {
        *written = 0;
        if (socket_->state() != QAbstractSocket::ConnectedState) return VI_ERROR_CONN_LOST;
        const qint64 n = socket_->write(data, size);
        if (n < 0) return VI_ERROR_IO;
        while (socket_->bytesToWrite() > 0) {
            if (!socket_->waitForBytesWritten(remainingMs(deadline))) {
                *written = n - socket_->bytesToWrite();
                return socket_->state() == QAbstractSocket::ConnectedState ? VI_ERROR_TMO
                                                                           : VI_ERROR_CONN_LOST;
            }
        }
        *written = n;
        return VI_SUCCESS;
    }

    ViStatus setAttribute(ViAttr attr, ViAttrState value) override {
        switch (attr) {
        case VI_ATTR_TCPIP_NODELAY:
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, value ? 1 : 0);
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_KEEPALIVE:
            socket_->setSocketOption(QAbstractSocket::KeepAliveOption, value ? 1 : 0);
            return VI_SUCCESS;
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
            *static_cast<ViBoolean*>(value) =
                socket_->socketOption(QAbstractSocket::LowDelayOption).toInt() ? VI_TRUE : VI_FALSE;
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_KEEPALIVE:
            *static_cast<ViBoolean*>(value) =
                socket_->socketOption(QAbstractSocket::KeepAliveOption).toInt() ? VI_TRUE
                                                                                : VI_FALSE;
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_ADDR:
            copyToVisaString(socket_->peerAddress().toString(), static_cast<ViChar*>(value));
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_HOSTNAME:
            copyToVisaString(socket_->peerName(), static_cast<ViChar*>(value));
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_PORT:
            *static_cast<ViUInt16*>(value) = socket_->peerPort();
            return VI_SUCCESS;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
    }

    bool isSerial() const override { return false; }

  private:
    std::unique_ptr<QTcpSocket> socket_;
};

bool matchSocket(const QString& name, Address* address) {
    static const QRegularExpression re(
        R"(^TCPIP(\d*)::(\[[^\]\s]+\]|[^:\s\[\]]+)::(\d{1,5})::SOCKET$)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    bool ok = false;
    const uint port = m.captured(3).toUInt(&ok);
    const uint board = m.captured(1).isEmpty() ? 0 : m.captured(1).toUInt();
    if (!ok || port == 0 || port > 65535 || board > 65535) return false;
    QString host = m.captured(2);
    address->board = static_cast<ViUInt16>(board);
    address->interfaceType = VI_INTF_TCPIP;
    address->interfaceName = "TCPIP" + QString::number(board);
    address->port = static_cast<quint16>(port);
    address->canonical = QString("%1::%2::%3::SOCKET").arg(address->interfaceName, host).arg(port);
    if (host.startsWith('[')) host = host.mid(1, host.size() - 2);
    address->host = host;
    return true;
}

std::unique_ptr<Link> openSocket(const Address& address, ViUInt32 openTimeoutMs, ViStatus* status) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->connectToHost(address.host, address.port);
    const int waitMs = openTimeoutMs == VI_TMO_INFINITE
                           ? -1
                           : static_cast<int>(std::max<qint64>(openTimeoutMs, kMinConnectMs));
    if (socket->waitForConnected(waitMs)) return std::make_unique<TcpLink>(std::move(socket));
    const auto error = socket->error();
    if (error == QAbstractSocket::SocketTimeoutError ||
        error == QAbstractSocket::UnknownSocketError)
        *status = VI_ERROR_TMO;
    else
        *status = VI_ERROR_RSRC_NFOUND; // refused, unknown host, unreachable network
    socket->abort();
    return nullptr;
}

} // namespace

const TransportDriver tcpSocketDriver = {"TCPIP socket", matchSocket, openSocket};

} // namespace visa
