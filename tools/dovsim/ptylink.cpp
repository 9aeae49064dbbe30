/*
 * Serves the simulator over a pseudo-terminal, in the role of the load's serial port. open creates
 * the pair with a nonblocking master, sets the slave to raw mode at the configured rate, and
 * watches the master with read and write notifiers. readMaster drains the input, drops it if the
 * line's rate differs, and passes it through the shared Framer to Simulator::receive. Replies,
 * optionally delayed, and babble go through send into m_pending. writeMaster writes that buffer as
 * far as the master accepts and enables the write notifier only while data remains. close tears
 * all of this down and resets the framer.
 */
#include "tools/dovsim/ptylink.h"

#include "tools/dovsim/simulator.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace dovsim {

namespace {

struct Rate {
    qint32 baud;
    speed_t speed;
};
// Only these rates are supported: an unlisted baud maps to B0, and an unlisted speed maps to 0.
constexpr Rate kRates[] = {{300, B300},       {600, B600},       {1200, B1200},
                           {2400, B2400},     {4800, B4800},     {9600, B9600},
                           {19200, B19200},   {38400, B38400},   {57600, B57600},
                           {115200, B115200}, {230400, B230400}, {460800, B460800}};

speed_t toSpeed(qint32 baud) {
    for (const Rate& r : kRates)
        if (r.baud == baud) return r.speed;
    return B0;
}

qint32 toBaud(speed_t speed) {
    for (const Rate& r : kRates)
        if (r.speed == speed) return r.baud;
    return 0;
}

QString lastError(const char* what) {
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyLink::PtyLink(Simulator& sim, qint32 baud, QObject* parent)
    : QObject(parent), m_sim(sim), m_baud(baud), m_framer(new Framer) {}

PtyLink::~PtyLink() {
    close();
    delete m_framer;
}

QString PtyLink::open() {
    // A second open returns the existing path without creating a new pair.
    if (m_master >= 0) return m_path;
    // An unsupported rate is rejected before any pseudo-terminal is created.
    if (toSpeed(m_baud) == B0) {
        m_error = QStringLiteral("unsupported baud rate %1").arg(m_baud);
        return {};
    }
    // Nonblocking, so the read and write loops stop at EAGAIN instead of stalling the event loop.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_master < 0) {
        m_error = lastError("posix_openpt");
        return {};
    }
    char name[128] = {};
    // The slave name can be opened only after grantpt and unlockpt succeed.
    if (grantpt(m_master) != 0 || unlockpt(m_master) != 0 ||
        ptsname_r(m_master, name, sizeof name) != 0) {
        m_error = lastError("pseudo-terminal set-up");
        close();
        return {};
    }
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_slave < 0) {
        m_error = lastError("open slave");
        close();
        return {};
    }
    // A raw line at the load's rate until a client sets its own.
    termios t{};
    tcgetattr(m_slave, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, toSpeed(m_baud));
    cfsetospeed(&t, toSpeed(m_baud));
    tcsetattr(m_slave, TCSANOW, &t);
    m_path = QString::fromLocal8Bit(name);
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyLink::readMaster);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // Kept off until output is pending, since a writable master would otherwise fire it
    // continuously.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &PtyLink::writeMaster);
    return m_path;
}

void PtyLink::close() {
    // close() may run inside a notifier's own signal: let the event loop delete them.
    for (QSocketNotifier* n : {m_readNotifier, m_writeNotifier})
        if (n) {
            n->setEnabled(false);
            n->deleteLater();
        }
    m_readNotifier = m_writeNotifier = nullptr;
    if (m_slave >= 0) ::close(m_slave);
    if (m_master >= 0) ::close(m_master);
    m_slave = m_master = -1;
    // Unsent output and any partly framed command are discarded, so a later open starts clean.
    m_pending.clear();
    m_framer->reset();
}

qint32 PtyLink::lineBaud() const {
    termios t{};
    // Reads the master's termios, which reflect the rate the client set on the slave; a rate
    // missing from the table reads as 0.
    if (m_master < 0 || tcgetattr(m_master, &t) != 0) return 0;
    return toBaud(cfgetospeed(&t));
}

void PtyLink::readMaster() {
    QByteArray in;
    char buf[4096];
    // Reads until EAGAIN, so one notification takes everything queued.
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            in.append(buf, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN: all read
    }
    if (in.isEmpty()) return;
    if (lineBaud() != m_baud) {
        // The framer is reset too, so a partial command received earlier at the right rate cannot
        // join later bytes.
        m_framer->reset(); // garbled at the wrong rate: nothing of it counts
        return;
    }
    const Simulator::Output out = m_sim.receive(*m_framer, in);
    // The delay is read per input. The timer copies the reply and is tied to this object, so it is
    // dropped if the link is destroyed; if the link has closed by then, send ignores it.
    const int delay = m_sim.faults().replyDelayMs;
    if (!out.bytes.isEmpty()) {
        if (delay > 0)
            QTimer::singleShot(delay, this, [this, bytes = out.bytes] { send(bytes); });
        else
            send(out.bytes);
    }
    if (out.babble.bytes > 0)
        startBabble(this, out.babble, [this](const QByteArray& b) { send(b); });
    // A reply sent without delay has already been attempted. Whatever of it is still pending, and
    // any delayed reply, is dropped by close.
    if (out.close) close();
}

void PtyLink::send(const QByteArray& bytes) {
    if (m_master < 0) return;
    m_pending += bytes;
    writeMaster();
}

void PtyLink::writeMaster() {
    while (!m_pending.isEmpty()) {
        // A write may take only part of the buffer; the written bytes are removed and the loop
        // retries with the rest.
        const ssize_t n = ::write(m_master, m_pending.constData(), size_t(m_pending.size()));
        if (n > 0) {
            m_pending.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN: the line is full; wait until it drains
    }
    if (m_writeNotifier) m_writeNotifier->setEnabled(!m_pending.isEmpty());
}

} // namespace dovsim
