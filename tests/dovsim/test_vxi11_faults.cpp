// The VXI-11 server's and portmapper's fault knobs, seen from the wire: plain ONC RPC calls
// from a socket on the test's thread, every read bounded in time and size.
#include "tools/dovsim/harness.h"
#include "visa/oncrpc.h"
#include "visa/vxi11_proto.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

using namespace dovsim;

namespace {

// Sets VXI-11 fault knobs on a Harness and checks their effect on raw ONC RPC traffic. RpcClient
// frames calls over one TCP socket, numbering xids upward from 0x1001, and rebuilds reply records
// with a RecordAssembler; results accepts only a successful reply to the given xid. The helpers
// build GETPORT, create_link, device_write and device_read calls and decode the replies into Link,
// Written and Read, whose error starts at -1 so a missing reply never passes for success. A test
// reaches the core program by asking the portmapper for its port, and setFaults({}) then shows the
// same connection still works. kFloodSample caps how much of a flood is read.
constexpr qint64 kFloodSample = 1024 * 1024; // read this much of a flood, then close
// The device_read reply, including its LF.
const QByteArray kIdn = "KX,DOV7315,SN000001,1.02.5\n";

// Up to max bytes, or what came before the time ran out.
QByteArray readAtMost(QTcpSocket& s, qint64 max, int timeoutMs = 5000) {
    QByteArray data;
    QElapsedTimer t;
    t.start();
    while (data.size() < max && t.elapsed() < timeoutMs) {
        // Waits only when nothing is buffered, and only for the time left, at least 1 ms.
        if (s.bytesAvailable() == 0 &&
            !s.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
            break;
        // Never asks for more than is still missing, so the result never exceeds max.
        data += s.read(max - data.size());
    }
    return data;
}

struct RpcClient {
    QTcpSocket socket;
    oncrpc::RecordAssembler records;
    // send increments first, so the first xid is 0x1001.
    quint32 lastXid = 0x1000;

    explicit RpcClient(quint16 port) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        EXPECT_TRUE(socket.waitForConnected(5000));
    }
    quint32 send(quint32 program, quint32 version, quint32 procedure, const QByteArray& args) {
        const quint32 xid = ++lastXid;
        socket.write(
            oncrpc::frameRecord(oncrpc::callMessage(xid, program, version, procedure, args)));
        socket.waitForBytesWritten(5000);
        return xid;
    }
    // The next whole record; empty when none comes in time.
    QByteArray record(int timeoutMs = 5000) {
        QElapsedTimer t;
        t.start();
        QByteArray r;
        for (;;) {
            // Takes a record first, because an earlier read may already hold a whole one.
            const auto result = records.take(&r);
            if (result == oncrpc::RecordAssembler::kRecord) return r;
            // A record too large for the assembler, or a timeout, gives an empty result.
            if (result == oncrpc::RecordAssembler::kTooLarge || t.elapsed() >= timeoutMs) return {};
            if (socket.bytesAvailable() == 0 &&
                !socket.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - t.elapsed()))))
                return {};
            records.append(socket.read(64 * 1024));
        }
    }
    // The results of an accepted, successful reply to xid; nullopt (and a failure) otherwise.
    std::optional<QByteArray> results(quint32 xid) {
        // An empty record from a timeout fails parseReply, so the failure is recorded here too.
        const QByteArray r = record();
        quint32 replyXid = 0, stat = 0;
        qsizetype pos = 0;
        if (!oncrpc::parseReply(r, &replyXid, &stat, &pos) || replyXid != xid ||
            stat != oncrpc::kSuccess) {
            ADD_FAILURE() << "no successful reply to " << xid << ": " << r.toHex().constData();
            return std::nullopt;
        }
        // pos is where the procedure's results begin, after the reply header.
        return r.mid(pos);
    }
};

QByteArray getPortArgs() {
    // GETPORT arguments: the core program, its version, TCP as the protocol, and 0 in the port
    // field.
    return oncrpc::XdrWriter()
        .u32(vxi11::kCoreProgram)
        .u32(vxi11::kCoreVersion)
        .u32(oncrpc::kIpProtoTcp)
        .u32(0)
        .bytes();
}

quint32 sendGetPort(RpcClient& c) {
    return c.send(oncrpc::kPortmapProgram, oncrpc::kPortmapVersion, oncrpc::kPortmapGetPort,
                  getPortArgs());
}

