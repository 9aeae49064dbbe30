// The system-settings image and the step record without a window: checksum, the program
// blocks and chain bytes (checked against the simulated load's own image builder), the
// editor's conversions both ways, the record split and reading image files.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "programs/program_image.h"
#include "test_env.h"
#include "tools/dovsim/images.h"

namespace {

using namespace kxapp;

// A system image whose twelve programs use every field with distinct values (negative
// words too), chained 4 -> 9 -> 12 -> end, starting at program 4.
dovsim::SystemSpec richSpec() {
    // Memory runs 1 to 120 through (p * 10 + s) % 120 + 1; program 12 step 10 (p = 11, s = 9)
    // gives 119 % 120 + 1 = 120. The -(p + s) field is 0 only at p = s = 0 and negative everywhere
    // else.
    dovsim::SystemSpec spec;
    for (int p = 0; p < 12; ++p)
        for (int s = 0; s < 10; ++s)
            spec.programs[p][s] = dovsim::ProgramStep{quint8(1 + (p * 10 + s) % 120),
                                                      qint16(p * 100 + s),
                                                      qint16((p * 17 + s) & 0xFF),
                                                      qint16(-(p + s)),
                                                      qint16(599 - s),
                                                      qint16(32767 - p),
                                                      quint8(s % 3)};
    // The start is the zero-based index of program 4, while each link names the next program by
    // its number: index 3 holds 9, index 8 holds 12, and 0 ends the chain.
    spec.chainStart = 3;
    spec.chain = {0, 0, 0, 9, 0, 0, 0, 0, 12, 0, 0, 0};
    // The write test copies the default's value over this one, because writing steps and chain
    // leaves byte 5556 as it was.
    spec.byte5556 = 0xC3;
    return spec;
}

// The spec counts memories from 1, the image byte from 0, so memory 120 becomes byte 119.
ProgramStepBytes bytesOf(const dovsim::ProgramStep& st) {
    ProgramStepBytes b;
    b.memory = quint8(st.memory - 1);
    b.runMode = st.runMode;
    b.pfTime = st.pfTime;
    b.shortMask = st.shortMask;
    b.shortTime = st.shortTime;
    b.onTime = st.onTime;
    b.offTime = st.offTime;
    return b;
}

// ---- checksum -------------------------------------------------------------------------------

TEST(ProgramImage, ChecksumIsTheBigEndianSumOfBytes4To5579) {
    // The summed range 4..5579 is 5576 bytes, so the sum can reach at most 5576 × 255.
    QByteArray image = dovsim::makeSystemImage(dovsim::defaultSystem());
    ASSERT_EQ(image.size(), kProgramImageSize);
    EXPECT_TRUE(ImageChecksumValid(image));
    EXPECT_EQ(ImageByteSum(image), dovsim::byteSum(image));
    EXPECT_EQ(ImageStoredChecksum(image), dovsim::storedChecksum(image));

    // Any byte of the summed range counts, the last one too.
    for (int at : {4, 4116, 5557, 5579}) {
        // After one byte of the range is raised by 1, the old checksum fails. Rewriting it makes
        // the image valid again, with a stored value exactly one higher.
        QByteArray changed = image;
        changed[at] = char(changed[at] + 1);
        EXPECT_FALSE(ImageChecksumValid(changed)) << at;
        WriteImageChecksum(changed);
        EXPECT_TRUE(ImageChecksumValid(changed)) << at;
        EXPECT_EQ(ImageStoredChecksum(changed), ImageStoredChecksum(image) + 1) << at;
    }

    // Most significant byte first.
    QByteArray zeros(kProgramImageSize, '\0');
    // 0xFF + 0x02 = 257 = 0x00000101, which is written most significant byte first into bytes
    // 0..3.
    zeros[4] = char(0xFF);
    zeros[5] = char(0x02);
    WriteImageChecksum(zeros);
    EXPECT_EQ(zeros.left(4), QByteArray::fromHex("00000101"));

    // The largest possible sum is 1,421,880: a stored value of 2^31 or more never matches,
    // even on an image whose bytes all are 0xFF.
    QByteArray full(kProgramImageSize, char(0xFF));
    EXPECT_EQ(ImageByteSum(full), 1421880u);
    // Bytes 0..3 lie outside the summed range, so setting them to 0x80000000 leaves the sum at
    // 1,421,880, far below the stored value.
    full[0] = char(0x80);
    full[1] = full[2] = full[3] = 0;
    EXPECT_FALSE(ImageChecksumValid(full));

    // Only an image of exactly 5580 bytes is valid.
    QByteArray longer = image + QByteArray(1, '\0');
    // Both one byte too many and one byte too few fail, even with the same content.
    EXPECT_FALSE(ImageChecksumValid(longer));
    EXPECT_FALSE(ImageChecksumValid(image.left(5579)));
}

// ---- program blocks and chain ---------------------------------------------------------------

TEST(ProgramImage, ReadsEveryStepAndTheChainAsTheLoadLaysThemOut) {
    const dovsim::SystemSpec spec = richSpec();
    const QByteArray image = dovsim::makeSystemImage(spec);
    // Program and step numbers are 1-based, while the spec's arrays are 0-based, hence the - 1.
    for (int p = 1; p <= 12; ++p) {
        for (int s = 1; s <= 10; ++s)
            EXPECT_EQ(ReadProgramStep(image, p, s), bytesOf(spec.programs[p - 1][s - 1]))
                << "P" << p << " S" << s;
        EXPECT_EQ(ReadChainLink(image, p), spec.chain[p - 1]) << p;
    }
    EXPECT_EQ(ReadChainStart(image), 3);
}

TEST(ProgramImage, WritingStepsAndChainGivesTheLoadsImageAndKeepsEverythingElse) {
    // Start from the default image and write the rich set's programs and chain into it: the
    // result equals the image the load builds for the rich set with the default's device data
    // and other bytes.
    const dovsim::SystemSpec from = dovsim::defaultSystem();
    dovsim::SystemSpec to = richSpec();
    // With this byte copied, the two specs differ only in programs and chain. The equality below
    // therefore shows that the writes touch nothing else.
    to.byte5556 = from.byte5556;
    QByteArray image = dovsim::makeSystemImage(from);
    for (int p = 1; p <= 12; ++p) {
        for (int s = 1; s <= 10; ++s)
            WriteProgramStep(image, p, s, bytesOf(to.programs[p - 1][s - 1]));
        WriteChainLink(image, p, to.chain[p - 1]);
    }
    WriteChainStart(image, to.chainStart);
    // The checksum is written last: every write above changes summed bytes, so an earlier checksum
    // would no longer match.
    WriteImageChecksum(image);
    EXPECT_EQ(image, dovsim::makeSystemImage(to));
}

TEST(ProgramImage, StepFieldOffsetsAreExact) {
    // P3 S7: block at 4116 + 240 = 4356.
    QByteArray image(kProgramImageSize, '\0');
    ProgramStepBytes b;
    b.memory = 119;
    b.pfTime = 0x0102;
    b.shortMask = 0x00FF;
    b.shortTime = -2;
    b.onTime = 599;
    b.offTime = 125;
    b.runMode = 2;
    WriteProgramStep(image, 3, 7, b);
    // Each program is a 120-byte block starting at 4116. It holds ten memory bytes, then five runs
    // of ten little-endian words (P/F, mask, short, on, off), then ten run-mode bytes. Step 7
    // therefore sits at byte offset 6, word offsets 22, 42, 62, 82 and 102, and byte 116.
    const int block = 4356;
    EXPECT_EQ(quint8(image[block + 6]), 119);
    EXPECT_EQ(image.mid(block + 22, 2), QByteArray::fromHex("0201"));
    EXPECT_EQ(image.mid(block + 42, 2), QByteArray::fromHex("ff00"));
    EXPECT_EQ(image.mid(block + 62, 2), QByteArray::fromHex("feff"));
    EXPECT_EQ(image.mid(block + 82, 2), QByteArray::fromHex("5702"));
    EXPECT_EQ(image.mid(block + 102, 2), QByteArray::fromHex("7d00"));
    EXPECT_EQ(quint8(image[block + 116]), 2);
    // 0x00FF and 125 each leave one zero byte, so exactly ten of the written bytes are nonzero.
    EXPECT_EQ(image.count(char(0)), kProgramImageSize - 10); // nothing else was written
    // Cell index is (program - 1) × 10 + (step - 1): (3 - 1) × 10 + 6 = 26 and 11 × 10 + 9 = 119.
    EXPECT_EQ(StepCellIndex(3, 7), 26);
    EXPECT_EQ(StepCellIndex(12, 10), 119);
}

// ---- values the editor cannot show ------------------------------------------------------------

TEST(ProgramImage, StepReadProblemNamesTheFirstValueOutOfRange) {
    // Each case changes one field of a default ProgramStepBytes. The "valid" case shows that the
    // defaults plus the upper limits give no problem.
    struct Case {
        const char* name;
        void (*change)(ProgramStepBytes&);
        const char* problem;
    } cases[] = {
        {"valid",
         [](ProgramStepBytes& b) {
             b.memory = 119;
             b.shortMask = 255;
         },
         ""},
        {"memory 121", [](ProgramStepBytes& b) { b.memory = 120; }, "memory 121"},
        {"run mode 3", [](ProgramStepBytes& b) { b.runMode = 3; }, "run mode 3"},
        {"mask 256", [](ProgramStepBytes& b) { b.shortMask = 256; }, "mask 256"},
        {"mask -1", [](ProgramStepBytes& b) { b.shortMask = -1; }, "mask -1"},
        {"negative off time", [](ProgramStepBytes& b) { b.offTime = -5; }, "Off-Time -0.5"},
        {"negative P/F time", [](ProgramStepBytes& b) { b.pfTime = -1; }, "P/F-Time -0.1"},
    };
    for (const Case& c : cases) {
        ProgramStepBytes b;
        c.change(b);
        EXPECT_EQ(StepReadProblem(b), QString(c.problem)) << c.name;
    }
}

TEST(ProgramImage, TimeTextHasOneDecimal) {
    // Stored tenths are shown as seconds with one decimal: 32767 gives 3276.7.
    const std::pair<qint16, const char*> cases[] = {
        {125, "12.5"}, {0, "0.0"}, {5, "0.5"}, {599, "59.9"}, {1199, "119.9"}, {32767, "3276.7"}};
    for (const auto& [tenths, text] : cases)
        EXPECT_EQ(TimeText(tenths), QString(text)) << tenths;
}

// ---- editor values to image bytes -------------------------------------------------------------

TEST(ProgramImage, StepFromEditorConvertsEachField) {
    StepEditorValues v;
    v.memory = "17";
    v.runIndex = 2;
    v.mask = "5";
    // The times go in the order On, Off, P/F, Short, matching the problem names below. Each is
    // multiplied by 10 and rounded: 59.9 becomes 599.
    v.times = {"59.9", "0.01", "Off", "12.5"};
    ProgramStepBytes b;
    QString problem;
    ASSERT_TRUE(StepFromEditor(v, &b, &problem)) << problem.toStdString();
    EXPECT_EQ(b.memory, 16);
    EXPECT_EQ(b.runMode, 2);
    EXPECT_EQ(b.shortMask, 5);
    EXPECT_EQ(b.onTime, 599); // 57 02
    EXPECT_EQ(b.offTime, 0);  // 0.01 rounds to 0
    EXPECT_EQ(b.pfTime, 0);   // "Off" counts as 0
    EXPECT_EQ(b.shortTime, 125);

    // The number at the start of a text; the limits of each field.
    struct Case {
        // Each case starts from a copy of the valid values, so exactly one field differs from a
        // conversion that succeeds.
        const char* name;
        void (*change)(StepEditorValues&);
        bool ok;
        const char* problem;
    } cases[] = {
        {"memory 1 is byte 0", [](StepEditorValues& x) { x.memory = "1"; }, true, ""},
        {"memory 120 is byte 119", [](StepEditorValues& x) { x.memory = "120"; }, true, ""},
        {"memory with text after it", [](StepEditorValues& x) { x.memory = " 12abc"; }, true, ""},
        {"memory 0", [](StepEditorValues& x) { x.memory = "0"; }, false, "memory 0"},
        {"memory 121", [](StepEditorValues& x) { x.memory = "121"; }, false, "memory 121"},
        {"memory empty", [](StepEditorValues& x) { x.memory = ""; }, false, "memory "},
        {"no run mode", [](StepEditorValues& x) { x.runIndex = -1; }, false, "run mode"},
        {"mask 255", [](StepEditorValues& x) { x.mask = "255"; }, true, ""},
        {"mask 256", [](StepEditorValues& x) { x.mask = "256"; }, false, "mask 256"},
        {"mask negative", [](StepEditorValues& x) { x.mask = "-1"; }, false, "mask -1"},
        {"time 3276.7 s", [](StepEditorValues& x) { x.times[2] = "3276.7"; }, true, ""},
        {"time 3276.8 s", [](StepEditorValues& x) { x.times[2] = "3276.8"; }, false,
         "P/F-Time 3276.8"},
        {"negative time", [](StepEditorValues& x) { x.times[3] = "-0.5"; }, false,
         "Short Time -0.5"},
        {"time beyond a double", [](StepEditorValues& x) { x.times[0] = "1e999"; }, false,
         "On-Timer 1e999"},
    };
    for (const Case& c : cases) {
        StepEditorValues x = v;
        c.change(x);
        // problem is cleared before each case so that a case which succeeds can be checked for an
        // empty problem.
        problem.clear();
        EXPECT_EQ(StepFromEditor(x, &b, &problem), c.ok) << c.name;
        EXPECT_EQ(problem, QString(c.problem)) << c.name;
    }
    // The problem pointer may be null when the caller does not need the message.
    v.memory = "120";
    ASSERT_TRUE(StepFromEditor(v, &b, nullptr));
    EXPECT_EQ(b.memory, 119);
}

// ---- MemSettingText ---------------------------------------------------------------------------

TEST(ProgramImage, ARecordHasExactly13Fields) {
    // A record is exactly 13 comma-separated fields. Twelve commas still make 13 empty fields, and
    // 12 or 14 fields give an empty list.
    const QStringList fields = SplitMemSetting("3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off,17");
    ASSERT_EQ(fields.size(), 13);
    EXPECT_EQ(fields[2], QString("AUTO"));
    EXPECT_EQ(fields[12], QString("17"));
    EXPECT_EQ(SplitMemSetting(",,,,,,,,,,,,").size(), 13); // empty fields still count
    for (const char* bad : {"", "3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off",
                            "3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off,17,1", "garbage"})
        EXPECT_TRUE(SplitMemSetting(bad).isEmpty()) << bad;
}

// ---- files ------------------------------------------------------------------------------------

TEST(ProgramImage, ReadsTheFirst5580BytesOfAFile) {
    QTemporaryDir dir(kxtest::sandboxDir() + "/image-XXXXXX");
    const QByteArray image = dovsim::makeSystemImage(richSpec());
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QByteArray read;
    QString error;
    // Bytes after the first 5580 are dropped, so a file with a tail reads as the bare image.
    ASSERT_TRUE(ReadProgramImageFile(write("long.b", image + "tail"), &read, &error));
    EXPECT_EQ(read, image);

    // read is cleared first, so the check below shows that a failed read leaves it empty.
    read.clear();
    EXPECT_FALSE(ReadProgramImageFile(write("short.b", image.left(1200)), &read, &error));
    // The message gives how many bytes the file had against the 5580 needed.
    EXPECT_TRUE(error.contains("1200 of 5580 bytes")) << error.toStdString();
    EXPECT_TRUE(read.isEmpty());

    EXPECT_FALSE(ReadProgramImageFile(dir.filePath("missing.b"), &read, &error));
    EXPECT_TRUE(error.startsWith("Can not open file")) << error.toStdString();
}

} // namespace
