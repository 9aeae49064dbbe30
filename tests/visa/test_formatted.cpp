// The VISA COM classes against a socket peer and a pseudo-terminal held by the test: the
// session's interfaces, strings, IEEE blocks and the errors they throw.
#include "visa_fixture.h"

#include "visa/visacom.h"

#include <gtest/gtest.h>

#include <optional>

using namespace visatest;

namespace {

class SocketIO : public ::testing::Test {
  protected:
    void SetUp() override {
        // The alias GPIB0::5::INSTR leads to the peer; the peer accepts only after Open has
        // connected, and a failed accept ends the test.
        writeResourceFile({"GPIB0::5::INSTR " + peer.resource()});
        rm.emplace();
        io.SetIO(rm->Open("GPIB0::5::INSTR", visacom::NO_LOCK, 2000, ""));
        ASSERT_NE(peer.accept(), nullptr);
    }
    Peer peer;
    std::optional<visacom::ResourceManager> rm;
    visacom::FormattedIO488 io;
};

TEST_F(SocketIO, ANewSessionEndsReadsAtLineFeedAndHasNoSerialInterface) {
    const auto session = io.IO();
    EXPECT_EQ(session->InterfaceName(), "GPIB0");
    // The time-out is the 2000 passed to Open; 10 is the LF that ends reads.
    EXPECT_EQ(session->Timeout(), 2000);
    EXPECT_EQ(session->TerminationCharacter(), 10);
    EXPECT_TRUE(session->TerminationCharacterEnabled());
    EXPECT_TRUE(session->SendEndEnabled());
    EXPECT_EQ(visacom::serialInterface(session), nullptr);

    io.WriteString("*IDN?\n");
    EXPECT_EQ(peer.receive(2000, 6), "*IDN?\n");
    peer.send("KX,DOV7315\nSECOND\n");
    // Two replies sent together come back one per ReadString, each with its LF.
    EXPECT_EQ(io.ReadString(), "KX,DOV7315\n");
    EXPECT_EQ(io.ReadString(), "SECOND\n");
}

TEST_F(SocketIO, WritesAreHeldUntilFlushedAndBlocksEndWithLineFeed) {
    // With false the text is held in the write buffer, so the peer receives nothing until
    // FlushWrite.
    io.WriteString(":SYST:", false);
    io.WriteString("SET ", false);
    EXPECT_EQ(peer.receive(100), "");
    io.FlushWrite(false);
    EXPECT_EQ(peer.receive(2000, 10), ":SYST:SET ");

    const QByteArray data("a\nb\r\0c", 6);
    io.WriteIEEEBlock(":SYST:SET ", data);
    // "#16" is the header: '#', one length digit, length 6; then the data goes out unchanged and
    // an LF follows it.
    EXPECT_EQ(peer.receive(2000, 20), QByteArray(":SYST:SET #16a\nb\r\0c\n", 20));

    // With a 4-byte buffer, "0123456789" sends two full buffers, "01234567", and holds "89" until
    // the flush.
    io.SetBufferSize(visacom::IO_IN_AND_OUT_BUFS, 4); // a full buffer goes out without END
    io.WriteString("0123456789", false);
    EXPECT_EQ(peer.receive(2000, 8), "01234567");
    io.FlushWrite(true);
    EXPECT_EQ(peer.receive(2000, 2), "89");
}

TEST_F(SocketIO, ReadsOneBlockByItsCountAndDropsTheLineFeedAfterIt) {
    const QByteArray data("\n\r\0#9\n", 6);
    peer.send("#16" + data + "\n#210" + QByteArray(10, '\n') + "\r\nNEXT\n");
    // The block is read by its count, so the LFs inside it do not end it; what follows it up to
    // the LF is dropped, so ReadString gets "NEXT\n".
    EXPECT_EQ(io.ReadIEEEBlock(), data);
    EXPECT_EQ(io.ReadIEEEBlock(), QByteArray(10, '\n'));
    EXPECT_EQ(io.ReadString(), "NEXT\n");

    peer.send("junk#13abc\n");
    // true lets the read skip "junk" before the '#'.
    EXPECT_EQ(io.ReadIEEEBlock(true), "abc");
    peer.send("#10\n"); // an empty block
    EXPECT_EQ(io.ReadIEEEBlock(), "");
}

TEST_F(SocketIO, MalformedAndCutBlocksFailAndLeaveTheNextReplyItsOwn) {
    // A short time-out keeps the two time-out cases quick.
    io.IO()->SetTimeout(200);
    struct Case {
        QByteArray reply;
        ViStatus status;
    };
    const Case cases[] = {
        {"1.5\n", VI_ERROR_INV_FMT},             // no block at all
        {"#0abc\n", VI_ERROR_INV_FMT},           // indefinite length
        {"#2x5abcde\n", VI_ERROR_INV_FMT},       // count is not a number
        {"#:1234567890abc\n", VI_ERROR_INV_FMT}, // ten count digits
        {"#9999999999ab\n", VI_ERROR_ALLOC},     // above the block maximum
        {"#3100abcde\n", VI_ERROR_TMO},          // cut: 6 of 100 bytes arrive
        {"", VI_ERROR_TMO},                      // silence
    };
    for (const Case& c : cases) {
        peer.send(c.reply);
        // After each failure the rest of the bad reply must be gone, so the following "NEXT\n" is
        // read on its own.
        EXPECT_EQ(statusOf([&] { io.ReadIEEEBlock(); }), c.status) << c.reply.constData();
        peer.send("NEXT\n");
        EXPECT_EQ(io.ReadString(), "NEXT\n") << c.reply.constData();
    }
    peer.send("#14wxyz\n");
    EXPECT_EQ(io.ReadIEEEBlock(), "wxyz");
}

TEST(BlockHeader, ParsesDefiniteLengthHeadersOnly) {
    using R = visacom::BlockHeader::Result;
    struct Case {
        QByteArray bytes;
        R result;
        qsizetype size;
        qint64 count;
    };
    const Case cases[] = {
        {"", R::Incomplete, 1, 0},           {"#", R::Incomplete, 2, 0},
        {"#4", R::Incomplete, 6, 0},         {"#455", R::Incomplete, 6, 0},
        {"#45580", R::Complete, 6, 5580},    {"#10", R::Complete, 3, 0},
        {"#9000000001", R::Complete, 11, 1}, {"x#15", R::Malformed, 1, 0},
        {"#0", R::Malformed, 1, 0},          {"#A", R::Malformed, 1, 0},
        {"#3A", R::Malformed, 1, 0},         {"#9999999999", R::TooLarge, 11, 999999999},
    };
    for (const Case& c : cases) {
        const visacom::BlockHeader h =
            visacom::parseBlockHeader(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(h.result, c.result) << c.bytes.constData();
        // A malformed header only has to carry an error text; its size and count are not checked.
        if (h.result == R::Malformed) {
            EXPECT_FALSE(h.error.isEmpty());
            continue;
        }
        EXPECT_EQ(h.size, c.size) << c.bytes.constData();
        if (h.result != R::Incomplete) {
            EXPECT_EQ(h.count, c.count) << c.bytes.constData();
        }
    }
}

TEST_F(SocketIO, FailuresThrowErrorsWithStatusAndText) {
    io.IO()->SetTimeout(100);
    peer.send("no end");
    try {
        io.ReadString();
        FAIL() << "no time-out";
    } catch (const visacom::Error& e) {
        EXPECT_EQ(e.status(), VI_ERROR_TMO);
        EXPECT_TRUE(e.description().contains("Timeout expired")) << e.what();
        // The description holds the VISA text and the alias of the session that failed.
        EXPECT_TRUE(e.description().contains("GPIB0::5::INSTR")) << e.what();
    }
    EXPECT_EQ(statusOf([&] { io.IO()->SetTimeout(-1); }), VI_ERROR_NSUP_ATTR_STATE);
    EXPECT_EQ(statusOf([&] { io.SetBufferSize(8, 100); }), VI_ERROR_INV_MASK);
    EXPECT_EQ(statusOf([&] { rm->Open("GPIB0::9::INSTR"); }), VI_ERROR_RSRC_NFOUND);
    // locked keeps the exclusive lock held, so the plain Open after it fails with
    // VI_ERROR_RSRC_LOCKED.
    const auto locked = rm->Open("GPIB0::5::INSTR", visacom::EXCLUSIVE_LOCK, 1);
    EXPECT_EQ(statusOf([&] { rm->Open("GPIB0::5::INSTR"); }), VI_ERROR_RSRC_LOCKED);

    io.IO()->Close();
    // Once closed, the session refuses every call with VI_ERROR_INV_OBJECT, as does a
    // FormattedIO488 that never had a session.
    EXPECT_EQ(statusOf([&] { io.WriteString("*IDN?\n"); }), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(statusOf([&] { io.IO()->Timeout(); }), VI_ERROR_INV_OBJECT);
    visacom::FormattedIO488 unset;
    EXPECT_EQ(statusOf([&] { unset.ReadString(); }), VI_ERROR_INV_OBJECT);
}

class SerialIO : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        // COM port 3 is linked to the pseudo-terminal, and the alias reaches it as ASRL3; a short
        // time-out keeps the time-out checks quick.
        linkComPort(3, pty.slavePath());
        writeResourceFile({"DOV0::1::INSTR ASRL3::INSTR"});
        rm.emplace();
        io.SetIO(rm->Open("DOV0::1::INSTR"));
        serial = visacom::serialInterface(io.IO());
        ASSERT_NE(serial, nullptr);
        io.IO()->SetTimeout(200);
    }
    Pty pty;
    std::optional<visacom::ResourceManager> rm;
    visacom::FormattedIO488 io;
    std::shared_ptr<visacom::SerialSession> serial;
};

TEST_F(SerialIO, TheEndModesAndTheTerminationSwitchDecideHowReadsEnd) {
    // A new serial session ends reads at the termination character, adds nothing after writes, and
    // runs at 9600 baud.
    EXPECT_EQ(serial->EndIn(), visacom::ASRL_END_TERMCHAR);
    EXPECT_EQ(serial->EndOut(), visacom::ASRL_END_NONE);
    EXPECT_EQ(serial->BaudRate(), 9600);

    io.IO()->SetTerminationCharacterEnabled(false);
    pty.write("1.5\n");
    EXPECT_EQ(io.ReadString(), "1.5\n"); // the end-in mode alone ends the read

    serial->SetEndIn(visacom::ASRL_END_NONE);
    pty.write("2.5\n");
    // With the termination switch and the end-in mode both off, the LF no longer ends the read.
    EXPECT_EQ(statusOf([&] { io.ReadString(); }), VI_ERROR_TMO); // only a count could end it

    serial->SetEndIn(visacom::ASRL_END_TERMCHAR);
    pty.write("3.5\n");
    EXPECT_EQ(io.ReadString(), "3.5\n");
}

TEST_F(SerialIO, BlocksEndAsTheEndOutModeSays) {
    io.WriteIEEEBlock(":MEM:FILE:PRES ", "ab");
    // End-out none sends the block with no LF after it; the termination-character mode adds one.
    EXPECT_EQ(pty.read(300), ":MEM:FILE:PRES #12ab");
    serial->SetEndOut(visacom::ASRL_END_TERMCHAR);
    io.WriteIEEEBlock(":MEM:FILE:PRES ", "cd");
    EXPECT_EQ(pty.read(300), ":MEM:FILE:PRES #12cd\n");

    io.IO()->SetTerminationCharacterEnabled(false);
    serial->SetEndIn(visacom::ASRL_END_NONE);
    pty.write("#14\n\n\r\n\n*");
    // With both read ends off, the block is taken by its count of 4, so "\n\n\r\n" comes back
    // whole and "\n*" stays unread.
    EXPECT_EQ(io.ReadIEEEBlock(), "\n\n\r\n");
}

} // namespace
