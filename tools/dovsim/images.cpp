/*
 * Builds the load's binary images and checks their checksums. makeSequenceImage and
 * makeSystemImage each start from a zero-filled buffer of fixed size and write their fields at
 * fixed offsets. Sequence durations go through encodeDuration, and currents and slews go through
 * toCounts. Each builder calls writeChecksum as its last step, so it must stay after every field
 * write. makePresetImage only fills a pattern and carries no checksum.
 */
#include "tools/dovsim/images.h"

#include <QtGlobal>
#include <cmath>
#include <limits>

namespace dovsim {

namespace {

// Writes the value little-endian as two bytes; the caller must keep at + 1 inside the buffer.
void putLe16(QByteArray& b, int at, qint16 v) {
    b[at] = char(quint16(v) & 0xFF);
    b[at + 1] = char(quint16(v) >> 8);
}

// Writes the 32-bit value little-endian, lowest byte first, at at..at + 3.
void putLe32(QByteArray& b, int at, qint32 v) {
    const quint32 u = quint32(v);
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((u >> (8 * i)) & 0xFF);
}

// Turns a physical value into signed 16-bit counts by rounding value / scale and saturating at
// -32768..32767. For example, 2.5 A at 0.01 A per count gives 250. A scale of zero or below gives
// 0 rather than a division.
qint16 toCounts(double value, double scale) {
    if (scale <= 0) return 0;
    const double c = std::round(value / scale);
    return qint16(
        qBound<double>(std::numeric_limits<qint16>::min(), c, std::numeric_limits<qint16>::max()));
}

} // namespace

quint32 byteSum(const QByteArray& image) {
    quint32 sum = 0;
    // Bytes 0 to 3 hold the checksum itself, so they are left out and writing them does not change
    // the sum; the sum wraps modulo 2^32.
    for (int i = 4; i < image.size(); ++i)
        sum += quint8(image[i]);
    return sum;
}

quint32 storedChecksum(const QByteArray& image) {
    // Images shorter than the checksum field have no stored value and read as 0.
    if (image.size() < 4) return 0;
    return (quint32(quint8(image[0])) << 24) | (quint32(quint8(image[1])) << 16) |
           (quint32(quint8(image[2])) << 8) | quint32(quint8(image[3]));
}

bool checksumOk(const QByteArray& image) {
    return image.size() >= 4 && storedChecksum(image) == byteSum(image);
}

void writeChecksum(QByteArray& image) {
    // The sum is taken before bytes 0 to 3 are overwritten, and is stored most significant byte
    // first.
    if (image.size() < 4) return;
    const quint32 sum = byteSum(image);
    for (int i = 0; i < 4; ++i)
        image[i] = char((sum >> (24 - 8 * i)) & 0xFF);
}

double timeBaseSeconds(int code) {
    // Only codes 5 to 11 are time bases, each a power of ten: code 5 is 1e-6 s and code 11 is 1 s.
    if (code < 5 || code > 11) return 0;
    return std::pow(10.0, code - 11);
}

Duration encodeDuration(double seconds) {
    // Zero, negative and NaN durations all become a zero count on the 1 s base.
    if (!(seconds > 0)) return {0, 11};
    // Codes are tried from the coarsest base down. For 0.5 s, code 11 gives 0.5, which is not
    // whole, and code 10 gives 5, so the result is {5, 10}. Since x grows as the base shrinks,
    // once it passes the 32-bit limit every finer base does too.
    for (int code = 11; code >= 5; --code) {
        const double x = seconds / timeBaseSeconds(code);
        if (x > std::numeric_limits<qint32>::max()) break;
        if (std::abs(x - std::round(x)) < 1e-6 && std::round(x) >= 1)
            return {qint32(std::round(x)), qint16(code)};
    }
    // Not exact in any base: the finest base that holds it, rounded.
    for (int code = 5; code <= 11; ++code) {
        // For 1.2345678 s, no base is exact, so code 5 rounds to {1234568, 5}.
        const double x = std::round(seconds / timeBaseSeconds(code));
        if (x <= std::numeric_limits<qint32>::max()) return {qint32(x), qint16(code)};
    }
    return {std::numeric_limits<qint32>::max(), 11};
}

SequenceSpec defaultSequence() {
    SequenceSpec s;
    // Each duration is exact first at the code noted beside it. For example, 0.0003 s gives 0.3 at
    // code 8 and 3 at code 7. Fields are seconds, amps, rise and fall.
    s.points = {
        {1.0, 1.00, 1.0, 1.0},      // code 11
        {0.5, 2.50, 0.5, 0.5},      // code 10
        {0.05, 5.00, 2.0, 2.0},     // code 9
        {0.002, 0.50, 0.25, 0.25},  // code 8
        {0.0003, 3.00, 1.5, 1.0},   // code 7
        {0.00004, 1.20, 0.8, 0.8},  // code 6
        {0.000005, 0.80, 0.1, 0.1}, // code 5
    };
    s.loopStart = 2;
    s.loopEnd = 7;
    s.repeat = 5;
    return s;
}

QByteArray makeSequenceImage(const SequenceSpec& spec) {
    // Layout: header in bytes 4 to 11; 120 point records of 20 bytes from byte 12; their 32-bit
    // counts from byte 2412; trailer fields from byte 2892.
    QByteArray b(kSequenceImageSize, '\0');
    b[4] = char(spec.moduleCode);
    for (int i = 0; i < 2; ++i)
        b[5 + i] = i < spec.version.size() ? spec.version[i] : ' ';
    b[7] = char(spec.versionDigit);
    for (int i = 0; i < 4; ++i)
        b[8 + i] = i < spec.firmware.size() ? spec.firmware[i] : ' ';
    // Points beyond the 120th are dropped.
    const int n = qMin(int(spec.points.size()), 120);
    for (int p = 0; p < n; ++p) {
        const SequencePoint& pt = spec.points[p];
        // Point 0 has its record at byte 12: current at 14, rise at 18, fall at 20, time-base code
        // at 22, and its count separately at 2412.
        const int rec = 12 + 20 * p;
        const Duration d = encodeDuration(pt.seconds);
        putLe16(b, rec + 2, toCounts(pt.amps, spec.currentScale));
        putLe16(b, rec + 6, toCounts(pt.rise, spec.slewScale));
        putLe16(b, rec + 8, toCounts(pt.fall, spec.slewScale));
        putLe16(b, rec + 10, d.code);
        putLe32(b, 2412 + 4 * p, d.count);
    }
    for (int p = n; p < 120; ++p)
        putLe16(b, 12 + 20 * p + 10, 11); // unused points: a defined time base
    // Loop bounds are clamped to 1..120 and stored counted from 0, so loopStart 2 is stored as 1.
    b[2892] = char(qBound(1, spec.loopStart, 120) - 1);
    putLe16(b, 2894, spec.repeat);
    b[2896] = char(qBound(1, spec.loopEnd, 120) - 1);
    b[2898] = char(spec.modeCode);
    b[2899] = char(spec.rangeCode);
    b[2902] = char(spec.voltRange);
    putLe16(b, 2904, spec.endValue);
    writeChecksum(b);
    return b;
}

SystemSpec defaultSystem() {
    SystemSpec s;
    auto& p1 = s.programs[0];
    for (int i = 0; i < 3; ++i)
        p1[i] = ProgramStep{quint8(i + 1), 8, 0, 0, 10, 5, 1};
    p1[3] = ProgramStep{4, 15, 0x05, 5, 20, 0, 2};
    auto& p2 = s.programs[1];
    p2[0] = ProgramStep{11, 25, 0, 0, 30, 10, 1};
    p2[1] = ProgramStep{12, 25, 0x02, 3, 30, 10, 1};
    s.chainStart = 0;
    s.chain[0] = 2;
    s.chain[1] = 0;
    return s;
}

// The device area is bytes 4 to 4115. Twelve 120-byte program blocks fill bytes 4116 to 5555, and
// byte 5556, the chain and the tail follow.
QByteArray makeSystemImage(const SystemSpec& spec) {
    QByteArray b(kSystemImageSize, '\0');
    if (spec.deviceData.isEmpty()) {
        const QByteArray title = "DOV7315 SYSTEM SETTINGS";
        for (int i = 0; i < 4112; ++i)
            b[4 + i] = i < title.size() ? title[i] : char((i * 37 + 11) & 0xFF);
    } else {
        // Device data longer than 4112 bytes is cut; shorter data leaves the remaining bytes zero.
        for (int i = 0; i < 4112 && i < spec.deviceData.size(); ++i)
            b[4 + i] = spec.deviceData[i];
    }
    for (int p = 1; p <= 12; ++p) {
        const int base = programBlockOffset(p);
        // Within a block, each field has its own array over the 10 steps: memory bytes at 0..9,
        // five 16-bit arrays at 10..109, and run modes at 110..119.
        for (int s = 0; s < 10; ++s) {
            const ProgramStep& st = spec.programs[p - 1][s];
            // Memory numbers are clamped to 1..120 and stored minus 1.
            b[base + s] = char(qBound(1, int(st.memory), 120) - 1);
            putLe16(b, base + 10 + 2 * s, st.pfTime);
            putLe16(b, base + 30 + 2 * s, st.shortMask);
            putLe16(b, base + 50 + 2 * s, st.shortTime);
            putLe16(b, base + 70 + 2 * s, st.onTime);
            putLe16(b, base + 90 + 2 * s, st.offTime);
            b[base + 110 + s] = char(st.runMode);
        }
    }
    b[5556] = char(spec.byte5556);
    b[5557] = char(spec.chainStart);
    // chain[p] is written at 5558 + p, with 0 marking the end of the chain.
    for (int p = 0; p < 12; ++p)
        b[5558 + p] = char(spec.chain[p]);
    for (int i = 0; i < 10; ++i)
        b[5570 + i] = i < spec.tail.size() ? spec.tail[i] : char(0xA0 + i);
    writeChecksum(b);
    return b;
}

QByteArray makePresetImage() {
    QByteArray b(kPresetSize, '\0');
    const QByteArray title = "DOV PRESET";
    // The title is followed by a position-derived pattern up to the full 892 bytes, with no
    // checksum.
    for (int i = 0; i < kPresetSize; ++i)
        b[i] = i < title.size() ? title[i] : char((i * 13 + 7) & 0xFF);
    return b;
}

} // namespace dovsim
