/*
 * Runs blocking ONC RPC calls over one SocketStream. Each call is framed as one record and sent;
 * then chunks are read into a RecordAssembler until the record carrying the call's xid arrives or
 * the deadline passes. The xid counter and the assembler belong to the connection, so connect()
 * resets both. drop() closes the stream and empties the assembler once the byte stream can no
 * longer be kept in step. portmapperLookup() opens a fresh client for each lookup and asks port
 * 111 for a program's TCP port.
 */
#include "rpc_client.h"

#include "transport.h"

#include <QDateTime>

namespace visa {

namespace {
// What one receive takes from the stream.
constexpr qsizetype kChunk = 64 * 1024;
} // namespace

ViStatus RpcClient::connect(const HostAddresses& addresses, quint16 port, QDeadlineTimer deadline) {
    xid_ = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()); // differs per connection
    // Without this, a partial record left from an earlier connection would be joined to this
    // connection's bytes.
    records_ = {};
    return stream_.connect(addresses, port, deadline);
}

ViStatus RpcClient::connect(const QString& host, quint16 port, QDeadlineTimer deadline) {
    HostAddresses addresses;
    const ViStatus status = lookupHost(host, deadline, &addresses);
    // A failed lookup is returned unchanged, without a connection attempt.
    return status < VI_SUCCESS ? status : connect(addresses, port, deadline);
}

ViStatus RpcClient::drop(ViStatus status) {
    stream_.close();
    records_ = {};
    return status;
}

ViStatus RpcClient::call(quint32 program, quint32 version, quint32 procedure,
                         const QByteArray& args, QDeadlineTimer deadline, QByteArray* reply,
                         qsizetype* resultsPos) {
    // After drop() the stream stays closed, so every call fails here until connect() succeeds
    // again.
    if (!stream_.isOpen()) return VI_ERROR_CONN_LOST;
    const quint32 xid = ++xid_;
    const QByteArray message =
        oncrpc::frameRecord(oncrpc::callMessage(xid, program, version, procedure, args));
    qsizetype sent = 0;
    ViStatus status = stream_.send(message.constData(), message.size(), deadline, &sent);
    // When nothing was sent, the stream is still in step and stays open.
    if (status < VI_SUCCESS) return sent > 0 ? drop(status) : status; // half a call: out of step
    // Allocated on the first call and then reused.
    if (chunk_.empty()) chunk_.resize(kChunk);
    bool lastLook = false; // the deadline has passed: what is there now, then give up
    for (;;) {
        switch (records_.take(reply)) {
        case oncrpc::RecordAssembler::kTooLarge:
            return drop(VI_ERROR_IO);
        case oncrpc::RecordAssembler::kRecord: {
            oncrpc::XdrReader header(*reply);
            quint32 replyXid = header.u32();
            // A record that is not a reply fails this call but leaves the connection open.
            if (header.u32() != oncrpc::kMsgReply || !header.ok())
                return VI_ERROR_IO; // not a reply: the peer does not speak ONC RPC
            // After break the loop takes any further buffered record before it receives more.
            if (replyXid != xid) break; // the late reply of a call given up earlier
            quint32 stat = 0;
            return oncrpc::parseReply(*reply, &replyXid, &stat, resultsPos) &&
                           stat == oncrpc::kSuccess
                       ? VI_SUCCESS
                       : VI_ERROR_IO; // denied, or accepted with an error
        }
        case oncrpc::RecordAssembler::kIncomplete: {
            // The check comes before lastLook is set, so exactly one receive happens after expiry.
            // If that receive does not complete the awaited reply, the call ends with
            // VI_ERROR_TMO.
            if (lastLook) return VI_ERROR_TMO;
            lastLook = deadline.hasExpired();
            qsizetype got = 0;
            // A receive error is returned as it is, without dropping the connection.
            status = stream_.receive(chunk_.data(), kChunk, deadline, &got);
            if (status < VI_SUCCESS) return status;
            records_.append(chunk_.data(), got);
            break;
        }
        }
    }
}

ViStatus portmapperLookup(const HostAddresses& host, quint32 program, quint32 version,
                          QDeadlineTimer deadline, quint16* port) {
    RpcClient portmapper;
    ViStatus status = portmapper.connect(host, oncrpc::kPortmapPort, deadline);
    if (status < VI_SUCCESS) return status;
    // GETPORT arguments: program, version, protocol (TCP) and a port of 0.
    const QByteArray args =
        oncrpc::XdrWriter().u32(program).u32(version).u32(oncrpc::kIpProtoTcp).u32(0).bytes();
    QByteArray reply;
    qsizetype at = 0;
    status = portmapper.call(oncrpc::kPortmapProgram, oncrpc::kPortmapVersion,
                             oncrpc::kPortmapGetPort, args, deadline, &reply, &at);
    // A timeout passes through, so callers can tell a slow host from one that has no portmapper.
    if (status == VI_ERROR_TMO) return status;
    if (status < VI_SUCCESS) return VI_ERROR_RSRC_NFOUND; // closed, denied or no portmapper
    oncrpc::XdrReader r(reply, at);
    const quint32 p = r.u32();
    // GETPORT answers 0 for a program that is not registered, and a value above 65535 cannot be a
    // TCP port.
    if (!r.ok() || p == 0 || p > 65535) return VI_ERROR_RSRC_NFOUND;
    *port = static_cast<quint16>(p);
    return VI_SUCCESS;
}

ViStatus portmapperLookup(const QString& host, quint32 program, quint32 version,
                          QDeadlineTimer deadline, quint16* port) {
    HostAddresses addresses;
    const ViStatus status = lookupHost(host, deadline, &addresses);
    return status < VI_SUCCESS ? status
                               : portmapperLookup(addresses, program, version, deadline, port);
}

} // namespace visa
