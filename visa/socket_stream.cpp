#include "socket_stream.h"

#include "transport.h"

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace visa {

namespace {

// A bound in force may differ from the one needed by this much before it is set anew: the
// kernel counts in jiffies (1 to 10 ms) in any case.
constexpr qint64 kBoundSlackUs = 1000;

// Connects a non-blocking socket to one address before the deadline: the descriptor, or -1
// with *status set (VI_ERROR_TMO, or VI_ERROR_RSRC_NFOUND when refused or unreachable).
int connectTo(const HostAddress& to, const QDeadlineTimer& deadline, ViStatus* status) {
    const int fd = ::socket(to.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *status = VI_ERROR_RSRC_NFOUND;
        return -1;
    }
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to.address), to.size) != 0) {
        error = errno;
        if (error == EINPROGRESS || error == EINTR) {
            pollfd p{fd, POLLOUT, 0};
            int ready = 0;
            do {
                ready = ::poll(&p, 1, remainingMs(deadline));
            } while (ready < 0 && errno == EINTR && !deadline.hasExpired());
            socklen_t size = sizeof error;
            if (ready <= 0)
                error = ETIMEDOUT;
            else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                error = errno;
        }
    }
    if (error == 0) return fd;
    ::close(fd);
    *status = error == ETIMEDOUT ? VI_ERROR_TMO : VI_ERROR_RSRC_NFOUND;
    return -1;
}

} // namespace

ViStatus SocketStream::connect(const HostAddresses& addresses, quint16 port,
                               QDeadlineTimer deadline) {
    close();
    ViStatus status = VI_ERROR_RSRC_NFOUND;
    for (const HostAddress& a : addresses) {
        fd_ = connectTo(withPort(a, port), deadline, &status);
        if (fd_ >= 0 || status == VI_ERROR_TMO) break;
    }
    if (fd_ < 0) return status;
    broken_ = false;
    receiveBoundUs_ = sendBoundUs_ = 0;
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Connected: from here on the waits are the kernel's, bounded by the time-out options.
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    return VI_SUCCESS;
}

void SocketStream::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    broken_ = false;
}

ViStatus SocketStream::lost() {
    broken_ = true;
    return VI_ERROR_CONN_LOST;
}

bool SocketStream::boundWait(int option, qint64* current, const QDeadlineTimer& deadline) {
    qint64 needed = 0; // for ever
    if (!deadline.isForever()) {
        const qint64 ns = deadline.remainingTimeNSecs();
        if (ns <= 0) return false;
        needed = (ns + 999) / 1000;
    }
    const bool keep = needed == 0 ? *current == 0
                                  : *current != 0 && *current <= needed + kBoundSlackUs &&
                                        *current >= needed - kBoundSlackUs;
    if (!keep) {
        timeval tv{};
        tv.tv_sec = static_cast<time_t>(needed / 1000000);
        tv.tv_usec = static_cast<suseconds_t>(needed % 1000000);
        if (::setsockopt(fd_, SOL_SOCKET, option, &tv, sizeof tv) != 0) return false;
        *current = needed;
    }
    return true;
}

ViStatus SocketStream::receive(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got) {
    *got = 0;
    if (fd_ < 0 || broken_) return VI_ERROR_CONN_LOST;
    for (;;) {
        const bool wait = boundWait(SO_RCVTIMEO, &receiveBoundUs_, deadline);
        const ssize_t n = ::recv(fd_, buf, size_t(max), wait ? 0 : MSG_DONTWAIT);
        if (n > 0) {
            *got = n;
            return VI_SUCCESS;
        }
        if (n == 0) return lost();
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return lost();
        if (!wait || deadline.hasExpired()) return VI_ERROR_TMO;
    }
}

ViStatus SocketStream::send(const char* data, qsizetype size, QDeadlineTimer deadline,
                            qsizetype* sent) {
    *sent = 0;
    if (fd_ < 0 || broken_) return VI_ERROR_CONN_LOST;
    while (*sent < size) {
        const bool wait = boundWait(SO_SNDTIMEO, &sendBoundUs_, deadline);
        const ssize_t n = ::send(fd_, data + *sent, size_t(size - *sent),
                                 MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
        if (n > 0) {
            *sent += n;
            // Past the deadline one attempt is all: a peer that keeps draining a little at a
            // time must not hold the write beyond it.
            if (!wait && *sent < size) return VI_ERROR_TMO;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return lost();
        if (!wait || deadline.hasExpired()) return VI_ERROR_TMO;
    }
    return VI_SUCCESS;
}

QString SocketStream::peerAddress() const {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return {};
    return addressText(peer);
}

} // namespace visa
