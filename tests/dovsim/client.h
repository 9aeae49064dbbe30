#pragma once
// Small blocking helpers for the link tests (a test's client on the main thread).
#include <QByteArray>
#include <QElapsedTimer>
#include <QIODevice>
#include <QTcpSocket>

#include <poll.h>
#include <unistd.h>

namespace dovsimtest {

// Reads from a socket until `done(data)` holds or the time runs out.
template <typename Done> QByteArray readUntil(QTcpSocket& s, Done done, int timeoutMs = 5000) {
    QByteArray data;
    QElapsedTimer t;
    t.start();
    while (!done(data) && t.elapsed() < timeoutMs) {
        if (s.bytesAvailable() == 0 &&
            !s.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
            break;
        data += s.readAll();
    }
    return data;
}

inline QByteArray readLine(QTcpSocket& s, int timeoutMs = 5000) {
    return readUntil(
        s, [](const QByteArray& d) { return d.endsWith('\n'); }, timeoutMs);
}

inline QByteArray readCount(QTcpSocket& s, int count, int timeoutMs = 5000) {
    return readUntil(
        s, [count](const QByteArray& d) { return d.size() >= count; }, timeoutMs);
}

// The same for a file descriptor (the pty's slave side).
template <typename Done> QByteArray readFdUntil(int fd, Done done, int timeoutMs = 5000) {
    QByteArray data;
    QElapsedTimer t;
    t.start();
    while (!done(data) && t.elapsed() < timeoutMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(qMax<qint64>(1, timeoutMs - t.elapsed()))) <= 0) break;
        char buf[8192];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        data.append(buf, int(n));
    }
    return data;
}

} // namespace dovsimtest