quint16 corePort(RpcClient& portmapper) {
    const auto r = portmapper.results(sendGetPort(portmapper));
    if (!r) return 0;
    oncrpc::XdrReader x(*r);
    // The port comes as a u32 and is cut to 16 bits.
    return quint16(x.u32());
}

quint32 core(RpcClient& c, quint32 procedure, const QByteArray& args) {
    return c.send(vxi11::kCoreProgram, vxi11::kCoreVersion, procedure, args);
}

quint32 sendCreateLink(RpcClient& c) {
    // create_link arguments: client id 1, no device lock, lock timeout 0, device name "inst0".
    return core(c, vxi11::kCreateLink,
                oncrpc::XdrWriter().i32(1).boolean(false).u32(0).opaque("inst0").bytes());
}

struct Link {
    qint32 error = -1;
    qint32 lid = 0;
    quint32 maxRecvSize = 0;
};

Link createLink(RpcClient& c) {
    Link l;
    if (const auto r = c.results(sendCreateLink(c))) {
        oncrpc::XdrReader x(*r);
        l.error = x.i32();
        l.lid = x.i32();
        // The abort port is read and skipped.
        x.u32(); // abort port
        // The largest write the server takes in one call.
        l.maxRecvSize = x.u32();
        EXPECT_TRUE(x.ok());
    }
    return l;
}

quint32 sendRead(RpcClient& c, qint32 lid) {
    // read arguments: link id, up to 1024 bytes, 2000 ms I/O timeout, lock timeout 0, no flags,
    // termination character 0.
    return core(c, vxi11::kDeviceRead,
                oncrpc::XdrWriter().i32(lid).u32(1024).u32(2000).u32(0).u32(0).i32(0).bytes());
}

struct Written {
    qint32 error = -1;
    quint32 size = 0;
    bool operator==(const Written&) const = default;
};

Written deviceWrite(RpcClient& c, qint32 lid, const QByteArray& data, bool end = true) {
    Written w;
    // write arguments: link id, 2000 ms I/O timeout, lock timeout 0, END flag only when end is
    // set, then the data.
    const quint32 xid = core(c, vxi11::kDeviceWrite,
                             oncrpc::XdrWriter()
                                 .i32(lid)
                                 .u32(2000)
                                 .u32(0)
                                 .u32(end ? vxi11::kFlagEnd : 0)
                                 .opaque(data)
                                 .bytes());
    if (const auto r = c.results(xid)) {
        oncrpc::XdrReader x(*r);
        w.error = x.i32();
        // size counts the bytes the server took, which can be fewer than were sent.
        w.size = x.u32();
    }
    return w;
}

struct Read {
    qint32 error = -1;
    qint32 reason = 0;
    QByteArray data;
};

Read deviceRead(RpcClient& c, qint32 lid) {
    Read rd;
    if (const auto r = c.results(sendRead(c, lid))) {
        oncrpc::XdrReader x(*r);
        rd.error = x.i32();
        rd.reason = x.i32();
        // Data longer than 1024 bytes is not accepted.
        rd.data = x.opaque(1024);
        EXPECT_TRUE(x.ok());
    }
    return rd;
}

struct FloodCase {
    const char* name;
    Vxi11Faults::Flood flood;
    Vxi11Faults::FloodAt at;
};

} // namespace

