/*
 * Encodes and decodes XDR words, RPC call and reply headers, and record-marked framing. XdrReader
 * latches failure: after the first short or oversized read, later u32 and opaque reads return 0 or
 * empty, so a caller checks ok() once at the end. RecordAssembler takes bytes as they arrive and
 * hands out whole records, joining their fragments, while bounding each record's wire size.
 */
#include "oncrpc.h"

#include <QtEndian>

namespace oncrpc {

namespace {
constexpr quint32 kMsgAccepted = 0;
constexpr quint32 kAuthNone = 0;
constexpr quint32 kLastFragment = 0x80000000u;
} // namespace

XdrWriter& XdrWriter::u32(quint32 v) {
    char b[4];
    qToBigEndian(v, b);
    data_.append(b, 4);
    return *this;
}

XdrWriter& XdrWriter::opaque(const QByteArray& bytes) {
    u32(static_cast<quint32>(bytes.size()));
    data_ += bytes;
    // Pads to a multiple of 4 with zero bytes: 5 bytes get 3, and 8 bytes get none.
    data_.append((4 - bytes.size() % 4) % 4, '\0');
    return *this;
}

quint32 XdrReader::u32() {
    if (!ok_ || pos_ + 4 > data_.size()) {
        ok_ = false;
        return 0;
    }
    const quint32 v = qFromBigEndian<quint32>(data_.constData() + pos_);
    pos_ += 4;
    return v;
}

QByteArray XdrReader::opaque(qsizetype maxSize) {
    const quint32 size = u32();
    // Rounded up to a multiple of 4: a size of 5 returns 5 bytes but advances by 8.
    const qsizetype padded = (qsizetype(size) + 3) / 4 * 4;
    // A size over maxSize fails even when the bytes are present.
    if (!ok_ || qsizetype(size) > maxSize || pos_ + padded > data_.size()) {
        ok_ = false;
        return {};
    }
    QByteArray out = data_.mid(pos_, size);
    pos_ += padded;
    return out;
}

QByteArray callMessage(quint32 xid, quint32 program, quint32 version, quint32 procedure,
                       const QByteArray& args) {
    XdrWriter w;
    w.u32(xid).u32(kMsgCall).u32(kRpcVersion).u32(program).u32(version).u32(procedure);
    w.u32(kAuthNone).u32(0).u32(kAuthNone).u32(0); // credentials and verifier
    return w.bytes() + args;
}

bool parseCall(const QByteArray& record, Call* call) {
    XdrReader r(record);
    call->xid = r.u32();
    // Anything that is not a call of kRpcVersion is rejected before the rest of the header is
    // read.
    if (r.u32() != kMsgCall || r.u32() != kRpcVersion) return false;
    call->program = r.u32();
    call->version = r.u32();
    call->procedure = r.u32();
    for (int i = 0; i < 2; ++i) { // credentials, verifier: any flavour, body skipped
        r.u32();
        // Bodies over 400 bytes fail the parse through the reader's latch.
        r.opaque(400);
    }
    // Handlers read the arguments from this offset in the same record.
    call->argsPos = r.pos();
    return r.ok();
}

QByteArray replyMessage(quint32 xid, AcceptStat stat, const QByteArray& results) {
    XdrWriter w;
    w.u32(xid).u32(kMsgReply).u32(kMsgAccepted).u32(kAuthNone).u32(0).u32(stat);
    // A program mismatch reports the lowest and highest versions served, both 1.
    if (stat == kProgMismatch) w.u32(1).u32(1); // the only version served
    // Results are attached only to a success; any other status sends the header alone.
    return w.bytes() + (stat == kSuccess ? results : QByteArray());
}

bool parseReply(const QByteArray& record, quint32* xid, quint32* stat, qsizetype* resultsPos) {
    XdrReader r(record);
    *xid = r.u32();
    // Only accepted replies are parsed; a denied reply returns false.
    if (r.u32() != kMsgReply || r.u32() != kMsgAccepted) return false;
    r.u32();
    r.opaque(400); // verifier
    *stat = r.u32();
    *resultsPos = r.pos();
    return r.ok();
}

QByteArray frameRecord(const QByteArray& record) {
    XdrWriter w;
    // Each record goes out as a single last fragment, so its size must fit below the top bit.
    w.u32(kLastFragment | static_cast<quint32>(record.size()));
    return w.bytes() + record;
}

void RecordAssembler::append(const char* bytes, qsizetype size) {
    // For example, a buffer of 100 bytes with pos_ at 60 first drops the 60 bytes already read.
    if (pos_ > 0 && pos_ >= buffer_.size() / 2) { // keep what is unread at the front
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    buffer_.append(bytes, size);
}

RecordAssembler::Result RecordAssembler::take(QByteArray* record) {
    for (;;) {
        const qsizetype available = buffer_.size() - pos_;
        if (available < 4) return kIncomplete;
        const quint32 header = qFromBigEndian<quint32>(buffer_.constData() + pos_);
        const qsizetype size = header & ~kLastFragment;
        // Checked as soon as the header is seen, so an oversized fragment is refused without
        // buffering its body; wireSize_ counts the headers and bodies of all fragments in the
        // record.
        if (wireSize_ + 4 + size > kMaxRecord) return kTooLarge;
        if (available < 4 + size) return kIncomplete;
        partial_.append(buffer_.constData() + pos_ + 4, size);
        pos_ += 4 + size;
        wireSize_ += 4 + size;
        if (pos_ == buffer_.size()) {
            buffer_.resize(0); // keeps its capacity for what comes next
            pos_ = 0;
        }
        if (header & kLastFragment) {
            // The record goes out; its predecessor's buffer stays to collect the next one, so
            // that a run of records costs no allocation each.
            record->swap(partial_);
            partial_.resize(0);
            // The next record's size bound starts again from zero.
            wireSize_ = 0;
            return kRecord;
        }
    }
}

} // namespace oncrpc
