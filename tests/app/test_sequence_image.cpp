// The sequence image without a window: field readers, checksum, the code tables and the
// scale tables.
#include <gtest/gtest.h>

#include <QString>

#include "programs/sequence_image.h"
#include "tools/dovsim/images.h"

namespace {

using namespace seqimage;

std::string str(const std::optional<QString>& text) {
    return text ? text->toStdString() : std::string("<none>");
}

// An all-zero image stores and sums to 0. An image from the simulator's builder has a stored
// checksum equal to this code's sum and to the simulator's own sum.
TEST(SequenceImage, ChecksumIsTheBigEndianSumOfBytes4ToTheEnd) {
    QByteArray zero(kImageSize, '\0');
    EXPECT_EQ(StoredChecksum(zero), 0);
    EXPECT_EQ(ByteSum(zero), 0);

    QByteArray image = dovsim::makeSequenceImage(dovsim::defaultSequence());
    EXPECT_EQ(StoredChecksum(image), ByteSum(image));
    EXPECT_EQ(quint32(StoredChecksum(image)), dovsim::byteSum(image));

    // Every byte counts unsigned, the last one too; the stored bytes are most significant
    // first, and a top bit set reads as a negative number.
    QByteArray full(kImageSize, char(0xFF));
    // With every byte 0xFF, the 4376 counted bytes add up to 4376 × 255, so each byte is taken as
    // 255 and not as -1.
    EXPECT_EQ(ByteSum(full), 4376 * 255);
    // Raising the last byte by one raises the sum by one while the stored value stays the same, so
    // the final byte is part of the sum.
    image[kImageSize - 1] = char(quint8(image[kImageSize - 1]) + 1);
    EXPECT_EQ(ByteSum(image), StoredChecksum(image) + 1);
    QByteArray head(kImageSize, '\0');
    head[0] = char(0x80);
    head[3] = char(0x01);
    // 0x80 in byte 0 and 0x01 in byte 3 read as 0x80000001. That is negative as a qint32, so the
    // top bit is a sign bit and byte 0 is the most significant.
    EXPECT_EQ(StoredChecksum(head), qint32(0x80000001u));
    head[0] = 0x01;
    head[1] = 0x02;
    // Bytes 01 02 00 01 read as 0x01020001, which checks the order of the middle bytes as well.
    EXPECT_EQ(StoredChecksum(head), 0x01020001);
}

TEST(SequenceImage, FieldsAreLittleEndianAndSigned) {
    dovsim::SequenceSpec spec = dovsim::defaultSequence();
    spec.repeat = -2;
    spec.endValue = 1234;
    spec.loopStart = 1;
    spec.loopEnd = 120;
    const QByteArray image = dovsim::makeSequenceImage(spec);
    EXPECT_EQ(Int16(image, kRepeat), -2);
    EXPECT_EQ(Int16(image, kEndValue), 1234);
    // The spec's loop points 1 and 120 are stored as 0 and 119, so the image holds point numbers
    // counted from zero.
    EXPECT_EQ(Byte(image, kLoopStart), 0);
    EXPECT_EQ(Byte(image, kLoopEnd), 119);

    // Point 2: 0.5 s (5 counts of 0.1 s), 2.5 A = 250 counts, slews 50 counts.
    const PointCounts p2 = Point(image, 2);
    EXPECT_EQ(p2.duration, 5);
    EXPECT_EQ(p2.timeBase, 10);
    EXPECT_EQ(p2.current, 250);
    EXPECT_EQ(p2.rise, 50);
    EXPECT_EQ(p2.fall, 50);
    // Point 120 sits at the end of its tables.
    QByteArray raw(kImageSize, '\0');
    // Point 120 is the 120th 20-byte record from offset 12. Its current is two bytes at +2,
    // little-endian: FE FF gives 0xFFFE, which reads as -2.
    raw[12 + 20 * 119 + 2] = char(0xFE);
    raw[12 + 20 * 119 + 3] = char(0xFF);
    // Only the top byte of point 120's four-byte duration, in the table from offset 2412, is set.
    // Reading it gives the lowest qint32, so the field is signed.
    raw[2412 + 4 * 119 + 3] = char(0x80);
    EXPECT_EQ(Point(raw, 120).current, -2);
    EXPECT_EQ(Point(raw, 120).duration, qint32(0x80000000u));
}

TEST(SequenceImage, HeaderCharactersAreAnsiBytesOneByOne) {
    QByteArray image(kImageSize, '\0');
    image[5] = '1';
    image[6] = '.';
    image[7] = 2; // '2'
    image[8] = '1';
    image[9] = char(0x80); // the euro sign in the ANSI code page
    image[10] = '\0';      // a NUL character, not an end of text
    image[11] = char(0xE9);
    // Byte 7 holds the number 2 and not the character '2', yet the text shows "1.2". When byte 7
    // is 0, the text is "1.0".
    EXPECT_EQ(VersionText(image), QString("1.2"));
    const QString firmware = FirmwareText(image);
    ASSERT_EQ(firmware.size(), 4);
    // The firmware text keeps all four bytes: the NUL stays a character and each byte maps on its
    // own through the ANSI code page.
    EXPECT_EQ(firmware, QString::fromUtf16(u"1\u20AC\0\u00E9", 4));
    image[7] = 0;
    EXPECT_EQ(VersionText(image), QString("1.0"));
}

TEST(SequenceImage, CodeTables) {
    const char* const modules[] = {"7341XY", "7352X", "7363",  "7364",
                                   "7385",   "7386",  "73197", "7352Y"};
    for (int code = 0; code < 8; ++code)
        EXPECT_EQ(str(LoadModuleText(code)), modules[code]) << code;
    // Module codes outside 0–7 give no text.
    for (int code : {8, 9, 255})
        EXPECT_FALSE(LoadModuleText(code)) << code;

    EXPECT_EQ(str(LoadModeText(0)), "CC");
    EXPECT_EQ(str(LoadModeText(1)), "CR");
    EXPECT_EQ(str(LoadModeText(2)), "CV");
    EXPECT_FALSE(LoadModeText(3));
    EXPECT_FALSE(LoadModeText(255));

    EXPECT_EQ(str(LoadRangeText(0)), "Low");
    EXPECT_EQ(str(LoadRangeText(1)), "High");
    EXPECT_FALSE(LoadRangeText(2));
}

TEST(SequenceImage, TimeBasesAreTheTextsOfTheirSeconds) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{5, "1E-06"}, {6, "1E-05"}, {7, "0.0001"}, {8, "0.001"},
                 {9, "0.01"},  {10, "0.1"},  {11, "1"}};
    for (const auto& c : cases)
        EXPECT_EQ(str(TimeBaseText(c.code)), c.text) << c.code;
    // Codes outside 5–11, negative ones included, give no text.
    for (int code : {-1, 0, 4, 12, 0x7FFF})
        EXPECT_FALSE(TimeBaseText(code)) << code;
}

