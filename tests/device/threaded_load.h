#pragma once
// A socket "load" that a test scripts line by line and that answers on a thread of its own,
// for the control's blocking searches: each command line (ended by CR or LF) of each
// connection goes to the script, which returns the bytes to send back and may drop the
// connection. After `maxConnections` connections the load stops listening, so that a later
// open is refused.
#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace ctrltest {

class ThreadedLoad {
  public:
    struct Answer {
        QByteArray bytes; // sent as they are (give the terminator)
        bool close = false;
    };
    // conn: 0 for the first connection accepted, 1 for the next ...
    using Script = std::function<Answer(int conn, const QByteArray& line)>;

    explicit ThreadedLoad(Script script, int maxConnections = -1)
        : script_(std::move(script)), maxConnections_(maxConnections) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
            ::listen(listen_, 8) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~ThreadedLoad() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (const Peer& p : peers_)
            if (p.fd >= 0) ::close(p.fd);
        if (listen_ >= 0) ::close(listen_);
    }
    ThreadedLoad(const ThreadedLoad&) = delete;
    ThreadedLoad& operator=(const ThreadedLoad&) = delete;

    QString resource() const { return QString("TCPIP0::127.0.0.1::%1::SOCKET").arg(port_); }
    // Every line received, as "<conn>:<text>".
    QStringList lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }

  private:
    struct Peer {
        int fd = -1;
        int conn = 0;
        QByteArray pending;
    };

    void run() {
        int accepted = 0;
        while (!stop_) {
            std::vector<pollfd> fds;
            if (listen_ >= 0) fds.push_back({listen_, POLLIN, 0});
            for (const Peer& p : peers_)
                fds.push_back({p.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            size_t k = 0;
            if (listen_ >= 0) {
                if (fds[k++].revents & POLLIN) {
                    const int fd = ::accept(listen_, nullptr, nullptr);
                    if (fd >= 0) peers_.push_back({fd, accepted++, {}});
                    if (maxConnections_ >= 0 && accepted >= maxConnections_) {
                        ::close(listen_);
                        listen_ = -1;
                    }
                }
            }
            for (size_t i = 0; k < fds.size(); ++k, ++i) {
                if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
                serve(peers_[i]);
            }
            std::erase_if(peers_, [](const Peer& p) { return p.fd < 0; });
        }
    }

    void serve(Peer& p) {
        char buf[1024];
        const ssize_t n = ::recv(p.fd, buf, sizeof buf, 0);
        if (n <= 0) {
            ::close(p.fd);
            p.fd = -1;
            return;
        }
        p.pending.append(buf, int(n));
        for (;;) {
            qsizetype end = 0;
            while (end < p.pending.size() && p.pending[end] != '\r' && p.pending[end] != '\n')
                ++end;
            if (end == p.pending.size()) break;
            const QByteArray line = p.pending.left(end);
            p.pending.remove(0, end + 1);
            if (line.isEmpty()) continue;
            {
                QMutexLocker lock(&mutex_);
                lines_ << QString("%1:%2").arg(p.conn).arg(QString::fromLatin1(line));
            }
            const Answer a = script_(p.conn, line);
            if (!a.bytes.isEmpty()) (void)!::send(p.fd, a.bytes.constData(), a.bytes.size(), 0);
            if (a.close) {
                ::close(p.fd);
                p.fd = -1;
                return;
            }
        }
    }

    Script script_;
    int maxConnections_;
    int listen_ = -1;
    quint16 port_ = 0;
    std::vector<Peer> peers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable QMutex mutex_;
    QStringList lines_;
};

} // namespace ctrltest
