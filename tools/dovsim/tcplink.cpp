/*
 * Accepts loopback clients and gives each socket its own Framer, so the command streams of
 * different clients never mix in the shared simulator. Each readyRead passes the received bytes to
 * the simulator and writes back its output, after an optional busy pause and timer delay. It then
 * starts babble or aborts the socket if the output asks for that.
 */
#include "tools/dovsim/tcplink.h"

#include "tools/dovsim/simulator.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace dovsim {

TcpLink::TcpLink(Simulator& sim, QObject* parent) : QObject(parent), m_sim(sim) {
    connect(&m_server, &QTcpServer::newConnection, this, &TcpLink::accept);
}

quint16 TcpLink::listen(quint16 port) {
    // A second call keeps the existing listener and returns its port, whatever port is asked for.
    if (m_server.isListening()) return m_server.serverPort();
    return m_server.listen(QHostAddress::LocalHost, port) ? m_server.serverPort() : 0;
}

void TcpLink::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto framer = std::make_shared<Framer>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, framer] {
            const Simulator::Output out = m_sim.receive(*framer, socket->readAll());
            const Faults faults = m_sim.faults();
            const int delay = faults.replyDelayMs;
            if (!out.bytes.isEmpty()) {
                replyPause(faults.replyDelayUs);
                if (delay > 0) {
                    // The delayed write reaches the socket through a QPointer because the client
                    // may disconnect, and the socket be deleted, before the timer fires.
                    QPointer<QTcpSocket> guard(socket);
                    QTimer::singleShot(delay, socket, [guard, bytes = out.bytes] {
                        if (guard) guard->write(bytes);
                    });
                } else {
                    socket->write(out.bytes);
                }
            }
            if (out.babble.bytes > 0)
                startBabble(socket, out.babble,
                            [socket](const QByteArray& b) { socket->write(b); });
            if (out.close) socket->abort();
        });
    }
}

} // namespace dovsim
