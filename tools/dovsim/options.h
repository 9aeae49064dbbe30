#pragma once
// What the simulated load is (Options) and how it misbehaves on purpose (Faults).
#include "tools/dovsim/stream_faults.h"

#include <QString>
#include <QStringList>

namespace dovsim {

struct Options {
    QString idn = "KX,DOV7315,SN000001,1.02.5";                             // *IDN? reply
    QStringList rdt = {"7363", "7363", "7341", "7341", "0", "0", "0", "0"}; // *RDT? by position
    qint32 ptyBaud = 9600; // the pty link answers only while the port's rate equals this
};

struct Faults {
    int replyDelayMs = 0;               // delay every reply by this much
    bool silent = false;                // never answer
    int cutBlockAfter = -1;             // >= 0: send only this many data bytes of the next block
    bool spoilChecksum = false;         // images sent with a wrong checksum
    bool closeAfterNextCommand = false; // drop the link after the next command (reply dropped)
    StreamFaults stream = {};           // malformed blocks, endless and long replies
};

} // namespace dovsim
