// Formatted I/O: strings and IEEE 488.2 definite-length blocks over a session, each operation
// within one time-out from its start.
#include "session.h"
#include "visacom.h"
#include "visacom_block.h"

#include <algorithm>

namespace visacom {

// Clears the pending bytes and the out-of-step flag, so nothing queued for one session goes to
// another.
void FormattedIO488::SetIO(std::shared_ptr<Session> session) {
    io_ = std::move(session);
    out_.clear();
    outOfStep_ = false;
}

// Looks the session up in the registry on each call, so a session closed by any path is caught.
// check throws for these error codes, so a null inst is never dereferenced.
visa::Instrument& FormattedIO488::instrument(const char* operation) const {
    if (!io_) check(VI_ERROR_INV_OBJECT, QString("%1: no session in IO").arg(operation));
    visa::Instrument* inst = visa::findInstrument(io_->handle());
    if (!inst) check(VI_ERROR_INV_OBJECT, QString("%1: the session is closed").arg(operation));
    return *inst;
}

void FormattedIO488::sendBuffer(bool end, const char* operation, QDeadlineTimer deadline) {
    visa::Instrument& inst = instrument(operation);
    const QByteArray bytes = out_;
    out_.clear(); // a failed write loses the buffer rather than sending it twice
    if (bytes.isEmpty()) return;
    if (outOfStep_) {
        // The rest of a failed reply went on arriving: it is no reply to what goes out now.
        inst.discardInput(deadline);
        outOfStep_ = false;
    }
    ViUInt32 written = 0;
    // END is sent only when the caller asks for it and the session's send-end setting allows it.
    const ViStatus status = inst.write(bytes.constData(), bytes.size(),
                                       end && inst.sendEndEnabled(), &written, deadline);
    if (status < VI_SUCCESS) check(status, QString("%1 on %2").arg(operation, io_->ResourceName()));
}

// Drains up to the session's termination character, or LF if that cannot be read. If the drain
// fails, outOfStep_ is set, so the next sendBuffer discards input first.
void FormattedIO488::dropRestOfReply(visa::Instrument& inst, QDeadlineTimer deadline) {
    ViUInt8 term = '\n';
    inst.getAttribute(VI_ATTR_TERMCHAR, &term);
    if (inst.discardReply(static_cast<char>(term), deadline) < VI_SUCCESS) outOfStep_ = true;
}

void FormattedIO488::failRead(visa::Instrument& inst, QDeadlineTimer deadline, ViStatus status,
                              const QString& context, bool replyStarted) {
    // When no byte of the reply was taken, nothing is drained before throwing.
    if (replyStarted) dropRestOfReply(inst, deadline);
    check(status, context);
    throw Error(status, context); // not reached: status is an error
}

void FormattedIO488::WriteString(const QString& data, bool flushAndEND) {
    const QDeadlineTimer deadline = instrument("WriteString").ioDeadline();
    out_ += data.toLatin1();
    if (flushAndEND) {
        sendBuffer(true, "WriteString", deadline);
        return;
    }
    // Without END, the buffer goes out in outSize_ pieces. For example, with 4096 and 10000 bytes
    // queued, two 4096-byte writes go out and 1808 bytes stay buffered.
    while (out_.size() >= outSize_) {
        const QByteArray rest = out_.mid(outSize_);
        out_.truncate(outSize_);
        sendBuffer(false, "WriteString", deadline);
        out_ = rest;
    }
}

void FormattedIO488::FlushWrite(bool sendEND) {
    sendBuffer(sendEND, "FlushWrite", instrument("FlushWrite").ioDeadline());
}

void FormattedIO488::FlushRead() {
    instrument("FlushRead").discardInput();
    // The input was just dropped, so no stale reply remains.
    outOfStep_ = false;
}

void FormattedIO488::SetBufferSize(int mask, int size) {
    // The mask must be a non-empty subset of 48, so 64 or 0 gives INV_MASK. inSize_ sets
    // ReadString's chunk size and outSize_ sets WriteString's piece size.
    if ((mask & ~IO_IN_AND_OUT_BUFS) || !(mask & IO_IN_AND_OUT_BUFS))
        check(VI_ERROR_INV_MASK, QString("SetBufferSize mask %1").arg(mask));
    if (size <= 0) check(VI_ERROR_INV_SIZE, QString("SetBufferSize size %1").arg(size));
    if (mask & IO_IN_BUF) inSize_ = size;
    if (mask & IO_OUT_BUF) outSize_ = size;
}

QString FormattedIO488::ReadString() {
    visa::Instrument& inst = instrument("ReadString");
    const QDeadlineTimer deadline = inst.ioDeadline();
    QByteArray text;
    for (;;) {
        const qsizetype at = text.size();
        // Chunks of inSize_ are capped by what is left of kMaxTextBytes. With 4096, room reaches 0
        // after 256 full chunks.
        const qsizetype room = std::min<qsizetype>(inSize_, kMaxTextBytes - at);
        if (room == 0)
            failRead(inst, deadline, VI_ERROR_ALLOC,
                     QString("ReadString on %1: the reply is longer than %2 bytes")
                         .arg(io_->ResourceName())
                         .arg(kMaxTextBytes),
                     true);
        text.resize(at + room);
        ViUInt32 got = 0;
        const ViStatus status = inst.read(reinterpret_cast<ViByte*>(text.data() + at),
                                          ViUInt32(room), &got, false, deadline);
        // Trims the unread tail of the chunk.
        text.resize(at + got);
        if (status == VI_SUCCESS_TERM_CHAR || status == VI_SUCCESS)
            return QString::fromLatin1(text);
        // VI_SUCCESS_MAX_CNT means the chunk filled before any termination, so the loop reads the
        // next chunk.
        if (status != VI_SUCCESS_MAX_CNT)
            failRead(inst, deadline, status,
                     QString("ReadString on %1 after %2 bytes")
                         .arg(io_->ResourceName())
                         .arg(text.size()),
                     !text.isEmpty());
    }
}

void FormattedIO488::WriteIEEEBlock(const QString& command, const QByteArray& data,
                                    bool flushAndEND) {
    const QDeadlineTimer deadline = instrument("WriteIEEEBlock").ioDeadline();
    // For example, 1500 bytes give the header "#41500", and empty data gives "#10".
    const QByteArray count = QByteArray::number(data.size());
    out_ += command.toLatin1() + '#' + QByteArray::number(count.size()) + count + data;
    if (!flushAndEND) return;
    if (!io_->isSerial())
        out_ += '\n'; // a socket has no END signal: the line feed ends the message
    sendBuffer(true, "WriteIEEEBlock", deadline);
}

QByteArray FormattedIO488::ReadIEEEBlock(bool seekToBlock, bool flushToEND) {
    visa::Instrument& inst = instrument("ReadIEEEBlock");
    const QDeadlineTimer deadline = inst.ioDeadline();
    bool started = false; // part of the reply has been taken
    auto fail = [&](ViStatus status, const QString& why) {
        failRead(inst, deadline, status,
                 QString("ReadIEEEBlock on %1: %2").arg(io_->ResourceName(), why), started);
    };
    // Reads n more bytes by count; END before them is a reply that ends inside the block.
    auto take = [&](char* into, qsizetype n, const QString& what) {
        ViUInt32 got = 0;
        const ViStatus status =
            inst.read(reinterpret_cast<ViByte*>(into), ViUInt32(n), &got, true, deadline);
        started = started || got > 0;
        if (status < VI_SUCCESS)
            fail(status, QString("%1 of %2 bytes of %3").arg(got).arg(n).arg(what));
        if (qsizetype(got) < n)
            fail(VI_ERROR_INV_FMT,
                 QString("the reply ended after %1 of %2 bytes of %3").arg(got).arg(n).arg(what));
        return status == VI_SUCCESS; // END came with the last byte
    };
    // Room for '#', the digit count and up to nine count digits.
    char header[11];
    qsizetype have = 1;
    bool end = take(header, 1, "the block header");
    // When seeking, each non-'#' byte overwrites header[0] and is discarded.
    while (seekToBlock && header[0] != '#' && !end)
        end = take(header, 1, "the block header");
    BlockHeader parsed = parseBlockHeader(header, have);
    // Reads exactly the bytes the parser still needs: after '#' it asks for 2 in total, and after
    // "#4" it asks for 6.
    while (parsed.result == BlockHeader::Result::Incomplete && !end) {
        end = take(header + have, parsed.size - have, "the block header");
        have = parsed.size;
        parsed = parseBlockHeader(header, have);
    }
    if (parsed.result == BlockHeader::Result::TooLarge) fail(VI_ERROR_ALLOC, parsed.error);
    if (parsed.result == BlockHeader::Result::Malformed) fail(VI_ERROR_INV_FMT, parsed.error);
    if (parsed.result == BlockHeader::Result::Incomplete)
        fail(VI_ERROR_INV_FMT, "the reply ended inside the block header");
    // One buffer, sized once from the header; the data go straight into it.
    QByteArray data(parsed.count, Qt::Uninitialized);
    // With a zero count no data is read, so END at the header's last byte is accepted.
    if (parsed.count > 0) {
        if (end) fail(VI_ERROR_INV_FMT, "the reply ended before the block's data");
        end = take(data.data(), parsed.count, "the block");
    }
    // Drops what follows the block, such as its LF, unless END already closed the reply.
    if (flushToEND && !end) dropRestOfReply(inst, deadline);
    return data;
}

} // namespace visacom
