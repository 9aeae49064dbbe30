// TCPIP[board]::host[::lan-device-name]::INSTR: a LAN instrument over VXI-11's core channel
// (ONC RPC over TCP). The portmapper on the host names the channel's port; create_link opens
// the device link (with the device's lock for VI_EXCLUSIVE_LOCK), device_write and
// device_read carry the messages with END, destroy_link closes it. Every call is bounded by
// the session's deadline: the device is given the time that remains, and the reply is
// awaited for that long plus a round trip.
#include "rpc_client.h"
#include "transport.h"
#include "vxi11_proto.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

namespace visa {

namespace {

// The open gets at least this long, whatever time-out the caller gives (the search opens
// with 1 ms): a portmapper call, a connect and create_link, each a round trip.
constexpr int kMinOpenMs = 500;
// What a reply may take beyond the time the device was given.
constexpr int kRoundTripMs = 50;
// The most asked for in one device_read.
constexpr quint32 kMaxReadRequest = 1024 * 1024;
constexpr int kCloseMs = 1000;

QDeadlineTimer replyDeadline(const QDeadlineTimer& deadline) {
    return deadline.isForever() ? deadline : QDeadlineTimer(remainingMs(deadline) + kRoundTripMs);
}

quint32 ioTimeoutOf(const QDeadlineTimer& deadline) {
    return deadline.isForever() ? VI_TMO_INFINITE : static_cast<quint32>(remainingMs(deadline));
}

ViStatus statusOf(qint32 error) {
    switch (error) {
    case vxi11::kNoError:
        return VI_SUCCESS;
    case vxi11::kIoTimeout:
        return VI_ERROR_TMO;
    case vxi11::kDeviceLocked:
        return VI_ERROR_RSRC_LOCKED;
    case vxi11::kInvalidLinkIdentifier:
        return VI_ERROR_CONN_LOST;
    case vxi11::kDeviceNotAccessible:
    case vxi11::kInvalidAddress:
        return VI_ERROR_RSRC_NFOUND;
    default:
        return VI_ERROR_IO;
    }
}

class Vxi11Link final : public Link {
  public:
    Vxi11Link(std::unique_ptr<RpcClient> rpc, qint32 lid, quint32 maxRecvSize, QString host)
        : rpc_(std::move(rpc)), lid_(lid), maxRecvSize_(std::max<quint32>(maxRecvSize, 1024)),
          host_(std::move(host)) {}

    ~Vxi11Link() override {
        QByteArray reply;
        qsizetype at = 0;
        call(vxi11::kDestroyLink, oncrpc::XdrWriter().i32(lid_).bytes(), QDeadlineTimer(kCloseMs),
             &reply, &at);
    }

    // One device_read. A deadline that has passed still asks once, with io_timeout 0: the
    // device then gives what it has now.
    ViStatus read(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got,
                  bool* end) override {
        *got = 0;
        *end = false;
        if (max <= 0) return VI_ERROR_INV_PARAMETER;
        const quint32 request = static_cast<quint32>(std::min<qsizetype>(max, kMaxReadRequest));
        const quint32 flags = termCharEnabled_ ? vxi11::kFlagTermCharSet : 0;
        oncrpc::XdrWriter args;
        args.i32(lid_).u32(request).u32(ioTimeoutOf(deadline)).u32(0).u32(flags).i32(termChar_);
        QByteArray reply;
        qsizetype at = 0;
        const ViStatus status =
            call(vxi11::kDeviceRead, args.bytes(), replyDeadline(deadline), &reply, &at);
        if (status < VI_SUCCESS) return status;
        vxi11::ReadResp resp;
        if (!vxi11::parseReadResp(reply, at, request, &resp)) return VI_ERROR_IO;
        if (resp.error != vxi11::kNoError) return statusOf(resp.error);
        std::memcpy(buf, resp.data.constData(), resp.data.size());
        *got = resp.data.size();
        *end = resp.reason & vxi11::kReasonEnd;
        return VI_SUCCESS;
    }

    // device_write in chunks of what the device takes at once; a device that accepts part of a
    // chunk is sent the rest. The deadline is looked at before every call after the first:
    // past it, VI_ERROR_TMO with *written the bytes that the device has accepted.
    ViStatus write(const char* data, qsizetype size, bool end, QDeadlineTimer deadline,
                   qsizetype* written) override {
        *written = 0;
        bool first = true;
        do {
            if (!first && deadline.hasExpired()) return VI_ERROR_TMO;
            first = false;
            const qsizetype chunk = std::min<qsizetype>(size - *written, maxRecvSize_);
            const bool last = *written + chunk == size;
            oncrpc::XdrWriter args;
            args.i32(lid_).u32(ioTimeoutOf(deadline)).u32(0).u32(last && end ? vxi11::kFlagEnd : 0);
            args.opaque(QByteArray::fromRawData(data + *written, chunk));
            QByteArray reply;
            qsizetype at = 0;
            const ViStatus status =
                call(vxi11::kDeviceWrite, args.bytes(), replyDeadline(deadline), &reply, &at);
            if (status < VI_SUCCESS) return status;
            vxi11::WriteResp resp;
            if (!vxi11::parseWriteResp(reply, at, &resp) || resp.size > quint64(chunk))
                return VI_ERROR_IO;
            *written += resp.size;
            if (resp.error != vxi11::kNoError) return statusOf(resp.error);
        } while (*written < size);
        return VI_SUCCESS;
    }

