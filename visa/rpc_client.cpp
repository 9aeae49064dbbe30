#include "rpc_client.h"

#include "transport.h"

#include <QDateTime>

namespace visa {

ViStatus RpcClient::connect(const QString& host, quint16 port, QDeadlineTimer deadline) {
    xid_ = static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()); // differs per connection
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_.connectToHost(host, port);
    if (socket_.waitForConnected(remainingMs(deadline))) return VI_SUCCESS;
    const auto error = socket_.error();
    socket_.abort();
    return error == QAbstractSocket::SocketTimeoutError ||
                   error == QAbstractSocket::UnknownSocketError
               ? VI_ERROR_TMO
               : VI_ERROR_RSRC_NFOUND;
}

ViStatus RpcClient::lost() const {
    return socket_.state() == QAbstractSocket::ConnectedState ? VI_ERROR_TMO : VI_ERROR_CONN_LOST;
}

ViStatus RpcClient::call(quint32 program, quint32 version, quint32 procedure,
                         const QByteArray& args, QDeadlineTimer deadline, QByteArray* reply,
                         qsizetype* resultsPos) {
    if (socket_.state() != QAbstractSocket::ConnectedState) return VI_ERROR_CONN_LOST;
    const quint32 xid = ++xid_;
    socket_.write(oncrpc::frameRecord(oncrpc::callMessage(xid, program, version, procedure, args)));
    while (socket_.bytesToWrite() > 0) {
        if (!socket_.waitForBytesWritten(remainingMs(deadline))) return lost();
    }
    for (;;) {
        switch (records_.take(reply)) {
        case oncrpc::RecordAssembler::kTooLarge:
            socket_.abort();
            return VI_ERROR_IO;
        case oncrpc::RecordAssembler::kRecord: {
            quint32 replyXid = 0, stat = 0;
            if (!oncrpc::parseReply(*reply, &replyXid, &stat, resultsPos)) {
                if (reply->size() >= 4 && oncrpc::XdrReader(*reply).u32() != xid) continue;
                return VI_ERROR_IO;
            }
            if (replyXid != xid) continue; // the late reply of a call given up earlier
            return stat == oncrpc::kSuccess ? VI_SUCCESS : VI_ERROR_IO;
        }
        case oncrpc::RecordAssembler::kIncomplete:
            if (socket_.bytesAvailable() == 0 && !socket_.waitForReadyRead(remainingMs(deadline)))
                return lost();
            records_.append(socket_.readAll());
            break;
        }
    }
}

ViStatus portmapperLookup(const QString& host, quint32 program, quint32 version,
                          QDeadlineTimer deadline, quint16* port) {
    RpcClient portmapper;
    ViStatus status = portmapper.connect(host, oncrpc::kPortmapPort, deadline);
    if (status < VI_SUCCESS) return status;
    const QByteArray args =
        oncrpc::XdrWriter().u32(program).u32(version).u32(oncrpc::kIpProtoTcp).u32(0).bytes();
    QByteArray reply;
    qsizetype at = 0;
    status = portmapper.call(oncrpc::kPortmapProgram, oncrpc::kPortmapVersion,
                             oncrpc::kPortmapGetPort, args, deadline, &reply, &at);
    if (status < VI_SUCCESS) return status == VI_ERROR_CONN_LOST ? VI_ERROR_RSRC_NFOUND : status;
    oncrpc::XdrReader r(reply, at);
    const quint32 p = r.u32();
    if (!r.ok() || p == 0 || p > 65535) return VI_ERROR_RSRC_NFOUND;
    *port = static_cast<quint16>(p);
    return VI_SUCCESS;
}

} // namespace visa
