#pragma once
// Builders of the load's binary files: the 4380-byte sequence image, the 5580-byte
// system-settings image and the 892-byte preset memory. Both images carry a checksum in bytes
// 0 to 3: the sum of the unsigned bytes 4 to the end, stored big-endian.
#include <QByteArray>
#include <QList>
#include <array>

namespace dovsim {

constexpr int kSequenceImageSize = 4380;
constexpr int kSystemImageSize = 5580;
constexpr int kPresetSize = 892;

// Checksums.
quint32 byteSum(const QByteArray& image);        // sum of bytes 4 to the end
quint32 storedChecksum(const QByteArray& image); // bytes 0 to 3, big-endian
bool checksumOk(const QByteArray& image);
void writeChecksum(QByteArray& image);

// --- Sequence image -------------------------------------------------------------------------

struct SequencePoint {
    double seconds = 0; // duration
    double amps = 0;    // current
    double rise = 0;    // rise slew rate (A/us)
    double fall = 0;    // fall slew rate (A/us)
};

struct SequenceSpec {
    quint8 moduleCode = 2;        // 2 = 7363
    QByteArray version = "1.";    // bytes 5 and 6
    quint8 versionDigit = 0;      // byte 7 (the character is this + 48): "1.0"
    QByteArray firmware = "1.02"; // bytes 8 to 11
    quint8 modeCode = 0;          // 0 CC, 1 CR, 2 CV
    quint8 rangeCode = 1;         // 0 Low, 1 High
    quint8 voltRange = 1;         // 0 = 16 V, 1 = 80 V
    int loopStart = 1;            // counted from 1
    int loopEnd = 1;              // counted from 1
    qint16 repeat = 0;            // 0 = without end
    qint16 endValue = 0;          // end-of-sequence value, in counts
    double currentScale = 0.01;   // A per count (7363, High)
    double slewScale = 0.01;      // slew per count (7363, High)
    QList<SequencePoint> points;  // point p at index p - 1, at most 120
};

// A CC sequence for a 7363 module in the High range: seven points whose durations use the
// time-base codes 11 down to 5, looping over points 2 to 7 five times.
SequenceSpec defaultSequence();
QByteArray makeSequenceImage(const SequenceSpec& spec);

// Duration as (count, time-base code 5..11): the coarsest time base that holds the duration
// exactly; durations that no base holds exactly are rounded to microseconds.
struct Duration {
    qint32 count = 0;
    qint16 code = 11;
};
Duration encodeDuration(double seconds);
double timeBaseSeconds(int code); // 5 -> 1e-6 ... 11 -> 1; 0 for other codes

// --- System-settings image ------------------------------------------------------------------

struct ProgramStep {
    quint8 memory = 1;    // memory number 1..120 (stored minus 1)
    qint16 pfTime = 0;    // tenths of a second
    qint16 shortMask = 0; // bit k-1: channel k shorted
    qint16 shortTime = 0;
    qint16 onTime = 0;
    qint16 offTime = 0;
    quint8 runMode = 0; // 0 SKIP, 1 AUTO, 2 MANUAL
};

struct SystemSpec {
    std::array<std::array<ProgramStep, 10>, 12> programs{};
    quint8 chainStart = 0;          // number of the first program minus 1
    std::array<quint8, 12> chain{}; // next program after program p (1..12), 0 = end
    QByteArray deviceData;          // bytes 4..4115; empty: a fixed pattern
    quint8 byte5556 = 0x5A;
    QByteArray tail; // bytes 5570..5579; empty: a fixed pattern
};

// Programs 1 and 2 with a few AUTO and MANUAL steps, chained 1 -> 2 -> end, starting at 1.
SystemSpec defaultSystem();
QByteArray makeSystemImage(const SystemSpec& spec);
constexpr int programBlockOffset(int program) {
    return 4116 + 120 * (program - 1);
}

// --- Preset memory --------------------------------------------------------------------------

// 892 opaque bytes with a recognisable pattern (holds LF and CR bytes).
QByteArray makePresetImage();

} // namespace dovsim