TEST(SequenceImage, ScaleTablesServeCCSequencesOnly) {
    struct Case {
        const char* mode;
        const char* module;
        const char* range;
        float current; // 0: the current message below
        double slew;   // 0: the slew message below
        const char* currentMessage;
        const char* slewMessage;
    };
    const Case cases[] = {
        {"CC", "7352X", "High", 0.001f, 0.0008, "", ""},
        {"CC", "7352X", "Low", 0, 0, kRangeNotSupported, kSlewRangeNotSupported},
        {"CC", "7352Y", "High", 0.01f, 0.0064, "", ""},
        {"CC", "7352Y", "Low", 0.001f, 0.00064, "", ""},
        {"CC", "7363", "High", 0.01f, 0.01, "", ""},
        {"CC", "7363", "Low", 0.001f, 0.001, "", ""},
        {"CC", "7364", "High", 0.002f, 0.0016, "", ""},
        {"CC", "7364", "Low", 0.0002f, 0.00016, "", ""},
        // Module code 0 decodes to "7341XY", served by the 7341 row.
        {"CC", "7341XY", "High", 0.005f, 0.0032, "", ""},
        {"CC", "7341XY", "Low", 0.0005f, 0.00032, "", ""},
        {"CC", "7341", "High", 0.005f, 0.0032, "", ""},
        {"CC", "7385", "High", 0, 0, kModuleNotSupported, kModuleNotSupported},
        {"CC", "7386", "Low", 0, 0, kModuleNotSupported, kModuleNotSupported},
        {"CC", "73197", "High", 0, 0, kModuleNotSupported, kModuleNotSupported},
        {"CC", "", "High", 0, 0, kModuleNotSupported, kModuleNotSupported},
        {"CC", "7363", "", 0, 0, kRangeNotSupported, kSlewRangeNotSupported},
        {"CC", "7363", "high", 0, 0, kRangeNotSupported, kSlewRangeNotSupported},
        {"CR", "7363", "High", 0, 0, kCCModeOnly, kCCModeOnly},
        {"CV", "7363", "High", 0, 0, kCCModeOnly, kCCModeOnly},
        {"", "7385", "", 0, 0, kCCModeOnly, kCCModeOnly},
    };
    // The message starts as "old" and must end up empty when a scale is found. A failure gives a
    // scale of 0 plus a message. Mode is checked first: an empty mode with an unsupported module
    // reports CC-only. The module is checked next, then the range, which must match exactly
    // ("high" fails).
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.module + " " + c.range);
        QString message = "old";
        EXPECT_EQ(CurrentScale(c.mode, c.module, c.range, &message), c.current);
        EXPECT_EQ(message, QString(c.currentMessage));
        message = "old";
        EXPECT_EQ(SlewScale(c.mode, c.module, c.range, &message), c.slew);
        EXPECT_EQ(message, QString(c.slewMessage));
    }
}

TEST(SequenceImage, CurrentScalesAreSinglePrecisionAndSlewScalesDouble) {
    const float current = CurrentScale("CC", "7363", "Low", nullptr);
    EXPECT_EQ(current, 0.001f);
    // 0.001f widened to double is the nearest single-precision value, not 0.001.
    EXPECT_NE(double(current), 0.001); // the single-precision number nearest to 0.001
    EXPECT_EQ(SlewScale("CC", "7363", "Low", nullptr), 0.001);

    // A count times the single scale, taken as a double: 250 counts of 0.01 A are not
    // exactly 2.5 A, but round to it with two decimals.
    const double amps = double(float(250)) * double(CurrentScale("CC", "7363", "High", nullptr));
    EXPECT_NE(amps, 2.5);
    EXPECT_NEAR(amps, 2.5, 1e-6);
}

} // namespace
