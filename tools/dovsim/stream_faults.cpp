#include "tools/dovsim/stream_faults.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace dovsim {

namespace {

// Printable text that holds neither line feed nor carriage return.
QByteArray filler(qint64 size) {
    static const QByteArray pattern = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ,.;:";
    QByteArray out;
    out.reserve(size);
    while (out.size() < size)
        out += pattern.left(size - out.size());
    return out;
}

} // namespace

QByteArray applyStreamFaults(StreamFaults& faults, QByteArray reply, bool block, Babble* after) {
    *after = {};
    if (block && !faults.nextBlockAs.isEmpty()) {
        reply = faults.nextBlockAs;
        faults.nextBlockAs.clear();
    }
    if (!block && faults.padNextReply > 0) {
        reply.prepend(filler(faults.padNextReply));
        faults.padNextReply = 0;
    }
    if (faults.babble.bytes > 0) {
        *after = faults.babble;
        faults.babble = {};
        if (!block)
            reply.clear();
        else if (reply.endsWith('\n'))
            reply.chop(1); // the bytes follow the block's data, and no line feed ends them
    }
    return reply;
}

void replyPause(int microseconds) {
    if (microseconds <= 0) return;
#ifdef __linux__
    // The kernel may let a sleep run up to the thread's timer slack (50 us by default) late:
    // as much as the pause itself. Once per thread, ask for wake-ups on time.
    thread_local const bool precise = ::prctl(PR_SET_TIMERSLACK, 1UL) == 0;
    (void)precise;
#endif
    std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

void startBabble(QObject* owner, const Babble& babble,
                 const std::function<void(const QByteArray&)>& send) {
    auto* timer = new QTimer(owner);
    const QByteArray piece = filler(babble.bytes);
    const QDeadlineTimer stop(babble.forMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, piece, stop, send] {
        if (stop.hasExpired()) {
            timer->deleteLater();
            return;
        }
        send(piece);
    });
    send(piece);
    timer->start(babble.everyMs);
}

} // namespace dovsim
