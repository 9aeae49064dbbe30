#include "tools/dovsim/rpcserver.h"

#include "tools/dovsim/stream_faults.h"

#include <QDeadlineTimer>
#include <QTimer>
#include <QtEndian>

namespace dovsim {

namespace {

constexpr qint64 kFloodChunk = 64 * 1024;      // bytes a write
constexpr qint64 kFloodHighWater = 256 * 1024; // no write while this much waits in the socket
constexpr int kFloodChunksPerTurn = 4;

// A reply record's fixed part for a stale reply: accepted, AUTH_NONE verifier, success, and
// a device_read's results (no error, reason END, no data). The xid comes first.
QByteArray staleReply() {
    return oncrpc::frameRecord(oncrpc::replyMessage(
        0, oncrpc::kSuccess, oncrpc::XdrWriter().i32(0).i32(4).u32(0).bytes()));
}

// Writes an endless stream to a socket as fast as the peer takes it, driven by bytesWritten,
// with no more than about kFloodHighWater + kFloodChunk bytes held by the socket; it ends at
// its deadline or when the connection closes.
class Flood : public QObject {
  public:
    Flood(QTcpSocket* socket, Vxi11Faults::Flood kind, quint32 xid, int forMs, QObject* parent)
        : QObject(parent), m_socket(socket), m_xid(xid), m_deadline(forMs) {
        if (kind == Vxi11Faults::Flood::StaleReplies) {
            const QByteArray record = staleReply();
            m_recordSize = record.size();
            m_chunk = record.repeated(kFloodChunk / m_recordSize);
        } else {
            m_chunk = QByteArray(kFloodChunk, '\0'); // headers of empty, non-last fragments
        }
        connect(socket, &QTcpSocket::bytesWritten, this, &Flood::pump);
        connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        QTimer::singleShot(qMax(forMs, 0), this, &QObject::deleteLater);
        pump();
    }

  private:
    void pump() {
        if (m_deadline.hasExpired() || m_socket->state() != QAbstractSocket::ConnectedState) {
            deleteLater();
            return;
        }
        for (int i = 0; i < kFloodChunksPerTurn && m_socket->bytesToWrite() < kFloodHighWater;
             ++i) {
            if (m_recordSize > 0) stampXids();
            m_socket->write(m_chunk);
        }
    }

    // Every stale reply gets an xid of its own, never the call's.
    void stampXids() {
        char* data = m_chunk.data();
        for (qsizetype at = 4; at < m_chunk.size(); at += m_recordSize) {
            quint32 xid = m_xid ^ (0x5A5A5A5Au + m_sent++);
            if (xid == m_xid) xid ^= 1;
            qToBigEndian(xid, data + at);
        }
    }

    QTcpSocket* m_socket;
    const quint32 m_xid;
    const QDeadlineTimer m_deadline;
    QByteArray m_chunk;
    qsizetype m_recordSize = 0; // 0: a chunk of zero headers
    quint32 m_sent = 0;
};

} // namespace

RpcConnection::RpcConnection(QTcpSocket* socket, std::function<int()> replyDelayUs, QObject* parent)
    : QObject(parent), m_socket(socket), m_replyDelayUs(std::move(replyDelayUs)) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &RpcConnection::readAll);
    connect(socket, &QTcpSocket::disconnected, this, &RpcConnection::closed);
}

void RpcConnection::readAll() {
    m_records.append(m_socket->readAll());
    QByteArray record;
    for (;;) {
        const auto result = m_records.take(&record);
        if (result == oncrpc::RecordAssembler::kIncomplete) return;
        if (result == oncrpc::RecordAssembler::kTooLarge) {
            m_socket->abort();
            return;
        }
        oncrpc::Call c;
        if (!oncrpc::parseCall(record, &c)) {
            m_socket->abort(); // not RPC: nothing sensible can follow on this stream
            return;
        }
        emit call(c, record);
        if (m_socket->state() != QAbstractSocket::ConnectedState) return;
    }
}

void RpcConnection::sendRecord(const QByteArray& record) {
    if (m_socket->state() != QAbstractSocket::ConnectedState) return;
    if (m_replyDelayUs) replyPause(m_replyDelayUs());
    m_socket->write(oncrpc::frameRecord(record));
}

void RpcConnection::reply(quint32 xid, oncrpc::AcceptStat stat, const QByteArray& results) {
    sendRecord(oncrpc::replyMessage(xid, stat, results));
}

void RpcConnection::replyDenied(quint32 xid) {
    constexpr quint32 kDenied = 1, kAuthError = 1, kAuthBadCred = 1;
    sendRecord(oncrpc::XdrWriter()
                   .u32(xid)
                   .u32(oncrpc::kMsgReply)
                   .u32(kDenied)
                   .u32(kAuthError)
                   .u32(kAuthBadCred)
                   .bytes());
}

void RpcConnection::flood(Vxi11Faults::Flood kind, quint32 xid, int forMs) {
    if (kind == Vxi11Faults::Flood::None || m_flood ||
        m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_flood = new Flood(m_socket, kind, xid, forMs, this);
}

RpcServer::RpcServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)) {
    connect(&m_server, &QTcpServer::newConnection, this, &RpcServer::accept);
}

quint16 RpcServer::listen(quint16 port) {
    if (m_server.isListening()) return m_server.serverPort();
    return m_server.listen(QHostAddress::LocalHost, port) ? m_server.serverPort() : 0;
}

void RpcServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        auto* connection = new RpcConnection(socket, m_replyDelayUs, this);
        connect(connection, &RpcConnection::call, this,
                [this, connection](const oncrpc::Call& c, const QByteArray& record) {
                    m_handler(*connection, c, record);
                });
        connect(connection, &RpcConnection::closed, this, [this, connection] {
            emit connectionClosed(connection);
            connection->deleteLater();
        });
    }
}

} // namespace dovsim
