/*
 * Decodes the results of VXI-11 core-channel replies, reading fields in wire order from offset at
 * with an XdrReader. Each parser returns the reader's ok(), and out is written even when that is
 * false.
 */
#include "vxi11_proto.h"

#include "oncrpc.h"

namespace vxi11 {

bool parseCreateLinkResp(const QByteArray& record, qsizetype at, CreateLinkResp* out) {
    oncrpc::XdrReader r(record, at);
    out->error = r.i32();
    out->lid = r.i32();
    out->abortPort = r.u32();
    out->maxRecvSize = r.u32();
    return r.ok();
}

bool parseWriteResp(const QByteArray& record, qsizetype at, WriteResp* out) {
    oncrpc::XdrReader r(record, at);
    out->error = r.i32();
    out->size = r.u32();
    return r.ok();
}

bool parseReadResp(const QByteArray& record, qsizetype at, quint32 maxData, ReadResp* out) {
    oncrpc::XdrReader r(record, at);
    out->error = r.i32();
    out->reason = r.i32();
    // The opaque field is bounded by maxData.
    out->data = r.opaque(maxData);
    return r.ok();
}

} // namespace vxi11
