// The image builders: sequence and system-settings images with their checksums, the raw screen
// dump and the bitmap.
#include "tools/dovsim/images.h"
#include "tools/dovsim/screen.h"

#include <QImage>
#include <QSet>
#include <cmath>
#include <gtest/gtest.h>

using namespace dovsim;

namespace {
int le16(const QByteArray& b, int at) {
    return qint16(quint8(b[at]) | (quint8(b[at + 1]) << 8));
}
qint32 le32(const QByteArray& b, int at) {
    return qint32(quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8) |
                  (quint32(quint8(b[at + 2])) << 16) | (quint32(quint8(b[at + 3])) << 24));
}
} // namespace

TEST(DovsimImages, ChecksumIsTheBigEndianByteSumFromByteFour) {
    QByteArray zeros(kSequenceImageSize, '\0');
    writeChecksum(zeros);
    EXPECT_EQ(zeros.left(4), QByteArray(4, '\0'));
    EXPECT_TRUE(checksumOk(zeros));

    QByteArray img(kSystemImageSize, char(0xFF));
    writeChecksum(img);
    EXPECT_EQ(storedChecksum(img), 255u * 5576u); // 1,421,880 = 0x0015B238
    EXPECT_EQ(img.left(4), QByteArray("\x00\x15\xB2\x38", 4));
    img[4] = 0;
    EXPECT_FALSE(checksumOk(img));
}

TEST(DovsimImages, DefaultSequenceImageLayout) {
    const SequenceSpec spec = defaultSequence();
    const QByteArray b = makeSequenceImage(spec);
    ASSERT_EQ(b.size(), kSequenceImageSize);
    EXPECT_TRUE(checksumOk(b));
    EXPECT_EQ(b[4], 2); // module 7363
    EXPECT_EQ(b.mid(5, 2) + char(b[7] + 48), "1.0");
    EXPECT_EQ(b.mid(8, 4), "1.02");
    EXPECT_EQ(b[2898], 0); // CC
    EXPECT_EQ(b[2899], 1); // High
    EXPECT_EQ(b[2902], 1); // 80 V
    EXPECT_EQ(b[2892], spec.loopStart - 1);
    EXPECT_EQ(b[2896], spec.loopEnd - 1);
    EXPECT_EQ(le16(b, 2894), spec.repeat);
    QSet<int> codes;
    for (int p = 0; p < spec.points.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const int rec = 12 + 20 * p;
        const int code = le16(b, rec + 10);
        codes.insert(code);
        EXPECT_NEAR(le32(b, 2412 + 4 * p) * timeBaseSeconds(code), spec.points[p].seconds, 1e-12);
        EXPECT_NEAR(le16(b, rec + 2) * 0.01, spec.points[p].amps, 1e-9);
        EXPECT_NEAR(le16(b, rec + 6) * 0.01, spec.points[p].rise, 1e-9);
        EXPECT_NEAR(le16(b, rec + 8) * 0.01, spec.points[p].fall, 1e-9);
    }
    EXPECT_EQ(codes, (QSet<int>{5, 6, 7, 8, 9, 10, 11}));
}

TEST(DovsimImages, DurationsUseTheCoarsestExactTimeBase) {
    const struct {
        double seconds;
        qint32 count;
        int code;
    } cases[] = {{0, 0, 11},       {2, 2, 11},       {1.5, 15, 10},
                 {0.25, 25, 9},    {0.0003, 3, 7},   {0.000001, 1, 5},
                 {3600, 3600, 11}, {0.0000015, 2, 5}}; // not exact: rounded to microseconds
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        const Duration d = encodeDuration(c.seconds);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.code, c.code);
    }
}

