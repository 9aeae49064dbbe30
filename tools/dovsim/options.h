#pragma once
// What the simulated load is (Options) and how it misbehaves on purpose (Faults).
#include "tools/dovsim/stream_faults.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace dovsim {

struct Options {
    QString idn = "KX,DOV7315,SN000001,1.02.5";                             // *IDN? reply
    QStringList rdt = {"7363", "7363", "7341", "7341", "0", "0", "0", "0"}; // *RDT? by position
    qint32 ptyBaud = 9600; // the pty link answers only while the port's rate equals this
};

// How the load misbehaves as a LAN instrument: its VXI-11 core channel and its portmapper. Read
// when a call arrives, so a change applies to the next call on every connection.
struct Vxi11Faults {
    enum class Flood {
        None,
        EmptyFragments, // record-marking headers of size 0 that are never the last fragment
        StaleReplies,   // whole accepted-success reply records whose xid is never the call's
    };
    enum class FloodAt { DeviceRead, CreateLink, GetPort }; // GetPort: the portmapper's
    // Not None: every floodAt call goes unanswered and its connection gets this endless stream
    // instead, at the pace the peer reads it, until floodForMs has passed or the peer closes.
    Flood flood = Flood::None;
    FloodAt floodAt = FloodAt::DeviceRead;
    int floodForMs = 10000;
    int writeDelayMs = 0;        // each device_write is answered this much later
    quint32 maxRecvSize = 0;     // what create_link announces and writes may carry (0: 64 KiB)
    quint32 acceptAtMost = 0;    // > 0: a device_write takes at most this many of its bytes
    bool emptyEndReads = false;  // every device_read answers at once: no data, reason END
    bool portmapGarbage = false; // GETPORT is answered with a record that is no RPC reply
    bool portmapDenied = false;  // GETPORT is answered with MSG_DENIED (AUTH_ERROR)
};

struct Faults {
    int replyDelayMs = 0;               // delay every reply by this much
    bool silent = false;                // never answer
    int cutBlockAfter = -1;             // >= 0: send only this many data bytes of the next block
    bool spoilChecksum = false;         // images sent with a wrong checksum
    bool closeAfterNextCommand = false; // drop the link after the next command (reply dropped)
    StreamFaults stream = {};           // malformed blocks, endless and long replies
    Vxi11Faults vxi11 = {};             // the LAN instrument's RPC layer
    int replyDelayUs = 0;               // sleep this long before a TCP or VXI-11 reply (benchmarks)
};

} // namespace dovsim
