#pragma once
// A blocking ONC RPC client over one TCP connection (a bounded socket stream): every call
// ends by its deadline, whatever the peer sends. A reply that comes after its call was given
// up is recognised by its xid and skipped, so the connection stays in step; records that are
// not the awaited reply cost bounded time (the deadline is looked at on every turn) and
// bounded memory (what is read at once, and one record of at most oncrpc::kMaxRecord).
#include "oncrpc.h"
#include "socket_stream.h"
#include "visa.h"

#include <QDeadlineTimer>

#include <vector>

namespace visa {

class RpcClient {
  public:
    // Connects to port on the first address that accepts: VI_SUCCESS, VI_ERROR_TMO, or
    // VI_ERROR_RSRC_NFOUND (refused, unreachable).
    ViStatus connect(const HostAddresses& addresses, quint16 port, QDeadlineTimer deadline);
    // The same for a host name or address, looked up within the deadline (an unknown name:
    // VI_ERROR_RSRC_NFOUND).
    ViStatus connect(const QString& host, quint16 port, QDeadlineTimer deadline);
    // Calls a procedure and waits for its reply until the deadline. On VI_SUCCESS the reply
    // record is in *reply and its results start at *resultsPos. VI_ERROR_TMO: no reply by the
    // deadline; VI_ERROR_CONN_LOST: the connection broke or was dropped; VI_ERROR_IO: the
    // reply was refused (denied, or accepted with an error) or malformed. A peer that puts the
    // stream out of step (a record over the size limit, a call cut off while it was being
    // sent) has the connection dropped: the calls after it give VI_ERROR_CONN_LOST.
    ViStatus call(quint32 program, quint32 version, quint32 procedure, const QByteArray& args,
                  QDeadlineTimer deadline, QByteArray* reply, qsizetype* resultsPos);
    const SocketStream& stream() const { return stream_; }

  private:
    ViStatus drop(ViStatus status);

    SocketStream stream_;
    oncrpc::RecordAssembler records_;
    std::vector<char> chunk_; // what one receive takes
    quint32 xid_ = 0;
};

// Asks the portmapper on the host (port 111) for the TCP port of a program version.
// VI_SUCCESS with *port; VI_ERROR_RSRC_NFOUND when the program is not registered, when nobody
// answers on the portmapper's port, or when what answers is no portmapper (a malformed or
// denied reply); VI_ERROR_TMO when the host does not answer in time.
ViStatus portmapperLookup(const HostAddresses& host, quint32 program, quint32 version,
                          QDeadlineTimer deadline, quint16* port);
ViStatus portmapperLookup(const QString& host, quint32 program, quint32 version,
                          QDeadlineTimer deadline, quint16* port);

} // namespace visa
