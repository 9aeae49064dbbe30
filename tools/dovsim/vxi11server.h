#pragma once
// The load as a LAN instrument (VXI-11 core channel, device "inst0") with the portmapper that
// names the channel's port. Every link has its own command stream; all talk to one simulator.
// One link at a time may hold the device's lock (create_link's lock flag): while it does,
// the other links' writes and reads fail with "device locked by another link" at once.
// Faults::vxi11 makes either server misbehave, as read when each call arrives.
#include "tools/dovsim/framer.h"
#include "tools/dovsim/options.h"

#include <QObject>
#include <QTimer>

#include <map>
#include <memory>

namespace oncrpc {
struct Call;
}

namespace dovsim {

class Simulator;
class RpcServer;
class RpcConnection;

class Vxi11Server : public QObject {
    Q_OBJECT
  public:
    Vxi11Server(Simulator& sim, QObject* parent = nullptr);
    ~Vxi11Server() override;
    // Starts the core channel on a free port and the portmapper on 127.0.0.1:portmapPort (0:
    // any free port). Returns the portmapper's port, 0 on failure (see errorString()).
    quint16 listen(quint16 portmapPort);
    quint16 corePort() const;
    QString errorString() const { return m_error; }

  private:
    struct PendingRead {
        quint32 xid = 0;
        quint32 requestSize = 0;
        bool termCharSet = false;
        char termChar = 0;
        std::unique_ptr<QTimer> timer;
    };
    struct DeviceLink {
        RpcConnection* connection = nullptr;
        quint32 maxRecvSize = 0; // what create_link announced: the most a write may carry
        Framer framer;
        QByteArray output; // the load's replies not yet read
        std::unique_ptr<PendingRead> read;
    };

    void portmap(RpcConnection& c, const oncrpc::Call& call, const QByteArray& record);
    void core(RpcConnection& c, quint32 xid, quint32 procedure, const QByteArray& record,
              qsizetype argsPos);
    QByteArray createLink(RpcConnection& c, const QByteArray& record, qsizetype argsPos,
                          const Vxi11Faults& faults);
    QByteArray deviceWrite(const QByteArray& record, qsizetype argsPos, const Vxi11Faults& faults);
    // Answers at once when the load has output, else when it comes or at the time-out.
    void deviceRead(RpcConnection& c, quint32 xid, const QByteArray& record, qsizetype argsPos);
    void serveRead(qint32 lid);
    void addOutput(qint32 lid, const QByteArray& bytes);
    void closeLink(qint32 lid);
    qint32 lockedAgainst(qint32 lid) const; // error code when another link holds the lock

    Simulator& m_sim;
    RpcServer* m_core = nullptr;
    RpcServer* m_portmap = nullptr;
    std::map<qint32, DeviceLink> m_links;
    qint32 m_lastLink = 0;
    qint32 m_lockHolder = 0; // 0: unlocked
    QString m_error;
};

} // namespace dovsim