TEST(DovsimImages, SystemImageLayout) {
    SystemSpec spec = defaultSystem();
    spec.programs[11][9] = ProgramStep{120, -2, 0xFF, 7, 32767, 1, 2};
    spec.chainStart = 11;
    spec.chain[11] = 1;
    const QByteArray b = makeSystemImage(spec);
    ASSERT_EQ(b.size(), kSystemImageSize);
    EXPECT_TRUE(checksumOk(b));
    const int p1 = programBlockOffset(1);
    EXPECT_EQ(p1, 4116);
    EXPECT_EQ(b[p1 + 0], 0);         // step 1: memory 1
    EXPECT_EQ(le16(b, p1 + 70), 10); // on time 1.0 s
    EXPECT_EQ(b[p1 + 110], 1);       // AUTO
    const int p12 = programBlockOffset(12);
    EXPECT_EQ(quint8(b[p12 + 9]), 119);
    EXPECT_EQ(le16(b, p12 + 10 + 18), -2); // P/F time, signed
    EXPECT_EQ(le16(b, p12 + 30 + 18), 0xFF);
    EXPECT_EQ(le16(b, p12 + 50 + 18), 7);
    EXPECT_EQ(le16(b, p12 + 70 + 18), 32767);
    EXPECT_EQ(le16(b, p12 + 90 + 18), 1);
    EXPECT_EQ(b[p12 + 119], 2);
    EXPECT_EQ(b[5557], 11);
    EXPECT_EQ(b[5558], 2);             // program 1 -> 2
    EXPECT_EQ(b[5569], 1);             // program 12 -> 1
    EXPECT_EQ(b.mid(4, 7), "DOV7315"); // device data pattern
}

TEST(DovsimImages, RawScreenLayoutAndRendering) {
    const QByteArray dump = makeRawScreen({"DOV7315", "CH1 CCH 12.000V 0.000A"}, 0);
    ASSERT_EQ(dump.size(), kRawScreenSize);
    EXPECT_TRUE(dump.contains('\n'));
    EXPECT_TRUE(dump.contains('\r'));
    // Base layer: display pixel (x, y) is dump byte 256 * (319 - x) + y.
    // The green tab of row 1 sits at display x 2..5, y 27..44 in colour 23.
    EXPECT_EQ(dump[256 * (319 - 3) + 30], 23);
    EXPECT_EQ(dump[256 * 319 + 0], 13); // display (0, 0): the frame
    // Overlay plane 2 holds the highlight of row 1 (value 2) at display y 25:
    // row 239 - 25 = 214, group 53, bits 5-4; column 319 - 160.
    EXPECT_EQ((quint8(dump[102400 + 320 * 53 + 159]) >> 4) & 3, 2);

    const QImage img = renderRawScreen(dump);
    ASSERT_EQ(img.size(), QSize(320, 240));
    EXPECT_EQ(img.pixel(3, 30), screenColour(23));
    EXPECT_EQ(img.pixel(0, 0), screenColour(13));
    EXPECT_EQ(img.pixel(160, 25), screenColour(7));   // plane 2 value 2
    EXPECT_EQ(img.pixel(160, 200), screenColour(10)); // background
    EXPECT_EQ(screenColour(19), qRgb(0xFF, 0x84, 0x00));
    EXPECT_EQ(screenColour(200), qRgb(0, 0, 0));
    // Text in plane 1: the title is drawn in white somewhere in the title bar.
    int white = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 23; ++y)
            white += img.pixel(x, y) == screenColour(15);
    EXPECT_GT(white, 50);
}

TEST(DovsimImages, ShortDumpRendersWithZeros) {
    const QImage img = renderRawScreen(QByteArray(1000, char(7)));
    EXPECT_EQ(img.pixel(319, 0), screenColour(7)); // dump column 0 is the right edge
    EXPECT_EQ(img.pixel(0, 0), screenColour(0));
}

TEST(DovsimImages, ScreenBitmapDecodes) {
    const QStringList lines{"DOV7315", "CH1 CC 1.000A"};
    const QImage img = QImage::fromData(makeScreenBmp(lines, -1), "BMP");
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), QSize(320, 240));
    EXPECT_EQ(img.convertToFormat(QImage::Format_RGB32), renderRawScreen(makeRawScreen(lines, -1)));
}
