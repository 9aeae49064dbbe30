#pragma once
// A blocking ONC RPC client over one TCP connection: every call ends by its deadline. A reply
// that comes after its call was given up is recognised by its xid and skipped, so the
// connection stays in step.
#include "oncrpc.h"
#include "visa.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <memory>

namespace visa {

class RpcClient {
  public:
    // Connects to host:port: VI_SUCCESS, VI_ERROR_TMO, or VI_ERROR_RSRC_NFOUND (refused,
    // unknown host).
    ViStatus connect(const QString& host, quint16 port, QDeadlineTimer deadline);
    // Calls a procedure and waits for its reply until the deadline. On VI_SUCCESS the reply
    // record is in *reply and its results start at *resultsPos. VI_ERROR_TMO: no reply yet;
    // VI_ERROR_CONN_LOST: the connection broke; VI_ERROR_IO: the reply was refused or
    // malformed.
    ViStatus call(quint32 program, quint32 version, quint32 procedure, const QByteArray& args,
                  QDeadlineTimer deadline, QByteArray* reply, qsizetype* resultsPos);
    const QTcpSocket& socket() const { return socket_; }

  private:
    ViStatus lost() const;

    QTcpSocket socket_;
    oncrpc::RecordAssembler records_;
    quint32 xid_ = 0;
};

// Asks the portmapper on host (port 111) for the TCP port of a program version. VI_SUCCESS
// with *port, VI_ERROR_RSRC_NFOUND when the program is not registered or nobody answers on
// the portmapper's port, VI_ERROR_TMO when the host does not answer in time.
ViStatus portmapperLookup(const QString& host, quint32 program, quint32 version,
                          QDeadlineTimer deadline, quint16* port);

} // namespace visa
