#pragma once
// A small ONC RPC server over TCP on 127.0.0.1 for the simulated load's VXI-11 channel and its
// portmapper: it reassembles records, parses calls and hands them to a handler, which answers
// at once or later (a device read waits for the load's reply). A connection can also answer
// the way a broken peer does (fault knobs): a denied call, a record that is no reply, a flood.
#include "tools/dovsim/options.h"
#include "visa/oncrpc.h"

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace dovsim {

class RpcConnection : public QObject {
    Q_OBJECT
  public:
    // replyDelayUs (may be empty): how long to sleep before each reply, asked at each reply.
    RpcConnection(QTcpSocket* socket, std::function<int()> replyDelayUs, QObject* parent);
    void reply(quint32 xid, oncrpc::AcceptStat stat, const QByteArray& results = {});
    void replyDenied(quint32 xid);             // MSG_DENIED: AUTH_ERROR, bad credentials
    void sendRecord(const QByteArray& record); // any record, framed as one last fragment
    // Sends the flood instead of call xid's reply until forMs has passed or the connection
    // closes; one flood at a time (a call while one runs just goes unanswered).
    void flood(Vxi11Faults::Flood kind, quint32 xid, int forMs);
    void drop() { m_socket->abort(); }

  signals:
    void call(const oncrpc::Call& call, const QByteArray& record);
    void closed();

  private:
    void readAll();

    QTcpSocket* m_socket;
    std::function<int()> m_replyDelayUs;
    oncrpc::RecordAssembler m_records;
    QPointer<QObject> m_flood;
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
    // Asked before each reply of a connection: microseconds to sleep first (0: none).
    void setReplyDelayUs(std::function<int()> delayUs) { m_replyDelayUs = std::move(delayUs); }

  signals:
    void connectionClosed(RpcConnection* connection);

  private:
    void accept();

    Handler m_handler;
    std::function<int()> m_replyDelayUs;
    QTcpServer m_server;
};

} // namespace dovsim
