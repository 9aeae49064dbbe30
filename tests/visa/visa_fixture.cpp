/*
 * Implements the test helpers declared in the header: a raw-mode pseudo-terminal whose master end
 * stays open and non-blocking in the test, a loopback TCP server that hands over one client socket
 * at a time, a resource-manager session opened and closed with the object, and an attribute
 * reader. Pty and Peer both read in a loop until a deadline passes or a byte count is reached, so
 * a test gets whatever arrived within the wait and never waits longer than it asked.
 */
#include "visa_fixture.h"

#include "platform/folders.h"
#include "visa/visa_conf.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace visatest {

// When openpty fails, master_ stays -1, so ok() is false and slave_ stays empty.
Pty::Pty() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        master_ = -1;
        return;
    }
    // Raw mode is set while the slave is still open, so the line discipline neither echoes nor
    // translates CR and LF for the layer that reopens it.
    struct termios tio {};
    tcgetattr(slave, &tio);
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    ::close(slave); // the layer opens it again by name
    slave_ = QString::fromLocal8Bit(name);
    // A non-blocking master lets write and read wait in poll with a timeout instead of stalling
    // inside ::write or ::read.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    if (master_ >= 0) ::close(master_);
}

// Repeats partial writes until every byte is out; a zero or failed write, such as a full buffer,
// waits up to 100 ms for POLLOUT and tries again.
void Pty::write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n > 0) {
            done += n;
        } else {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, 100);
        }
    }
}

// A negative until reads for the whole wait. Reads take up to 4096 bytes at once, so the result
// can pass until: with until 5 and 8 bytes arriving together, all 8 are returned.
QByteArray Pty::read(int waitMs, qsizetype until) {
    QByteArray out;
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired() && (until < 0 || out.size() < until)) {
        pollfd p{master_, POLLIN, 0};
        // The remaining time is clamped at zero so poll never gets a negative, infinite timeout.
        if (poll(&p, 1, int(std::max<qint64>(deadline.remainingTime(), 0))) <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) out.append(buf, n);
    }
    return out;
}

// Only the four listed speeds are mapped; any other speed gives -1.
int Pty::outputBaud() const {
    struct termios tio {};
    tcgetattr(master_, &tio);
    switch (cfgetospeed(&tio)) {
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    default:
        return -1;
    }
}

Peer::Peer() {
    // Port 0 lets the system pick a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
}

QString Peer::resource() const {
    return QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port());
}

// A connection that is already pending is taken without waiting. When none arrives within 2 s,
// socket_ keeps its earlier value, which is null only before the first accept.
QTcpSocket* Peer::accept() {
    if (server_.hasPendingConnections() || server_.waitForNewConnection(2000))
        socket_ = server_.nextPendingConnection();
    return socket_;
}

void Peer::send(const QByteArray& bytes) {
    socket_->write(bytes);
    // Waits up to 1 s at a time until the write buffer is empty, and stops at the first wait that
    // times out.
    while (socket_->bytesToWrite() > 0 && socket_->waitForBytesWritten(1000)) {
    }
}

QByteArray Peer::receive(int waitMs, qsizetype until) {
    QByteArray out;
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired() && (until < 0 || out.size() < until)) {
        // Checking bytesAvailable first returns data that is already buffered without waiting on
        // the socket.
        if (socket_->bytesAvailable() || socket_->waitForReadyRead(int(deadline.remainingTime())))
            out += socket_->readAll();
    }
    return out;
}

void Peer::close() {
    socket_->disconnectFromHost();
    // disconnectFromHost can finish at once, so waiting only happens while the socket is still not
    // unconnected.
    if (socket_->state() != QAbstractSocket::UnconnectedState) socket_->waitForDisconnected(1000);
}

Rm::Rm() {
    viOpenDefaultRM(&vi);
}
Rm::~Rm() {
    viClose(vi);
}

QString attrString(ViSession vi, ViAttr attr) {
    // The buffer starts zeroed, so the text ends in a NUL even when the attribute fills less than
    // the buffer; a failed read gives "<error>" instead of text.
    ViChar text[VI_FIND_BUFLEN] = {};
    if (viGetAttribute(vi, attr, text) < VI_SUCCESS) return "<error>";
    return QString::fromLatin1(text);
}

} // namespace visatest
