// The load's files through commands: fetch, upload, sequence commands, and the fault knobs
// that spoil them.
#include "tools/dovsim/block.h"
#include "tools/dovsim/screen.h"
#include "tools/dovsim/simulator.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace dovsim;

namespace {
// The data of the block reply to a query; fails the test when the reply is no whole block + LF.
QByteArray fetchBlock(Simulator& sim, const QByteArray& query) {
    // parseBlock's consumed counts the header and the data, so the rest of the reply must be
    // exactly the single LF.
    const QByteArray reply = sim.feed(query + "\n");
    const auto b = parseBlock(reply);
    EXPECT_TRUE(b) << query.constData();
    if (!b) return {};
    EXPECT_EQ(reply.mid(b->consumed), "\n");
    return b->data;
}
// Reads two bytes little-endian and casts them to qint16, so 0xFF 0xFF gives −1 rather than 65535.
int le16(const QByteArray& b, int at) {
    return qint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
} // namespace

TEST(DovsimFiles, FetchedImagesAreValid) {
    Simulator sim;
    const QByteArray seq = fetchBlock(sim, ":MEM:FILE:SEQ?");
    EXPECT_EQ(seq.size(), kSequenceImageSize);
    EXPECT_TRUE(checksumOk(seq));
    const QByteArray sys = fetchBlock(sim, ":SYST:SET?");
    EXPECT_EQ(sys.size(), kSystemImageSize);
    EXPECT_TRUE(checksumOk(sys));
    EXPECT_EQ(fetchBlock(sim, ":MEM:FILE:PRES?").size(), kPresetSize);
    const QByteArray raw = fetchBlock(sim, ":DISP:OUTP?");
    EXPECT_EQ(raw.size(), kRawScreenSize);
    // The raw screen data holds CR and LF bytes inside the block, so it can only be read whole by
    // the length in its header.
    EXPECT_TRUE(raw.contains('\n') && raw.contains('\r'));
    const QImage bmp = QImage::fromData(fetchBlock(sim, ":DISP:COL?"), "BMP");
    EXPECT_EQ(bmp.size(), QSize(320, 240));
}

TEST(DovsimFiles, SequenceCommandsShapeTheSequenceImage) {
    Simulator sim;
    sim.feed(":SEQ:VOLT:RANG L\n:SEQ:END:LOAD 7\n:SEQ:REP 2\n:SEQ:LOOP:STAR 1\n:SEQ:END 3\n"
             ":SEQ:EDIT:POIN 3\n:SEQuence:POINt:TIME 0.25\n:SEQ:POIN:CURR 4.5\n"
             ":SEQ:POIN:RISE 0.2\n:SEQ:POIN:FALL 0.3\n");
    ASSERT_TRUE(sim.errors().isEmpty()) << sim.errors().join(" | ").toStdString();
    EXPECT_EQ(sim.feed(":SEQ:POIN:CURR?\n:SEQ:REP?\n:SEQ:VOLT:RANG?\n"), "4.5\n2\nL\n");
    const QByteArray b = fetchBlock(sim, ":MEM:FILE:SEQ?");
    ASSERT_TRUE(checksumOk(b));
    // The sequence is set up through commands and then checked at fixed offsets: loop start 1 is
    // stored as 0 and end 3 as 2, one less than sent. Point 3's record starts at 12 + 20 × 2, and
    // its current 4.5, rise 0.2 and fall 0.3 are stored in hundredths as 450, 20 and 30.
    EXPECT_EQ(b[2902], 0);
    EXPECT_EQ(le16(b, 2904), 7);
    EXPECT_EQ(le16(b, 2894), 2);
    EXPECT_EQ(b[2892], 0);
    EXPECT_EQ(b[2896], 2);
    const int rec = 12 + 20 * 2;
    EXPECT_EQ(le16(b, rec + 2), 450);
    EXPECT_EQ(le16(b, rec + 6), 20);
    EXPECT_EQ(le16(b, rec + 8), 30);
    EXPECT_EQ(le16(b, rec + 10), 9); // 25 x 10 ms
    EXPECT_EQ(quint8(b[2412 + 8]), 25);
    EXPECT_EQ(sim.sequence().points[2].amps, 4.5);
}

// The image carries an LF at 5000 and is re-checksummed, so the upload must be read by the length
// in "#45580" (4 digits, 5580 bytes) and not ended at that LF. This holds with a blank after the
// header, without one, and in lower case.
TEST(DovsimFiles, UploadedSystemImageIsStoredInEveryForm) {
    QByteArray image = makeSystemImage(defaultSystem());
    image[5000] = '\n';
    writeChecksum(image);
    for (const QByteArray& head : {QByteArray(":SYST:SET #45580"), QByteArray(":SYST:SET#45580"),
                                   QByteArray(":syst:set #45580")}) {
        SCOPED_TRACE(head.constData());
        Simulator sim;
        EXPECT_EQ(sim.feed(head + image + "\n"), "");
        EXPECT_TRUE(sim.errors().isEmpty());
        EXPECT_EQ(fetchBlock(sim, ":SYST:SET?"), image);
    }
}

// A changed byte 3 breaks the checksum, 5000 bytes is too short, and "abc" is no preset; each is
// refused with -161 and the stored files stay as they were.
TEST(DovsimFiles, BadUploadsAreRefusedAndKeepTheStoredFile) {
    Simulator sim;
    const QByteArray before = sim.systemImage();
    QByteArray spoilt = makeSystemImage(defaultSystem());
    spoilt[3] = char(spoilt[3] + 1);
    const QByteArray shortImage = makeSystemImage(defaultSystem()).left(5000);
    sim.feed(":SYST:SET " + makeBlock(spoilt) + "\n:SYST:SET " + makeBlock(shortImage) + "\n" +
             ":MEM:FILE:PRES " + makeBlock("abc") + "\n");
    EXPECT_EQ(sim.errors(), QStringList(3, "-161,Invalid block data"));
    EXPECT_EQ(sim.systemImage(), before);
    EXPECT_EQ(sim.presetImage().size(), kPresetSize);
}

// The 892-byte preset starts with an LF and is sent without a final terminator; the command log
// shows the block by its size only.
TEST(DovsimFiles, PresetUploadWithOrWithoutBlank) {
    for (const char* head : {":MEM:FILE:PRES #3892", ":MEM:FILE:PRES#3892"}) {
        SCOPED_TRACE(head);
        Simulator sim;
        QByteArray preset(kPresetSize, 'p');
        preset[0] = '\n';
        sim.feed(QByteArray(head) + preset); // serial form: no terminator
        EXPECT_EQ(fetchBlock(sim, ":MEM:FILE:PRES?"), preset);
        EXPECT_EQ(sim.commands().first(), ":MEM:FILE:PRES <block 892 bytes>");
    }
}

// Each fault is tried alone; f = {} clears the previous knobs. spoilChecksum spoils only the sent
// copy.
TEST(DovsimFiles, FaultKnobs) {
    Simulator sim;
    Faults f;
    f.spoilChecksum = true;
    sim.setFaults(f);
    EXPECT_FALSE(checksumOk(fetchBlock(sim, ":MEM:FILE:SEQ?")));
    EXPECT_FALSE(checksumOk(fetchBlock(sim, ":SYST:SET?")));
    EXPECT_TRUE(checksumOk(sim.systemImage())); // only what is sent is spoilt

    f = {};
    f.cutBlockAfter = 10;
    sim.setFaults(f);
    // cutBlockAfter stops the reply 10 data bytes after the header and sends no LF; the next fetch
    // is whole again.
    const QByteArray cut = sim.feed(":SYST:SET?\n");
    EXPECT_EQ(cut, "#45580" + sim.systemImage().left(10));             // no more data, no LF
    EXPECT_EQ(fetchBlock(sim, ":SYST:SET?").size(), kSystemImageSize); // only the next block

    f = {};
    f.silent = true;
    sim.setFaults(f);
    // silent suppresses every reply, yet :CHAN 2 still takes effect.
    EXPECT_EQ(sim.feed(":CHAN 2\n:CHAN?\n*IDN?\n"), "");
    EXPECT_EQ(sim.currentChannel(), 2); // commands still act

    f = {};
    f.closeAfterNextCommand = true;
    sim.setFaults(f);
    Framer link;
    // closeAfterNextCommand runs only the first framed command and sends nothing; out.close asks
    // for the link to be dropped, and the knob clears itself after use.
    const Simulator::Output out = sim.receive(link, ":CHAN 1\n*IDN?\n*RDT?\n");
    EXPECT_TRUE(out.close);
    EXPECT_EQ(out.bytes, "");
    EXPECT_EQ(sim.currentChannel(), 1);
    EXPECT_FALSE(sim.faults().closeAfterNextCommand);
    EXPECT_EQ(sim.commands().last(), ":CHAN 1"); // the rest of the read is dropped with the link
}