// The flooded call gets no reply: only the flood, well past what the server may hold buffered,
// while the calls before it on the same links are answered as usual.
TEST(DovsimVxi11Faults, FloodReplacesTheReply) {
    using F = Vxi11Faults::Flood;
    using At = Vxi11Faults::FloodAt;
    // Each flood kind at each of the three calls.
    const FloodCase cases[] = {
        {"empty fragments for GETPORT", F::EmptyFragments, At::GetPort},
        {"empty fragments for create_link", F::EmptyFragments, At::CreateLink},
        {"empty fragments for device_read", F::EmptyFragments, At::DeviceRead},
        {"stale replies for GETPORT", F::StaleReplies, At::GetPort},
        {"stale replies for create_link", F::StaleReplies, At::CreateLink},
        {"stale replies for device_read", F::StaleReplies, At::DeviceRead},
    };
    for (const FloodCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        Harness sim;
        const quint16 portmapPort = sim.startVxi11(0);
        ASSERT_NE(portmapPort, 0);
        Faults f;
        f.vxi11.flood = fc.flood;
        f.vxi11.floodAt = fc.at;
        sim.setFaults(f);

        RpcClient portmapper(portmapPort);
        std::optional<RpcClient> coreLink;
        RpcClient* flooded = &portmapper;
        quint32 xid = 0;
        // A GETPORT flood hits the portmapper connection itself; the other two need the core port
        // first, so the portmapper must answer normally.
        if (fc.at == At::GetPort) {
            xid = sendGetPort(portmapper);
        } else {
            const quint16 port = corePort(portmapper);
            ASSERT_NE(port, 0);
            coreLink.emplace(port);
            flooded = &*coreLink;
            if (fc.at == At::CreateLink) {
                xid = sendCreateLink(*coreLink);
            } else {
                // The link must be created normally before the flooded read.
                const Link link = createLink(*coreLink);
                ASSERT_EQ(link.error, vxi11::kNoError);
                xid = sendRead(*coreLink, link.lid);
            }
        }

        const QByteArray bytes = readAtMost(flooded->socket, kFloodSample, 10000);
        // A full sample came, far more than one reply could fill.
        ASSERT_EQ(bytes.size(), kFloodSample);
        if (fc.flood == F::EmptyFragments) {
            // An all-zero record mark means a non-last fragment of length 0, so the record never
            // completes.
            EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char b) { return b == 0; }));
            continue;
        }
        oncrpc::RecordAssembler records;
        records.append(bytes);
        QByteArray r;
        std::set<quint32> xids;
        int count = 0;
        // The last record in the sample may be cut off; take stops there.
        while (records.take(&r) == oncrpc::RecordAssembler::kRecord) {
            quint32 replyXid = 0, stat = 0;
            qsizetype pos = 0;
            ASSERT_TRUE(oncrpc::parseReply(r, &replyXid, &stat, &pos)) << count;
            EXPECT_EQ(stat, oncrpc::kSuccess);
            EXPECT_GT(r.size(), pos); // carries results
            EXPECT_NE(replyXid, xid);
            xids.insert(replyXid);
            ++count;
        }
        // More than 1000 whole replies, none for the pending xid and no xid twice.
        EXPECT_GT(count, 1000);
        EXPECT_EQ(int(xids.size()), count); // no xid repeats
    }
}

// A flood ends by itself at floodForMs, between two fragments; once the faults are cleared the
// same connection is answered as usual.
TEST(DovsimVxi11Faults, FloodStopsByItself) {
    Harness sim;
    Faults f;
    f.vxi11.flood = Vxi11Faults::Flood::EmptyFragments;
    f.vxi11.floodAt = Vxi11Faults::FloodAt::GetPort;
    f.vxi11.floodForMs = 300;
    sim.setFaults(f);
    RpcClient c(sim.startVxi11(0));
    sendGetPort(c);

    qint64 total = 0;
    bool zeros = true, quiet = false;
    QElapsedTimer t;
    t.start();
    // Reads until 1 s of silence or 10 s in all.
    while (t.elapsed() < 10000) {
        if (c.socket.bytesAvailable() == 0 && !c.socket.waitForReadyRead(1000)) {
            quiet = true;
            break;
        }
        const QByteArray chunk = c.socket.read(64 * 1024);
        zeros = zeros && std::all_of(chunk.begin(), chunk.end(), [](char b) { return b == 0; });
        total += chunk.size();
    }
    EXPECT_TRUE(quiet) << total << " bytes in 10 s and still coming";
    EXPECT_TRUE(zeros);
    EXPECT_GT(total, 0);
    // A whole number of 4-byte fragment headers, so the flood stopped between two fragments, never
    // inside one.
    EXPECT_EQ(total % 4, 0);

    sim.setFaults({});
    // With the faults cleared, a GETPORT on the same connection is answered.
    EXPECT_NE(corePort(c), 0);
}

TEST(DovsimVxi11Faults, PortmapperAnswersWithoutAPort) {
    struct Case {
        const char* name;
        bool denied;
        QByteArray expected; // after the xid
    };
    const Case cases[] = {
        // REPLY, MSG_DENIED, AUTH_ERROR, AUTH_BADCRED
        {"denied", true, oncrpc::XdrWriter().u32(1).u32(1).u32(1).u32(1).bytes()},
        {"garbage", false, "GARBAGE!"},
    };
    Harness sim;
    const quint16 port = sim.startVxi11(0);
    for (const Case& pc : cases) {
        SCOPED_TRACE(pc.name);
        Faults f;
        (pc.denied ? f.vxi11.portmapDenied : f.vxi11.portmapGarbage) = true;
        sim.setFaults(f);
        RpcClient c(port);
        const quint32 xid = sendGetPort(c);
        const QByteArray r = c.record();
        // The xid followed by the expected bytes, with no port.
        ASSERT_EQ(r.size(), 4 + pc.expected.size());
        quint32 replyXid = 0, stat = 0;
        qsizetype pos = 0;
        // Neither reply parses as an accepted reply.
        EXPECT_FALSE(oncrpc::parseReply(r, &replyXid, &stat, &pos));
        if (pc.denied) {
            EXPECT_EQ(oncrpc::XdrReader(r).u32(), xid);
            EXPECT_EQ(r.mid(4), pc.expected);
        }

        sim.setFaults({});
        EXPECT_NE(corePort(c), 0); // the connection stays usable
    }
}

