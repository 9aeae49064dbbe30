// What a VXI-11 client reads from its peer: ONC RPC record marking as the record assembler
// collects it, the reply header (parseReply) and the core channel's replies (create_link,
// device_write, device_read). The first two bytes choose how the rest is cut into the pieces
// that arrive; the records must not depend on that cut, none may exceed the record limit, and
// the decoders stay within the record and within what the read asked for.
#include "fuzz_support.h"

#include "visa/oncrpc.h"
#include "visa/vxi11_proto.h"

#include <QList>

namespace {

struct Taken {
    QList<QByteArray> records;
    bool tooLarge = false;
};

// Feeds bytes to an assembler in pieces of `piece` bytes (0: all at once) and takes every
// record, up to the first refusal.
Taken assemble(const QByteArray& bytes, qsizetype piece) {
    oncrpc::RecordAssembler assembler;
    Taken out;
    qsizetype fed = 0;
    while (fed < bytes.size() && !out.tooLarge) {
        const qsizetype n = piece > 0 ? std::min(piece, bytes.size() - fed) : bytes.size();
        assembler.append(bytes.constData() + fed, n);
        fed += n;
        kxfuzz::require(assembler.pending() <= fed, "the assembler holds no more than it got");
        QByteArray record;
        for (;;) {
            const auto result = assembler.take(&record);
            if (result == oncrpc::RecordAssembler::kIncomplete) break;
            if (result == oncrpc::RecordAssembler::kTooLarge) {
                out.tooLarge = true;
                break;
            }
            kxfuzz::require(record.size() <= oncrpc::kMaxRecord, "a record is within the limit");
            out.records.append(record);
        }
    }
    return out;
}

void decode(const QByteArray& record, quint32 maxData) {
    quint32 xid = 0, stat = 0;
    qsizetype at = 0;
    if (!oncrpc::parseReply(record, &xid, &stat, &at)) return;
    kxfuzz::require(at >= 24 && at <= record.size(), "the results start inside the record");
    vxi11::CreateLinkResp link;
    if (vxi11::parseCreateLinkResp(record, at, &link))
        kxfuzz::require(at + 16 <= record.size(), "create_link's reply is within the record");
    vxi11::WriteResp write;
    if (vxi11::parseWriteResp(record, at, &write))
        kxfuzz::require(at + 8 <= record.size(), "device_write's reply is within the record");
    vxi11::ReadResp read;
    if (vxi11::parseReadResp(record, at, maxData, &read))
        kxfuzz::require(read.data.size() <= qsizetype(maxData) &&
                            at + 12 + read.data.size() <= record.size(),
                        "device_read's data are what was asked for, within the record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const qsizetype piece = 1 + data[0] % 64;
    const quint32 maxData = data[1] * 4u;
    const QByteArray stream = kxfuzz::bytes(data + 2, size - 2);
    const Taken whole = assemble(stream, 0);
    const Taken cut = assemble(stream, piece);
    kxfuzz::require(whole.records == cut.records && whole.tooLarge == cut.tooLarge,
                    "the records do not depend on how the bytes arrive");
    for (const QByteArray& record : whole.records)
        decode(record, maxData);
    return 0;
}
