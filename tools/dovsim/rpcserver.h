#pragma once
// A small ONC RPC server over TCP on 127.0.0.1 for the simulated load's VXI-11 channel and its
// portmapper: it reassembles records, parses calls and hands them to a handler, which answers
// at once or later (a device read waits for the load's reply).
#include "visa/oncrpc.h"

#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace dovsim {

class RpcConnection : public QObject {
    Q_OBJECT
  public:
    explicit RpcConnection(QTcpSocket* socket, QObject* parent);
    void reply(quint32 xid, oncrpc::AcceptStat stat, const QByteArray& results = {});
    void drop() { m_socket->abort(); }

  signals:
    void call(const oncrpc::Call& call, const QByteArray& record);
    void closed();

  private:
    void readAll();

    QTcpSocket* m_socket;
    oncrpc::RecordAssembler m_records;
};

class RpcServer : public QObject {
    Q_OBJECT
  public:
    using Handler =
        std::function<void(RpcConnection&, const oncrpc::Call&, const QByteArray& record)>;
    RpcServer(Handler handler, QObject* parent);
    // Listens on 127.0.0.1:port (0: any free port). Returns the port, 0 on failure.
    quint16 listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

  signals:
    void connectionClosed(RpcConnection* connection);

  private:
    void accept();

    Handler m_handler;
    QTcpServer m_server;
};

} // namespace dovsim
