#pragma once
// Test harness: runs a simulated load and its links on a thread of its own, so that a test's
// blocking client on the main thread gets answers. Every member may be called from any thread.
//
//   dovsim::Harness sim;                       // default Options
//   const quint16 port = sim.startTcp();       // 127.0.0.1:port
//   ... talk to the load ...
//   EXPECT_EQ(sim.commands().last(), "*IDN?");
//   sim.withSimulator([](dovsim::Simulator& s) { s.setValue(":LOAD", "1", 2); });
//
// Block replies are IEEE 488.2 definite-length blocks "#" n <n digits count> <bytes> followed by
// LF. Commands end in LF or CR; replies end in LF.
#include "tools/dovsim/options.h"
#include "tools/dovsim/simulator.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QThread;
class QObject;

namespace dovsim {

class Station;

class Harness {
  public:
    explicit Harness(const Options& options = {});
    ~Harness(); // stops the thread, closes links
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    quint16 startTcp(quint16 port = 0); // listens on 127.0.0.1, returns the port (0: failed)
    QString startPty();                 // returns the slave path (empty: failed)
    // VXI-11 with its portmapper on 127.0.0.1:portmapPort (0: any); returns that port.
    quint16 startVxi11(quint16 portmapPort = 0);
    // Every command received, in order, as text without its terminator; a command with a
    // binary block is logged as the text before the block (trailing blanks trimmed) plus
    // " <block N bytes>", e.g. ":SYST:SET <block 5580 bytes>".
    QStringList commands() const;
    void clearCommands();
    void setFaults(const Faults& faults);
    // Runs f on the simulator's thread and waits for it (read or change the state).
    void withSimulator(const std::function<void(Simulator&)>& f);

  private:
    void run(const std::function<void()>& f) const;
    // Runs a start of a link on the simulator's thread; a failed one (a zero or empty
    // result) is reported with the station's reason.
    template <typename T> T started(const std::function<T(Station&)>& start);

    std::unique_ptr<QThread> m_thread;
    QObject* m_context = nullptr; // lives on m_thread: the target of the calls
    Station* m_station = nullptr;
};

} // namespace dovsim
