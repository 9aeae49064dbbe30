// Formatted I/O: strings and IEEE 488.2 definite-length blocks over a session.
#include "session.h"
#include "visacom.h"

#include <algorithm>

namespace visacom {

namespace {
constexpr int kMaxCountDigits = 9;
}

void FormattedIO488::SetIO(std::shared_ptr<Session> session) {
    io_ = std::move(session);
    out_.clear();
}

ViSession FormattedIO488::session(const char* operation) const {
    if (!io_) check(VI_ERROR_INV_OBJECT, QString("%1: no session in IO").arg(operation));
    const ViSession vi = io_->handle();
    if (!visa::findInstrument(vi))
        check(VI_ERROR_INV_OBJECT, QString("%1: the session is closed").arg(operation));
    return vi;
}

void FormattedIO488::sendBuffer(bool end, const char* operation) {
    const ViSession vi = session(operation);
    const QByteArray bytes = out_;
    out_.clear(); // a failed write loses the buffer rather than sending it twice
    if (bytes.isEmpty()) return;
    ViUInt32 written = 0;
    check(visa::writeEnd(vi, bytes, end && io_->SendEndEnabled(), &written),
          QString("%1 on %2").arg(operation, io_->ResourceName()));
}

void FormattedIO488::WriteString(const QString& data, bool flushAndEND) {
    session("WriteString");
    out_ += data.toLatin1();
    if (flushAndEND) {
        sendBuffer(true, "WriteString");
        return;
    }
    while (out_.size() >= outSize_) {
        const QByteArray rest = out_.mid(outSize_);
        out_.truncate(outSize_);
        sendBuffer(false, "WriteString");
        out_ = rest;
    }
}

void FormattedIO488::FlushWrite(bool sendEND) {
    sendBuffer(sendEND, "FlushWrite");
}

void FormattedIO488::FlushRead() {
    check(viFlush(session("FlushRead"), VI_READ_BUF_DISCARD));
}

void FormattedIO488::SetBufferSize(int mask, int size) {
    if ((mask & ~IO_IN_AND_OUT_BUFS) || !(mask & IO_IN_AND_OUT_BUFS))
        check(VI_ERROR_INV_MASK, QString("SetBufferSize mask %1").arg(mask));
    if (size <= 0) check(VI_ERROR_INV_SIZE, QString("SetBufferSize size %1").arg(size));
    if (mask & IO_IN_BUF) inSize_ = size;
    if (mask & IO_OUT_BUF) outSize_ = size;
}

QString FormattedIO488::ReadString() {
    const ViSession vi = session("ReadString");
    QByteArray text;
    QByteArray chunk(inSize_, '\0');
    for (;;) {
        ViUInt32 got = 0;
        const ViStatus status =
            viRead(vi, reinterpret_cast<ViByte*>(chunk.data()), ViUInt32(chunk.size()), &got);
        text.append(chunk.constData(), got);
        if (status == VI_SUCCESS_TERM_CHAR || status == VI_SUCCESS)
            return QString::fromLatin1(text);
        if (status != VI_SUCCESS_MAX_CNT)
            check(status, QString("ReadString on %1 after %2 bytes")
                              .arg(io_->ResourceName())
                              .arg(text.size()));
    }
}

QByteArray FormattedIO488::readExact(ViSession vi, qsizetype n, const char* operation) {
    // Grows with what arrives: a bogus count in a header must not allocate it up front.
    constexpr qsizetype kChunk = 64 * 1024;
    QByteArray data;
    QByteArray chunk(std::min(n, kChunk), '\0');
    while (data.size() < n) {
        const qsizetype want = std::min(n - data.size(), kChunk);
        ViUInt32 got = 0;
        const ViStatus status =
            visa::readCount(vi, reinterpret_cast<ViByte*>(chunk.data()), ViUInt32(want), &got);
        data.append(chunk.constData(), got);
        if (status < VI_SUCCESS)
            check(status, QString("%1 on %2: %3 of %4 bytes")
                              .arg(operation, io_->ResourceName())
                              .arg(data.size())
                              .arg(n));
    }
    return data;
}

void FormattedIO488::WriteIEEEBlock(const QString& command, const QByteArray& data,
                                    bool flushAndEND) {
    session("WriteIEEEBlock");
    const QByteArray count = QByteArray::number(data.size());
    out_ += command.toLatin1() + '#' + QByteArray::number(count.size()) + count + data;
    if (!flushAndEND) return;
    if (!io_->isSerial())
        out_ += '\n'; // a socket has no END signal: the line feed ends the message
    sendBuffer(true, "WriteIEEEBlock");
}

QByteArray FormattedIO488::ReadIEEEBlock(bool seekToBlock, bool flushToEND) {
    const ViSession vi = session("ReadIEEEBlock");
    const char* op = "ReadIEEEBlock";
    QByteArray mark = readExact(vi, 1, op);
    while (seekToBlock && mark[0] != '#')
        mark = readExact(vi, 1, op);
    if (mark[0] != '#')
        check(VI_ERROR_INV_FMT, QString("ReadIEEEBlock: the reply starts with byte 0x%1, not '#'")
                                    .arg(quint8(mark[0]), 2, 16, QChar('0')));
    const char digits = readExact(vi, 1, op)[0];
    if (digits < '1' || digits > '0' + kMaxCountDigits)
        check(VI_ERROR_INV_FMT,
              QString("ReadIEEEBlock: '%1' after '#' is not a digit count 1 to 9 (indefinite "
                      "blocks are not read)")
                  .arg(QChar::fromLatin1(digits)));
    const QByteArray countText = readExact(vi, digits - '0', op);
    const bool allDigits = std::all_of(countText.begin(), countText.end(),
                                       [](char c) { return c >= '0' && c <= '9'; });
    const qlonglong count = allDigits ? countText.toLongLong() : -1;
    if (count < 0)
        check(VI_ERROR_INV_FMT, QString("ReadIEEEBlock: byte count \"%1\" is not a number")
                                    .arg(QString::fromLatin1(countText)));
    const QByteArray data = readExact(vi, count, op);
    if (flushToEND) {
        const char term = static_cast<char>(io_->TerminationCharacter());
        ViByte byte = 0;
        ViUInt32 got = 0;
        // Up to the end of the reply; a time-out here does not spoil the block.
        while (viRead(vi, &byte, 1, &got) >= VI_SUCCESS && got == 1 && byte != '\n' &&
               byte != static_cast<ViByte>(term)) {
        }
    }
    return data;
}

} // namespace visacom
