// The byte stream: terminators, commands merged in one read or split over many, blocks read by
// their count, and the command log.
#include "tools/dovsim/block.h"
#include "tools/dovsim/framer.h"
#include "tools/dovsim/images.h"
#include "tools/dovsim/simulator.h"

#include <gtest/gtest.h>

using namespace dovsim;

// Checks how the simulator cuts a byte stream into commands. Each of LF, CR and CR LF ends one
// command. Commands fed in pieces give the same replies and log as one feed. A block announced by
// a '#' header is read by its byte count, so terminator bytes inside it stay data and the command
// can end at its last byte. Bad headers leave the line as plain text, and an overlong line is
// dropped with an error.
TEST(DovsimFraming, TerminatorsEndOneCommandEach) {
    // Each case has the raw input, the expected command log in order and all replies joined; only
    // queries add a reply line, and terminators with nothing between them log no command.
    const struct {
        const char* input;
        QStringList log;
        const char* replies;
    } cases[] = {
        {"*IDN?\n", {"*IDN?"}, "KX,DOV7315,SN000001,1.02.5\n"},
        {"*IDN?\r", {"*IDN?"}, "KX,DOV7315,SN000001,1.02.5\n"},
        {"*IDN?\r\n", {"*IDN?"}, "KX,DOV7315,SN000001,1.02.5\n"},
        {"\r\n\n\r", {}, ""},
        {":CHAN 2\r\n:CHAN?\r:LOAD 1\n:LOAD?\r\n",
         {":CHAN 2", ":CHAN?", ":LOAD 1", ":LOAD?"},
         "2\n1\n"},
        {":CHAN? LIST\r", {":CHAN? LIST"}, "1,1,1,1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // A fresh simulator per case, so the channel and load set in one case cannot leak into the
        // next.
        Simulator sim;
        EXPECT_EQ(sim.feed(c.input), QByteArray(c.replies));
        EXPECT_EQ(sim.commands(), c.log);
        EXPECT_TRUE(sim.errors().isEmpty());
    }
}

TEST(DovsimFraming, SplitReadsGiveTheSameRepliesAsOneRead) {
    QByteArray image = makeSystemImage(defaultSystem());
    // The checksum is rewritten after the edits so the changed image is still accepted, which the
    // later systemImage check relies on.
    image[100] = '\n'; // terminators inside the block data must not end the command
    image[101] = '\r';
    image[102] = '#';
    writeChecksum(image);
    // "#45580" is '#', a digit count of 4, then 5580, the byte count of the system image that
    // follows.
    const QByteArray input = "*IDN?\r\n:SYST:SET #45580" + image + "\n:SYST:SET?\n:CHAN?\r";

    Simulator whole;
    // The reference replies from feeding the whole input at once.
    const QByteArray expected = whole.feed(input);
    ASSERT_EQ(whole.systemImage(), image);
    // A chunk of 1 splits every header and every CR LF pair across feed calls; 1000 cuts inside
    // the block data.
    for (int chunk : {1, 2, 7, 64, 1000}) {
        SCOPED_TRACE(chunk);
        Simulator sim;
        QByteArray replies;
        for (int i = 0; i < input.size(); i += chunk)
            replies += sim.feed(input.mid(i, chunk));
        EXPECT_EQ(replies, expected);
        // A block command is logged with its byte count in place of its data.
        EXPECT_EQ(sim.commands(),
                  (QStringList{"*IDN?", ":SYST:SET <block 5580 bytes>", ":SYST:SET?", ":CHAN?"}));
    }
}

TEST(DovsimFraming, BlockCommandEndsWithItsLastByte) {
    // The serial preset form sends no terminator after the data: the next command follows.
    Simulator sim;
    // A preset made only of CR bytes would fall apart into empty lines if the framer looked for
    // terminators inside it; the expected log shows it must be 892 bytes, as "#3892" announces.
    const QByteArray preset(kPresetSize, '\r');
    EXPECT_EQ(sim.feed(":MEM:FILE:PRES#3892" + preset + "*IDN?\n"), "KX,DOV7315,SN000001,1.02.5\n");
    EXPECT_EQ(sim.presetImage(), preset);
    EXPECT_EQ(sim.commands(), (QStringList{":MEM:FILE:PRES <block 892 bytes>", "*IDN?"}));
}

TEST(DovsimFraming, MalformedBlockHeadersStayText) {
    Framer f;
    // "#x" has no digit count, "#3 12" has a non-digit where the count should be, and "#12ab" has
    // no command text before the '#'.
    const QList<Command> cmds = f.push(":FOO #x\n:BAR #3 12\n#12ab\n");
    ASSERT_EQ(cmds.size(), 3);
    EXPECT_EQ(cmds[0].text, ":FOO #x");
    EXPECT_EQ(cmds[1].text, ":BAR #3 12");
    EXPECT_EQ(cmds[2].text, "#12ab"); // a line that starts with "#" has no header: no block
    for (const Command& c : cmds)
        EXPECT_FALSE(c.hasBlock);
}

TEST(DovsimFraming, OverlongLineIsDroppedWithAnError) {
    Simulator sim;
    // The framer picks up again at the next terminator, so the *RDT? after the dropped line is
    // still answered.
    EXPECT_EQ(sim.feed(QByteArray(Framer::kMaxLine + 10, 'A') + "\n*RDT?\n"),
              "7363,7363,7341,7341,0,0,0,0\n");
    // The whole overlong line gives exactly one error.
    EXPECT_EQ(sim.errors(), QStringList{"-223,Too much data"});
}

TEST(DovsimFraming, ParseBlockReadsByCount) {
    // The size is given because the third byte is NUL.
    const QByteArray data("\n\r\0#9", 5);
    const QByteArray wire = makeBlock(data) + "\n";
    EXPECT_EQ(wire.left(3), "#15");
    const auto b = parseBlock(wire);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->data, data);
    // 3 header bytes plus 5 data bytes make 8; the trailing LF is not consumed.
    EXPECT_EQ(b->consumed, 8);
    // Six bytes hold the header and only 3 of the 5 announced data bytes.
    EXPECT_FALSE(parseBlock(wire.left(6))); // fewer bytes than announced
    EXPECT_FALSE(parseBlock("#0"));
    // "#0" announces no count digits, and "12" has no '#'.
    EXPECT_FALSE(parseBlock("12"));
}
