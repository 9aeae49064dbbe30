#include "tools/dovsim/rpcserver.h"

namespace dovsim {

RpcConnection::RpcConnection(QTcpSocket* socket, QObject* parent)
    : QObject(parent), m_socket(socket) {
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

void RpcConnection::reply(quint32 xid, oncrpc::AcceptStat stat, const QByteArray& results) {
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(oncrpc::frameRecord(oncrpc::replyMessage(xid, stat, results)));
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
        auto* connection = new RpcConnection(socket, this);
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