// maxRecvSize is announced and enforced; acceptAtMost makes the client send the rest, and END
// counts only with the last byte taken; emptyEndReads leaves the load's reply waiting.
TEST(DovsimVxi11Faults, ShortWritesAndEmptyReads) {
    Harness sim;
    Faults f;
    // create_link announces 16 as the largest write, and each write call takes at most 4 bytes.
    f.vxi11.maxRecvSize = 16;
    f.vxi11.acceptAtMost = 4;
    sim.setFaults(f);
    RpcClient portmapper(sim.startVxi11(0));
    RpcClient c(corePort(portmapper));
    const Link link = createLink(c);
    ASSERT_EQ(link.error, vxi11::kNoError);
    EXPECT_EQ(link.maxRecvSize, 16u);

    // 17 bytes exceed the limit of 16, so the call fails and takes nothing.
    EXPECT_EQ(deviceWrite(c, link.lid, QByteArray(17, 'x')), (Written{vxi11::kParameterError, 0}));
    // Only 4 of the 5 bytes are taken, so the END flag does not apply and "*IDN" stays pending.
    EXPECT_EQ(deviceWrite(c, link.lid, "*IDN?"), (Written{vxi11::kNoError, 4}));
    EXPECT_TRUE(sim.commands().isEmpty()); // END did not end "*IDN"
    // The client sends the remaining "?" with END; now the last byte is taken and the command ends
    // without an LF.
    EXPECT_EQ(deviceWrite(c, link.lid, "?"), (Written{vxi11::kNoError, 1}));
    EXPECT_EQ(sim.commands(), QStringList{"*IDN?"});
    Read rd = deviceRead(c, link.lid);
    EXPECT_EQ(rd.error, vxi11::kNoError);
    EXPECT_EQ(rd.data, kIdn);

    f = {};
    // Reads then report END with no data while the load's reply waits.
    f.vxi11.emptyEndReads = true;
    sim.setFaults(f);
    EXPECT_EQ(deviceWrite(c, link.lid, "*IDN?\n"), (Written{vxi11::kNoError, 6}));
    rd = deviceRead(c, link.lid);
    EXPECT_EQ(rd.error, vxi11::kNoError);
    EXPECT_EQ(rd.reason, vxi11::kReasonEnd);
    EXPECT_EQ(rd.data, "");

    sim.setFaults({});
    // Once the faults are cleared, the reply that waited comes on the next read.
    EXPECT_EQ(deviceRead(c, link.lid).data, kIdn);
    const Link normal = createLink(c);
    // Without the knob, create_link announces 64 KiB.
    EXPECT_EQ(normal.maxRecvSize, 64u * 1024);
}

TEST(DovsimVxi11Faults, SlowReplies) {
    struct Case {
        const char* name;
        int writeDelayMs;
        int replyDelayUs;
    };
    // Two knobs that each delay the write reply by 400 ms.
    const Case cases[] = {{"writeDelayMs", 400, 0}, {"replyDelayUs", 0, 400000}};
    Harness sim;
    RpcClient portmapper(sim.startVxi11(0));
    RpcClient c(corePort(portmapper));
    const Link link = createLink(c);
    for (const Case& sc : cases) {
        SCOPED_TRACE(sc.name);
        Faults f;
        f.vxi11.writeDelayMs = sc.writeDelayMs;
        f.replyDelayUs = sc.replyDelayUs;
        sim.setFaults(f);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(deviceWrite(c, link.lid, "*IDN?\n"), (Written{vxi11::kNoError, 6}));
        EXPECT_GE(t.elapsed(), 350);
        sim.setFaults({});
        // The delay leaves the reply intact; it is read after the faults are cleared.
        EXPECT_EQ(deviceRead(c, link.lid).data, kIdn);
    }
}
