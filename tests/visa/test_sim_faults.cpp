// The formatted I/O against a simulated load that misbehaves on purpose, over its socket and
// over its pseudo-terminal: malformed and cut blocks, a text reply that never ends, a reply
// beyond the text cap and bytes after a block. Each read ends within its time-out (plus a
// margin for a busy machine), and the next query gets its own reply.
#include "sim_fixture.h"

#include <QElapsedTimer>
#include <QThread>

#include <functional>

using namespace visatest;

namespace {

constexpr int kMarginMs = 1500;

class SimFaults : public Sim, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        Sim::SetUp();
        open(GetParam());
        io.IO()->SetTimeout(300);
        channels = query(":CHAN?");
        ASSERT_FALSE(channels.isEmpty());
    }

    QString query(const QString& text) {
        io.WriteString(text + "\n");
        return io.ReadString();
    }

    void setStreamFaults(const dovsim::StreamFaults& stream) {
        dovsim::Faults faults;
        faults.stream = stream;
        sim.setFaults(faults);
    }

    // Runs f: it must fail with status before the session's time-out (plus the margin).
    void expectFailureInTime(ViStatus status, const std::function<void()>& f) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(statusOf(f), status);
        EXPECT_LT(clock.elapsed(), io.IO()->Timeout() + kMarginMs);
    }

    // The link is in step: each query gets its own reply.
    void expectInStep() {
        EXPECT_EQ(query(":CHAN?"), channels);
        EXPECT_EQ(query("*IDN?"), kIdn + "\n");
    }

    QString channels;
};

INSTANTIATE_TEST_SUITE_P(Links, SimFaults, ::testing::Values("GPIB0::5::INSTR", "DOV0::1::INSTR"));

TEST_P(SimFaults, MalformedAndCutBlocksFailAndTheNextQueriesGetTheirOwnReplies) {
    const QByteArray rest = QByteArray(50, 'x') + "\n";
    struct Case {
        QByteArray reply; // empty: the block is cut after 100 data bytes
        ViStatus status;
    };
    const Case cases[] = {
        {"#0" + rest, VI_ERROR_INV_FMT},                       // indefinite length
        {"#3ABC" + rest, VI_ERROR_INV_FMT},                    // the count is no number
        {"#:1234567890" + rest, VI_ERROR_INV_FMT},             // ten count digits
        {"#91234567890" + rest, VI_ERROR_ALLOC},               // more than any file of the load
        {"#44380" + QByteArray(60, 'y') + "\n", VI_ERROR_TMO}, // short data, then the LF
        {{}, VI_ERROR_TMO},                                    // short data, nothing more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.left(14).constData());
        dovsim::Faults faults;
        faults.stream.nextBlockAs = c.reply;
        if (c.reply.isEmpty()) faults.cutBlockAfter = 100;
        sim.setFaults(faults);
        expectFailureInTime(c.status, [&] { fetch(":MEM:FILE:SEQ?"); });
        expectInStep();
    }
    EXPECT_EQ(fetch(":MEM:FILE:SEQ?").size(), 4380);
}

TEST_P(SimFaults, AnEndlessTextReplyEndsAtTheTextCap) {
    io.IO()->SetTimeout(1000);
    // 256 KiB every 10 ms and never a line feed: the cap comes long before the time-out.
    setStreamFaults({.babble = {.bytes = 256 * 1024, .everyMs = 10, .forMs = 300}});
    expectFailureInTime(VI_ERROR_ALLOC, [&] { query("*IDN?"); });
    expectInStep();
}

TEST_P(SimFaults, AReplyBeyondTheTextCapFailsAndTheNextIsItsOwn) {
    io.IO()->SetTimeout(5000);
    setStreamFaults({.padNextReply = 2 * visacom::kMaxTextBytes});
    expectFailureInTime(VI_ERROR_ALLOC, [&] { query(":CHAN?"); });
    expectInStep();
}

TEST_P(SimFaults, BytesThatKeepComingEndTheReadAtTheTimeOut) {
    // A few bytes every 20 ms, for longer than the time-out: after a block the block is
    // still read whole; a text reply that never ends fails. Once the load is quiet again,
    // the next query gets its own reply.
    constexpr int kBabbleMs = 1000;
    const dovsim::StreamFaults babble{.babble = {.bytes = 16, .everyMs = 20, .forMs = kBabbleMs}};
    for (const bool block : {true, false}) {
        SCOPED_TRACE(block ? "after a block" : "a text reply");
        setStreamFaults(babble);
        QElapsedTimer clock;
        clock.start();
        if (block) {
            EXPECT_EQ(fetch(":MEM:FILE:SEQ?").size(), 4380);
            EXPECT_LT(clock.elapsed(), io.IO()->Timeout() + kMarginMs);
        } else {
            expectFailureInTime(VI_ERROR_TMO, [&] { query("*IDN?"); });
        }
        QThread::msleep(std::max<qint64>(0, kBabbleMs + 200 - clock.elapsed()));
        expectInStep();
    }
}

} // namespace
