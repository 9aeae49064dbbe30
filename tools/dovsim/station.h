#pragma once
// A simulator with its links: what the dovsim program runs on its main thread and what the
// test Harness runs on a thread of its own.
#include "tools/dovsim/options.h"
#include "tools/dovsim/simulator.h"

#include <QObject>
#include <memory>

namespace dovsim {

class TcpLink;
class PtyLink;
class Vxi11Server;

class Station : public QObject {
    Q_OBJECT
  public:
    explicit Station(const Options& options = {}, QObject* parent = nullptr);
    ~Station() override;

    Simulator& simulator() { return m_sim; }
    // Returns the port (0 on failure: see errorString()).
    quint16 startTcp(quint16 port = 0);
    // Returns the slave path (empty on failure: see errorString()).
    QString startPty();
    // Serves VXI-11 with a portmapper on portmapPort (0: any free port); returns the
    // portmapper's port (0 on failure: see errorString()).
    quint16 startVxi11(quint16 portmapPort);
    QString errorString() const { return m_error; }

  private:
    Simulator m_sim;
    TcpLink* m_tcp = nullptr;
    PtyLink* m_pty = nullptr;
    Vxi11Server* m_vxi11 = nullptr;
    QString m_error;
};

} // namespace dovsim
