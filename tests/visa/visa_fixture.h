#pragma once
// Helpers of the VISA layer's tests: the resource file, COM port links, a pseudo-terminal
// whose far end the test holds, and a socket peer served from the test's own thread.
#include "test_env.h"
#include "visa/visa.h"
#include "visa/visacom.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace visatest {

// The resource file and COM port links: kxtest's helpers.
using kxtest::hideComPorts;
using kxtest::linkComPort;
using kxtest::writeResourceFile;

// A pseudo-terminal: the test holds the master, the VISA layer opens the slave.
class Pty {
  public:
    Pty();
    ~Pty();
    bool ok() const { return master_ >= 0; }
    QString slavePath() const { return slave_; }
    void write(const QByteArray& bytes);
    // Everything that arrives within waitMs (stops early once `until` bytes are in).
    QByteArray read(int waitMs = 300, qsizetype until = -1);
    int outputBaud() const; // the line speed the slave side set

  private:
    int master_ = -1;
    QString slave_;
};

// A TCP peer on 127.0.0.1 driven from the test's thread: the kernel completes a connect
// before accept, so a client may connect, then the test accepts and answers.
class Peer {
  public:
    Peer();
    quint16 port() const { return server_.serverPort(); }
    QString resource() const; // "TCPIP0::127.0.0.1::<port>::SOCKET"
    QTcpSocket* accept();     // the connection of the last client (null after 2 s)
    void send(const QByteArray& bytes);
    QByteArray receive(int waitMs = 300, qsizetype until = -1);
    void close();

  private:
    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
};

// A resource manager for one test, closed with the fixture.
struct Rm {
    Rm();
    ~Rm();
    ViSession vi = VI_NULL;
};

QString attrString(ViSession vi, ViAttr attr);

// Runs f and returns the status of the visacom::Error it throws (VI_SUCCESS when none).
template <typename F> ViStatus statusOf(F&& f) {
    try {
        f();
    } catch (const visacom::Error& e) {
        EXPECT_FALSE(e.description().isEmpty());
        return e.status();
    }
    return VI_SUCCESS;
}

} // namespace visatest
