/*
 * Owns one simulator and creates each link the first time it is started, so a repeated start
 * reuses the same link object; each link gets the simulator by reference and this station as its
 * Qt parent. A failed start leaves its message in m_error, which a later failure overwrites and no
 * success clears.
 */
#include "tools/dovsim/station.h"

#include "tools/dovsim/ptylink.h"
#include "tools/dovsim/tcplink.h"
#include "tools/dovsim/vxi11server.h"

namespace dovsim {

Station::Station(const Options& options, QObject* parent) : QObject(parent), m_sim(options) {}

Station::~Station() {
    // Leaving these children to ~QObject would be too late, because that base destructor runs
    // after the member m_sim has already been destroyed.
    delete m_tcp; // links first: they refer to the simulator
    delete m_pty;
    delete m_vxi11;
}

quint16 Station::startTcp(quint16 port) {
    if (!m_tcp) m_tcp = new TcpLink(m_sim, this);
    const quint16 p = m_tcp->listen(port);
    if (!p)
        m_error =
            QStringLiteral("TCP listen on 127.0.0.1:%1: %2").arg(port).arg(m_tcp->errorString());
    return p;
}

QString Station::startPty() {
    if (!m_pty) m_pty = new PtyLink(m_sim, m_sim.options().ptyBaud, this);
    const QString path = m_pty->open();
    if (path.isEmpty()) m_error = m_pty->errorString();
    return path;
}

quint16 Station::startVxi11(quint16 portmapPort) {
    if (!m_vxi11) m_vxi11 = new Vxi11Server(m_sim, this);
    const quint16 p = m_vxi11->listen(portmapPort);
    if (!p) m_error = m_vxi11->errorString();
    return p;
}

} // namespace dovsim
