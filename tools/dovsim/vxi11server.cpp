/*
 * Runs two ONC RPC servers: a portmapper whose GETPORT answers with the core channel's port, and
 * the core channel that dispatches the VXI-11 procedures. create_link registers a DeviceLink per
 * link id, holding its connection, framer and unread output. device_write feeds the simulator and
 * queues its replies in that output. device_read parks at most one PendingRead per link, which
 * serveRead answers when output arrives or which its timer ends. Closing a connection closes all
 * of its links and frees any lock they hold. The fault settings are read again on each call.
 */
#include "tools/dovsim/vxi11server.h"

#include "tools/dovsim/rpcserver.h"
#include "tools/dovsim/simulator.h"
#include "visa/vxi11_proto.h"

#include <QPointer>

#include <algorithm>

namespace dovsim {

namespace {
// Announced as max_recv_size when no fault overrides it, and used as the cap on a write's data
// when the link id is unknown.
constexpr quint32 kMaxRecvSize = 64 * 1024;
constexpr qsizetype kMaxDeviceName = 256;

// The result of destroy_link and device_clear: just the error code, as one XDR int.
QByteArray errorOnly(qint32 error) {
    return oncrpc::XdrWriter().i32(error).bytes();
}
} // namespace

Vxi11Server::Vxi11Server(Simulator& sim, QObject* parent) : QObject(parent), m_sim(sim) {}

Vxi11Server::~Vxi11Server() = default;

// Reports 0 until listen has created the core server.
quint16 Vxi11Server::corePort() const {
    return m_core ? m_core->port() : 0;
}

quint16 Vxi11Server::listen(quint16 portmapPort) {
    // Both servers and their handlers are built once; a later call reuses them and calls listen on
    // them again.
    if (!m_core) {
        m_core = new RpcServer(
            [this](RpcConnection& c, const oncrpc::Call& call, const QByteArray& record) {
                // Program and version are checked here so that core only ever sees VXI-11 core
                // calls; a mismatch gets the RPC-level status instead of a result.
                if (call.program != vxi11::kCoreProgram)
                    c.reply(call.xid, oncrpc::kProgUnavail);
                else if (call.version != vxi11::kCoreVersion)
                    c.reply(call.xid, oncrpc::kProgMismatch);
                else
                    core(c, call.xid, call.procedure, record, call.argsPos);
            },
            this);
        // Link ids are collected first and erased afterwards, because closeLink erases from
        // m_links and would invalidate the loop's iterator.
        connect(m_core, &RpcServer::connectionClosed, this, [this](RpcConnection* c) {
            std::vector<qint32> gone;
            for (const auto& [lid, link] : m_links)
                if (link.connection == c) gone.push_back(lid);
            for (qint32 lid : gone)
                closeLink(lid);
        });
        m_portmap = new RpcServer([this](RpcConnection& c, const oncrpc::Call& call,
                                         const QByteArray& record) { portmap(c, call, record); },
                                  this);
        // Passed as a function rather than a number, so each server can read the current fault
        // value instead of the one in force at listen time.
        const auto replyDelayUs = [this] { return m_sim.faults().replyDelayUs; };
        m_core->setReplyDelayUs(replyDelayUs);
        m_portmap->setReplyDelayUs(replyDelayUs);
    }
    // The core channel takes any free port, because clients find it through the portmapper.
    if (!m_core->listen(0)) {
        m_error = "VXI-11 core channel: " + m_core->errorString();
        return 0;
    }
    const quint16 p = m_portmap->listen(portmapPort);
    if (!p)
        m_error = QStringLiteral("portmapper on 127.0.0.1:%1: %2")
                      .arg(portmapPort)
                      .arg(m_portmap->errorString());
    return p;
}

void Vxi11Server::portmap(RpcConnection& c, const oncrpc::Call& call, const QByteArray& record) {
    if (call.program != oncrpc::kPortmapProgram) return c.reply(call.xid, oncrpc::kProgUnavail);
    // Procedure 0 is the null call; any procedure other than GETPORT is refused as unavailable.
    if (call.procedure == 0) return c.reply(call.xid, oncrpc::kSuccess);
    if (call.procedure != oncrpc::kPortmapGetPort) return c.reply(call.xid, oncrpc::kProcUnavail);
    const Vxi11Faults f = m_sim.faults().vxi11;
    // The faults replace the real answer in this order: flood, then a denied reply, then a record
    // that is not an RPC reply.
    if (f.flood != Vxi11Faults::Flood::None && f.floodAt == Vxi11Faults::FloodAt::GetPort)
        return c.flood(f.flood, call.xid, f.floodForMs);
    if (f.portmapDenied) return c.replyDenied(call.xid);
    if (f.portmapGarbage) // its second word is no REPLY (1): no RPC reply at all
        return c.sendRecord(QByteArray("\x13\x37\xC0\xDEGARBAGE!", 12));
    oncrpc::XdrReader r(record, call.argsPos);
    const quint32 program = r.u32(), version = r.u32(), protocol = r.u32();
    if (!r.ok()) return c.reply(call.xid, oncrpc::kGarbageArgs);
    // Only the VXI-11 core over TCP is mapped; any other program, version and protocol triple gets
    // port 0.
    const bool served = program == vxi11::kCoreProgram && version == vxi11::kCoreVersion &&
                        protocol == oncrpc::kIpProtoTcp;
    c.reply(call.xid, oncrpc::kSuccess,
            oncrpc::XdrWriter().u32(served ? m_core->port() : 0).bytes());
}

void Vxi11Server::core(RpcConnection& c, quint32 xid, quint32 procedure, const QByteArray& record,
                       qsizetype argsPos) {
    const Vxi11Faults f = m_sim.faults().vxi11;
    // True only when some flood is set and aimed at this procedure.
    const auto floods = [&f](Vxi11Faults::FloodAt at) {
        return f.flood != Vxi11Faults::Flood::None && f.floodAt == at;
    };
    // Shared by device_clear and destroy_link, whose arguments begin with the link id.
    oncrpc::XdrReader r(record, argsPos);
    switch (procedure) {
    case 0:
        return c.reply(xid, oncrpc::kSuccess);
    case vxi11::kCreateLink:
        if (floods(Vxi11Faults::FloodAt::CreateLink)) return c.flood(f.flood, xid, f.floodForMs);
        // createLink's errors travel inside a successful RPC reply, as VXI-11 error codes.
        return c.reply(xid, oncrpc::kSuccess, createLink(c, record, argsPos, f));
    case vxi11::kDeviceWrite: {
        const QByteArray results = deviceWrite(record, argsPos, f);
        // With a write delay, the load is still fed at once and only the reply is held back; the
        // QPointer drops that reply if the connection has gone away.
        if (f.writeDelayMs <= 0) return c.reply(xid, oncrpc::kSuccess, results);
        QTimer::singleShot(f.writeDelayMs, this,
                           [connection = QPointer<RpcConnection>(&c), xid, results] {
                               if (connection) connection->reply(xid, oncrpc::kSuccess, results);
                           });
        return;
    }
    case vxi11::kDeviceRead:
        if (floods(Vxi11Faults::FloodAt::DeviceRead)) return c.flood(f.flood, xid, f.floodForMs);
        // Answers every read with no data and END set, without touching the link's output or its
        // pending read.
        if (f.emptyEndReads)
            return c.reply(
                xid, oncrpc::kSuccess,
                oncrpc::XdrWriter().i32(vxi11::kNoError).i32(vxi11::kReasonEnd).opaque({}).bytes());
        return deviceRead(c, xid, record, argsPos);
    case vxi11::kDeviceClear: {
        const qint32 lid = r.i32();
        // A known link has its unread output and framer state cleared, and the reply then carries
        // lockedAgainst's code; an unknown id gets invalid link.
        auto it = m_links.find(lid);
        if (it != m_links.end()) {
            it->second.output.clear();
            it->second.framer.reset();
        }
        return c.reply(
            xid, oncrpc::kSuccess,
            errorOnly(it == m_links.end() ? vxi11::kInvalidLinkIdentifier : lockedAgainst(lid)));
    }
    case vxi11::kDestroyLink: {
        const qint32 lid = r.i32();
        // Checked before closeLink, because erasing an unknown id changes nothing and gives no
        // sign of it.
        const bool known = m_links.count(lid) > 0;
        closeLink(lid);
        return c.reply(xid, oncrpc::kSuccess,
                       errorOnly(known ? vxi11::kNoError : vxi11::kInvalidLinkIdentifier));
    }
    default:
        return c.reply(xid, oncrpc::kProcUnavail);
    }
}

QByteArray Vxi11Server::createLink(RpcConnection& c, const QByteArray& record, qsizetype argsPos,
                                   const Vxi11Faults& faults) {
    // A zero fault means no override: maxRecvSize 0 announces 65536, and 1024 announces 1024.
    const quint32 maxRecvSize = faults.maxRecvSize > 0 ? faults.maxRecvSize : kMaxRecvSize;
    oncrpc::XdrReader r(record, argsPos);
    // Every argument is read in order even when it is not used, so that the device name is read at
    // the right offset.
    r.i32(); // client id
    const bool lock = r.boolean();
    r.u32(); // lock time-out: a lock request is not queued
    const QByteArray device = r.opaque(kMaxDeviceName);
    oncrpc::XdrWriter w;
    qint32 error = vxi11::kNoError;
    // The checks run in this order: malformed arguments, then a device name other than inst0 in
    // any letter case, then a lock already held.
    if (!r.ok())
        error = vxi11::kParameterError;
    else if (device.toLower() != "inst0")
        error = vxi11::kDeviceNotAccessible;
    else if (lock && m_lockHolder != 0)
        error = vxi11::kDeviceLocked;
    // A failed create_link still returns the full result layout, with link id 0 and port 0.
    if (error != vxi11::kNoError) return w.i32(error).i32(0).u32(0).u32(maxRecvSize).bytes();
    // Link ids start at 1 and are never reused, so 0 stays free to mean "unlocked" in
    // m_lockHolder.
    const qint32 lid = ++m_lastLink;
    m_links[lid].connection = &c;
    m_links[lid].maxRecvSize = maxRecvSize;
    // The lock is granted together with the link and is released only by closeLink.
    if (lock) m_lockHolder = lid;
    return w.i32(vxi11::kNoError).i32(lid).u32(0).u32(maxRecvSize).bytes();
}

qint32 Vxi11Server::lockedAgainst(qint32 lid) const {
    // For example, with holder 3, link 5 gets "device locked" but link 3 does not; with no holder,
    // nobody does.
    return m_lockHolder != 0 && m_lockHolder != lid ? vxi11::kDeviceLocked : vxi11::kNoError;
}

QByteArray Vxi11Server::deviceWrite(const QByteArray& record, qsizetype argsPos,
                                    const Vxi11Faults& faults) {
    oncrpc::XdrReader r(record, argsPos);
    const qint32 lid = r.i32();
    r.u32(); // I/O time-out: the load takes every write at once
    r.u32(); // lock time-out
    const quint32 flags = r.u32();
    const auto it = m_links.find(lid);
    // A write above what create_link announced is refused as a bad parameter.
    QByteArray data = r.opaque(it != m_links.end() ? it->second.maxRecvSize : kMaxRecvSize);
    oncrpc::XdrWriter w;
    // The checks run in this order: malformed or oversized data, then an unknown link, then a lock
    // held by another link.
    qint32 error = !r.ok()               ? vxi11::kParameterError
                   : it == m_links.end() ? vxi11::kInvalidLinkIdentifier
                                         : lockedAgainst(lid);
    if (error != vxi11::kNoError) return w.i32(error).u32(0).bytes();
    // acceptAtMost 0 takes everything. With acceptAtMost 10 and 25 bytes, 10 are kept and
    // reported, and no line feed is added, since the message is not finished.
    const bool whole = faults.acceptAtMost == 0 || data.size() <= qsizetype(faults.acceptAtMost);
    if (!whole) data.truncate(faults.acceptAtMost); // the client is to send the rest
    // Taken before any line feed is added, so the count reported to the client never includes it.
    const qsizetype size = data.size();
    // END closes a program message as a terminator would, once the last byte is taken.
    if (whole && (flags & vxi11::kFlagEnd) && !data.endsWith('\n') && !data.endsWith('\r'))
        data += '\n';
    // it is valid here, because an unknown link has already returned above.
    const Simulator::Output out = m_sim.receive(it->second.framer, data);
    if (!out.bytes.isEmpty()) {
        // Output is queued on the link rather than returned, since device_write's result carries
        // only a count. A delayed add reaches a pending read when the timer fires, and is dropped
        // if the link is gone by then.
        const int delay = m_sim.faults().replyDelayMs;
        if (delay > 0)
            QTimer::singleShot(delay, this,
                               [this, lid, bytes = out.bytes] { addOutput(lid, bytes); });
        else
            addOutput(lid, out.bytes);
    }
    if (out.close) {
        // Deferred to the event loop so that core can send this write's reply before the
        // connection is dropped.
        QPointer<RpcConnection> connection = it->second.connection;
        QTimer::singleShot(0, this, [connection] {
            if (connection) connection->drop();
        });
    }
    return w.i32(vxi11::kNoError).u32(static_cast<quint32>(size)).bytes();
}

void Vxi11Server::deviceRead(RpcConnection& c, quint32 xid, const QByteArray& record,
                             qsizetype argsPos) {
    oncrpc::XdrReader r(record, argsPos);
    const qint32 lid = r.i32();
    // Filled while the arguments are read, and simply discarded if an error is answered.
    auto pending = std::make_unique<PendingRead>();
    pending->xid = xid;
    pending->requestSize = r.u32();
    const quint32 ioTimeout = r.u32();
    r.u32(); // lock time-out
    const quint32 flags = r.u32();
    pending->termCharSet = flags & vxi11::kFlagTermCharSet;
    // The terminator is the low byte of the int that was read, and it is used only when the flag
    // is set.
    pending->termChar = static_cast<char>(r.i32());
    const auto it = m_links.find(lid);
    const qint32 error = !r.ok()               ? vxi11::kParameterError
                         : it == m_links.end() ? vxi11::kInvalidLinkIdentifier
                         : it->second.read     ? vxi11::kIoError // one read at a time
                                               : lockedAgainst(lid);
    if (error != vxi11::kNoError)
        return c.reply(xid, oncrpc::kSuccess,
                       oncrpc::XdrWriter().i32(error).i32(0).opaque({}).bytes());
    // The timer belongs to the PendingRead, so answering or removing the read also removes its
    // timer.
    pending->timer = std::make_unique<QTimer>();
    pending->timer->setSingleShot(true);
    pending->timer->setTimerType(Qt::PreciseTimer);
    // Captures the link id rather than an iterator, because the link may be closed before the
    // time-out; a read already answered leaves nothing to time out.
    connect(pending->timer.get(), &QTimer::timeout, this, [this, lid] {
        auto found = m_links.find(lid);
        if (found == m_links.end() || !found->second.read) return;
        const std::unique_ptr<PendingRead> read = std::move(found->second.read);
        found->second.connection->reply(
            read->xid, oncrpc::kSuccess,
            oncrpc::XdrWriter().i32(vxi11::kIoTimeout).i32(0).opaque({}).bytes());
    });
    // The timer takes an int of milliseconds, so a larger time-out is clamped to INT32_MAX.
    pending->timer->start(static_cast<int>(std::min<quint32>(ioTimeout, INT32_MAX)));
    it->second.read = std::move(pending);
    // Answers at once if output is already waiting.
    serveRead(lid);
}

void Vxi11Server::serveRead(qint32 lid) {
    auto it = m_links.find(lid);
    // Without a pending read or without output, nothing happens and the read stays parked.
    if (it == m_links.end() || !it->second.read || it->second.output.isEmpty()) return;
    DeviceLink& link = it->second;
    const std::unique_ptr<PendingRead> read = std::move(link.read);
    // A requested size of 0 is served as 1 byte. With 10 bytes of output, a request of 4 gives n 4
    // with request count; a request of 20 gives n 10 with END.
    qsizetype n = std::min<qsizetype>(link.output.size(), std::max<quint32>(read->requestSize, 1));
    qint32 reason = 0;
    if (read->termCharSet) {
        // The terminator is searched for only within the first n bytes. With output "AB\nCD", a
        // request of 10 and terminator \n, n becomes 3 with reason term char, and "CD" stays for
        // the next read.
        const qsizetype at = link.output.left(n).indexOf(read->termChar);
        if (at >= 0) {
            n = at + 1;
            reason |= vxi11::kReasonTermChar;
        }
    }
    if (n == link.output.size()) reason |= vxi11::kReasonEnd; // the reply is complete
    // Reasons combine, for example when n equals both the output size and the requested size.
    if (n == qsizetype(read->requestSize)) reason |= vxi11::kReasonRequestCount;
    const QByteArray data = link.output.left(n);
    link.output.remove(0, n);
    link.connection->reply(
        read->xid, oncrpc::kSuccess,
        oncrpc::XdrWriter().i32(vxi11::kNoError).i32(reason).opaque(data).bytes());
}

// Output for a link that has been closed is dropped.
void Vxi11Server::addOutput(qint32 lid, const QByteArray& bytes) {
    auto it = m_links.find(lid);
    if (it == m_links.end()) return;
    it->second.output += bytes;
    serveRead(lid);
}

void Vxi11Server::closeLink(qint32 lid) {
    // The erased entry takes its pending read and timer with it, unanswered.
    m_links.erase(lid);
    if (m_lockHolder == lid) m_lockHolder = 0;
}

} // namespace dovsim
