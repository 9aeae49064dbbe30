#pragma once
// ONC RPC (RFC 5531) over TCP: the XDR encoding of the few types VXI-11 and the portmapper
// use, the call and reply headers (AUTH_NONE only) and record marking. Shared by our
// VXI-11 client and by the simulated load's server.
#include <QByteArray>
#include <QtGlobal>

namespace oncrpc {

constexpr quint32 kRpcVersion = 2;
constexpr quint32 kPortmapPort = 111;
constexpr quint32 kPortmapProgram = 100000;
constexpr quint32 kPortmapVersion = 2;
constexpr quint32 kPortmapGetPort = 3;
constexpr quint32 kIpProtoTcp = 6;
constexpr quint32 kMsgCall = 0;
constexpr quint32 kMsgReply = 1;

// accept_stat of an accepted reply.
enum AcceptStat : quint32 {
    kSuccess = 0,
    kProgUnavail = 1,
    kProgMismatch = 2,
    kProcUnavail = 3,
    kGarbageArgs = 4,
    kSystemErr = 5,
};

// Records larger than this are refused by both sides.
constexpr qsizetype kMaxRecord = 4 * 1024 * 1024;

class XdrWriter {
  public:
    XdrWriter& u32(quint32 v);
    XdrWriter& i32(qint32 v) { return u32(static_cast<quint32>(v)); }
    XdrWriter& boolean(bool v) { return u32(v ? 1 : 0); }
    // Variable-length opaque data and strings: length, bytes, padding to four.
    XdrWriter& opaque(const QByteArray& bytes);
    const QByteArray& bytes() const { return data_; }

  private:
    QByteArray data_;
};

// Reads from a byte array; any read past the end (or an opaque above its bound) clears ok().
class XdrReader {
  public:
    explicit XdrReader(const QByteArray& data, qsizetype pos = 0) : data_(data), pos_(pos) {}
    quint32 u32();
    qint32 i32() { return static_cast<qint32>(u32()); }
    bool boolean() { return u32() != 0; }
    QByteArray opaque(qsizetype maxSize);
    bool ok() const { return ok_; }
    qsizetype pos() const { return pos_; }

  private:
    const QByteArray& data_;
    qsizetype pos_;
    bool ok_ = true;
};

struct Call {
    quint32 xid = 0;
    quint32 program = 0;
    quint32 version = 0;
    quint32 procedure = 0;
    qsizetype argsPos = 0; // where the arguments start in the record
};

QByteArray callMessage(quint32 xid, quint32 program, quint32 version, quint32 procedure,
                       const QByteArray& args);
// False when the record is not an RPC version 2 call.
bool parseCall(const QByteArray& record, Call* call);

QByteArray replyMessage(quint32 xid, AcceptStat stat, const QByteArray& results);
// A reply's xid and, for an accepted one, its status and where its results start. False
// when the record is not a reply or the call was denied.
bool parseReply(const QByteArray& record, quint32* xid, quint32* stat, qsizetype* resultsPos);

// Record marking: one record as a single last fragment.
QByteArray frameRecord(const QByteArray& record);

// Collects fragments from a byte stream into records. What one record may cost is bounded:
// its fragments, headers included, come to at most kMaxRecord bytes, so that a peer that
// sends endless empty fragments is refused as one that sends a record too large.
class RecordAssembler {
  public:
    // Appends what arrived.
    void append(const char* bytes, qsizetype size);
    void append(const QByteArray& bytes) { append(bytes.constData(), bytes.size()); }
    enum Result { kIncomplete, kRecord, kTooLarge };
    // Takes the next complete record from what arrived.
    Result take(QByteArray* record);
    // Bytes that arrived and are not yet part of a record taken.
    qsizetype pending() const { return buffer_.size() - pos_ + partial_.size(); }

  private:
    QByteArray buffer_;
    qsizetype pos_ = 0;      // where the unread part of buffer_ starts
    QByteArray partial_;     // fragments of a record not yet complete
    qsizetype wireSize_ = 0; // the record's bytes so far, fragment headers included
};

} // namespace oncrpc
