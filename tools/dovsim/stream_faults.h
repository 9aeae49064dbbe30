#pragma once
// Faults of a reply's bytes on the wire, for the readers' bounds: a malformed block, a reply
// longer than any reader takes, and a link that keeps talking. Each fires once, on the next
// reply that it applies to.
#include <QByteArray>
#include <QObject>

#include <functional>

namespace dovsim {

// Text without a line feed, sent in pieces by the link's timer.
struct Babble {
    int bytes = 0;    // > 0: this many bytes a piece
    int everyMs = 50; // between pieces
    int forMs = 1000; // then it stops
};

struct StreamFaults {
    QByteArray nextBlockAs = {}; // non-empty: the next block reply is these bytes instead
    qint64 padNextReply = 0;     // > 0: this many bytes of text go before the next text reply
    // bytes > 0: the next reply is followed by babble (a text reply is replaced by it: a
    // reply that never ends; a block is sent first, without its line feed: bytes after a block)
    Babble babble = {};
};

// Applies faults to one reply (block: a definite-length block with its line feed); returns
// the bytes to send and the babble to follow them (bytes 0: none). Spent faults are cleared.
QByteArray applyStreamFaults(StreamFaults& faults, QByteArray reply, bool block, Babble* after);

// Sleeps on the calling thread (the load's) for this many microseconds, if any: the pause
// before a reply of Faults::replyDelayUs.
void replyPause(int microseconds);

// Sends the babble through send, piece by piece, on a timer owned by owner.
void startBabble(QObject* owner, const Babble& babble,
                 const std::function<void(const QByteArray&)>& send);

} // namespace dovsim
