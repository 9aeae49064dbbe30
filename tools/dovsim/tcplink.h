#pragma once
// The load on a TCP socket (a raw SCPI socket): listens on 127.0.0.1; every client has its own
// command stream, all of them talk to one simulator.
#include <QObject>
#include <QTcpServer>

namespace dovsim {

class Simulator;

class TcpLink : public QObject {
    Q_OBJECT
  public:
    TcpLink(Simulator& sim, QObject* parent = nullptr);
    // Listens on 127.0.0.1:port (0: any free port). Returns the port, 0 on failure.
    quint16 listen(quint16 port);
    quint16 port() const { return m_server.serverPort(); }
    QString errorString() const { return m_server.errorString(); }

  private:
    void accept();

    Simulator& m_sim;
    QTcpServer m_server;
};

} // namespace dovsim
