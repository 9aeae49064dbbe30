#include "tools/dovsim/stream_faults.h"

#include <QDeadlineTimer>
#include <QTimer>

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