    ViStatus setAttribute(ViAttr attr, ViAttrState value) override {
        switch (attr) {
        case VI_ATTR_TERMCHAR:
            if (value > 0xFF) return VI_ERROR_NSUP_ATTR_STATE;
            termChar_ = static_cast<qint32>(value);
            return VI_SUCCESS;
        case VI_ATTR_TERMCHAR_EN:
            termCharEnabled_ = value != VI_FALSE;
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_ADDR:
        case VI_ATTR_TCPIP_HOSTNAME:
            return VI_ERROR_ATTR_READONLY;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
    }

    ViStatus getAttribute(ViAttr attr, void* value) const override {
        switch (attr) {
        case VI_ATTR_TCPIP_ADDR:
            copyToVisaString(rpc_->stream().peerAddress(), static_cast<ViChar*>(value));
            return VI_SUCCESS;
        case VI_ATTR_TCPIP_HOSTNAME:
            copyToVisaString(host_, static_cast<ViChar*>(value));
            return VI_SUCCESS;
        default:
            return VI_ERROR_NSUP_ATTR;
        }
    }

    bool isSerial() const override { return false; }

  private:
    ViStatus call(quint32 procedure, const QByteArray& args, QDeadlineTimer deadline,
                  QByteArray* reply, qsizetype* at) {
        return rpc_->call(vxi11::kCoreProgram, vxi11::kCoreVersion, procedure, args, deadline,
                          reply, at);
    }

    std::unique_ptr<RpcClient> rpc_;
    qint32 lid_;
    quint32 maxRecvSize_;
    QString host_;
    qint32 termChar_ = '\n';
    bool termCharEnabled_ = false;
};

bool matchVxi11(const QString& name, Address* address) {
    static const QRegularExpression re(
        R"(^TCPIP(\d*)::(\[[^\]\s]+\]|[^:\s\[\]]+)(?:::([A-Za-z][^:\s]*))?::INSTR$)",
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    if (!m.hasMatch()) return false;
    const QString device = m.captured(3).isEmpty() ? QString("inst0") : m.captured(3);
    if (device.startsWith("hislip", Qt::CaseInsensitive)) return false; // another protocol
    if (!setInterface(address, VI_INTF_TCPIP, "TCPIP", m.captured(1))) return false;
    const QString host = m.captured(2);
    address->canonical = QString("%1::%2::%3::INSTR").arg(address->interfaceName, host, device);
    address->host = hostWithoutBrackets(host);
    address->deviceName = device;
    return true;
}

std::unique_ptr<Link> openVxi11(const Address& address, ViUInt32 openTimeoutMs, ViStatus* status) {
    const QDeadlineTimer deadline =
        openTimeoutMs == VI_TMO_INFINITE
            ? QDeadlineTimer(QDeadlineTimer::Forever)
            : QDeadlineTimer(std::max<qint64>(openTimeoutMs, kMinOpenMs));
    // One lookup serves the portmapper and the core channel.
    HostAddresses host;
    *status = lookupHost(address.host, deadline, &host);
    if (*status < VI_SUCCESS) return nullptr;
    quint16 port = 0;
    *status = portmapperLookup(host, vxi11::kCoreProgram, vxi11::kCoreVersion, deadline, &port);
    if (*status < VI_SUCCESS) return nullptr;
    auto rpc = std::make_unique<RpcClient>();
    *status = rpc->connect(host, port, deadline);
    if (*status < VI_SUCCESS) return nullptr;
    const bool lock = address.lockMode & VI_EXCLUSIVE_LOCK;
    oncrpc::XdrWriter args;
    args.i32(static_cast<qint32>(QCoreApplication::applicationPid()))
        .boolean(lock)
        .u32(openTimeoutMs == VI_TMO_INFINITE ? 0xFFFFFFFFu : openTimeoutMs)
        .opaque(address.deviceName.toLatin1());
    QByteArray reply;
    qsizetype at = 0;
    *status = rpc->call(vxi11::kCoreProgram, vxi11::kCoreVersion, vxi11::kCreateLink, args.bytes(),
                        replyDeadline(deadline), &reply, &at);
    if (*status < VI_SUCCESS) return nullptr;
    vxi11::CreateLinkResp resp;
    if (!vxi11::parseCreateLinkResp(reply, at, &resp)) {
        *status = VI_ERROR_IO;
        return nullptr;
    }
    if (resp.error != vxi11::kNoError) {
        *status = statusOf(resp.error);
        return nullptr;
    }
    return std::make_unique<Vxi11Link>(std::move(rpc), resp.lid, resp.maxRecvSize, address.host);
}

} // namespace

const TransportDriver vxi11Driver = {"VXI-11", matchVxi11, openVxi11};

} // namespace visa
