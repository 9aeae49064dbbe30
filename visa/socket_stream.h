#pragma once
// A TCP connection on its descriptor, every call bounded by a deadline: the raw socket link
// and the ONC RPC client of VXI-11 (and its portmapper) both stand on it.
//
// The connect is non-blocking and awaited with poll. Once connected the descriptor blocks, and
// a receive or send waits in the kernel, bounded by SO_RCVTIMEO / SO_SNDTIMEO set to what is
// left of the deadline: a reply that comes costs the send and one recv, nothing more. The
// option is set only when the bound it needs moves by more than a millisecond, so a run of
// exchanges with one time-out sets it once. A deadline that has passed makes one
// non-blocking attempt: "take what is there now".
#include "host_lookup.h"
#include "visa.h"

#include <QDeadlineTimer>
#include <QString>

namespace visa {

class SocketStream {
  public:
    SocketStream() = default;
    ~SocketStream() { close(); }
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    // Connects to the first of the addresses that accepts before the deadline: VI_SUCCESS,
    // VI_ERROR_TMO, or VI_ERROR_RSRC_NFOUND when every address refused or was unreachable.
    ViStatus connect(const HostAddresses& addresses, quint16 port, QDeadlineTimer deadline);
    // Receives up to max bytes, returning as soon as any have come. VI_SUCCESS with *got > 0,
    // VI_ERROR_TMO when nothing came by the deadline, VI_ERROR_CONN_LOST when the peer closed
    // or the connection broke (and every call after that).
    ViStatus receive(char* buf, qsizetype max, QDeadlineTimer deadline, qsizetype* got);
    // Sends all of data before the deadline; *sent: how much went out (also on failure).
    ViStatus send(const char* data, qsizetype size, QDeadlineTimer deadline, qsizetype* sent);
    // Closes the connection; calls after it give VI_ERROR_CONN_LOST.
    void close();

    bool isOpen() const { return fd_ >= 0 && !broken_; }
    int descriptor() const { return fd_; }
    QString peerAddress() const;

  private:
    // Sets SO_RCVTIMEO or SO_SNDTIMEO for what is left of the deadline; false when nothing is
    // left (the caller then makes one non-blocking attempt).
    bool boundWait(int option, qint64* current, const QDeadlineTimer& deadline);
    ViStatus lost();

    int fd_ = -1;
    bool broken_ = false;
    // The bounds in force on the descriptor, in microseconds (0: none, wait for ever).
    qint64 receiveBoundUs_ = 0;
    qint64 sendBoundUs_ = 0;
};

} // namespace visa
