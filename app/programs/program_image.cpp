// The system-settings image and the step record (see program_image.h).
#include "programs/program_image.h"

#include <QDir>

#include <cmath>

#include "platform/forms.h"
#include "platform/private_folder.h"

namespace kxapp {

namespace {

constexpr int kChecksumEnd = 4; // bytes 0..3 hold the checksum

// Step field offsets inside a program block.
constexpr int kMemoryAt = 0;
// One-byte fields take 10 bytes a block and two-byte fields take 20. So memory uses 0–9, P/F
// 10–29, mask 30–49, short 50–69, on 70–89, off 90–109 and run mode 110–119.
constexpr int kPfTimeAt = 10;
constexpr int kShortMaskAt = 30;
constexpr int kShortTimeAt = 50;
constexpr int kOnTimeAt = 70;
constexpr int kOffTimeAt = 90;
constexpr int kRunModeAt = 110;

// Programs are 1-based: program 3 starts at kProgramBlockStart + 2 * kProgramBlockSize.
int blockOffset(int program) {
    Q_ASSERT(program >= 1 && program <= kProgramCount);
    return kProgramBlockStart + kProgramBlockSize * (program - 1);
}

quint8 byteAt(const QByteArray& image, int offset) {
    return quint8(image.at(offset));
}

// Words are stored low byte first. Bytes 0x2C, 0x01 give 300, and values from 0x8000 up come out
// negative.
qint16 wordAt(const QByteArray& image, int offset) {
    return qint16(quint16(byteAt(image, offset)) | quint16(byteAt(image, offset + 1)) << 8);
}

void putWord(QByteArray& image, int offset, qint16 value) {
    image[offset] = char(quint16(value) & 0xFF);
    image[offset + 1] = char(quint16(value) >> 8);
}

// A whole number from a double rounded to the nearest (a half to the even neighbour, as the
// runtime's conversion to a whole number does), when it lies within [low, high].
bool roundInto(double value, double low, double high, double* rounded) {
    // Infinity and NaN are refused before rounding. The range is checked on the rounded value, so
    // 119.4 passes as 119 but 119.5 rounds to 120 and fails against 119.
    if (!std::isfinite(value)) return false;
    const double r = std::nearbyint(value);
    if (r < low || r > high) return false;
    *rounded = r;
    return true;
}

// The number at the start of a text; NaN when it is beyond a double's range.
double numberIn(const QString& text) {
    // A text beyond a double's range yields NaN instead of an exception. roundInto then refuses it
    // like any bad field.
    try {
        return kx::Val(text);
    } catch (const kx::RuntimeError&) {
        return std::nan("");
    }
}

// The order matches both StepReadProblem's times array and StepEditorValues::times: on, off, P/F,
// short.
const char* const kTimeNames[4] = {"On-Timer", "Off-Time", "P/F-Time", "Short Time"};

} // namespace

// The sum covers bytes from 4 up to the image size or kProgramImageSize, whichever is smaller. It
// wraps modulo 2^32, and an image of 4 bytes or fewer sums to 0.
quint32 ImageByteSum(const QByteArray& image) {
    quint32 sum = 0;
    const int end = std::min<int>(image.size(), kProgramImageSize);
    for (int i = kChecksumEnd; i < end; ++i)
        sum += byteAt(image, i);
    return sum;
}

// The checksum is stored high byte first, the reverse of the step words. An image under 4 bytes
// reads as 0.
quint32 ImageStoredChecksum(const QByteArray& image) {
    if (image.size() < kChecksumEnd) return 0;
    return quint32(byteAt(image, 0)) << 24 | quint32(byteAt(image, 1)) << 16 |
           quint32(byteAt(image, 2)) << 8 | quint32(byteAt(image, 3));
}

bool ImageChecksumValid(const QByteArray& image) {
    // The size must be exact, so a longer or shorter image fails even when the sums agree.
    return image.size() == kProgramImageSize && ImageStoredChecksum(image) == ImageByteSum(image);
}

// Call this after the last change to the image, since any later write to bytes 4 onward breaks the
// match. The checksum bytes are outside the sum, so writing them does not disturb it.
void WriteImageChecksum(QByteArray& image) {
    Q_ASSERT(image.size() == kProgramImageSize);
    const quint32 sum = ImageByteSum(image);
    image[0] = char(sum >> 24);
    image[1] = char(sum >> 16);
    image[2] = char(sum >> 8);
    image[3] = char(sum);
}

ProgramStepBytes ReadProgramStep(const QByteArray& image, int program, int step) {
    Q_ASSERT(image.size() == kProgramImageSize && step >= 1 && step <= kStepCount);
    const int block = blockOffset(program);
    // For step 4, one is 3 and two is 6: memory is read at block + 3 and P/F time at block + 16
    // and 17.
    const int one = step - 1;
    const int two = 2 * (step - 1);
    ProgramStepBytes b;
    b.memory = byteAt(image, block + kMemoryAt + one);
    b.pfTime = wordAt(image, block + kPfTimeAt + two);
    b.shortMask = wordAt(image, block + kShortMaskAt + two);
    b.shortTime = wordAt(image, block + kShortTimeAt + two);
    b.onTime = wordAt(image, block + kOnTimeAt + two);
    b.offTime = wordAt(image, block + kOffTimeAt + two);
    b.runMode = byteAt(image, block + kRunModeAt + one);
    return b;
}

void WriteProgramStep(QByteArray& image, int program, int step, const ProgramStepBytes& b) {
    Q_ASSERT(image.size() == kProgramImageSize && step >= 1 && step <= kStepCount);
    const int block = blockOffset(program);
    const int one = step - 1;
    const int two = 2 * (step - 1);
    image[block + kMemoryAt + one] = char(b.memory);
    putWord(image, block + kPfTimeAt + two, b.pfTime);
    putWord(image, block + kShortMaskAt + two, b.shortMask);
    putWord(image, block + kShortTimeAt + two, b.shortTime);
    putWord(image, block + kOnTimeAt + two, b.onTime);
    putWord(image, block + kOffTimeAt + two, b.offTime);
    image[block + kRunModeAt + one] = char(b.runMode);
}

quint8 ReadChainLink(const QByteArray& image, int program) {
    Q_ASSERT(program >= 1 && program <= kProgramCount);
    // The chain links are one byte per program, at program − 1 from kChainLinkOffset.
    return byteAt(image, kChainLinkOffset + program - 1);
}

void WriteChainLink(QByteArray& image, int program, quint8 next) {
    Q_ASSERT(program >= 1 && program <= kProgramCount);
    image[kChainLinkOffset + program - 1] = char(next);
}

quint8 ReadChainStart(const QByteArray& image) {
    return byteAt(image, kChainStartOffset);
}

void WriteChainStart(QByteArray& image, quint8 start) {
    image[kChainStartOffset] = char(start);
}

// The checks run in a fixed order and return the first failure; an empty string means no problem.
// Memory is stored 0-based, so a stored 120 is reported as "memory 121".
QString StepReadProblem(const ProgramStepBytes& b) {
    if (b.memory > 119) return QStringLiteral("memory %1").arg(int(b.memory) + 1);
    if (b.runMode > 2) return QStringLiteral("run mode %1").arg(b.runMode);
    if (b.shortMask < 0 || b.shortMask > 255) return QStringLiteral("mask %1").arg(b.shortMask);
    // A time is refused only when negative, that is when its word had the top bit set.
    const qint16 times[4] = {b.onTime, b.offTime, b.pfTime, b.shortTime};
    for (int i = 0; i < 4; ++i)
        if (times[i] < 0)
            return QStringLiteral("%1 %2").arg(QLatin1String(kTimeNames[i]), TimeText(times[i]));
    return QString();
}

QString TimeText(qint16 tenths) {
    // Tenths become seconds, so 300 is shown as 30.0.
    return kx::Format(tenths * 0.1, QStringLiteral("##0.0"));
}

// Memory is entered 1-based and stored 0-based, so "12" stores 11. Times are seconds times ten,
// rounded, so "12.34" stores 123. Only the 0 to 32767 tenths range is checked here.
bool StepFromEditor(const StepEditorValues& v, ProgramStepBytes* bytes, QString* problem) {
    auto refuse = [problem](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    ProgramStepBytes b;
    double r = 0;
    if (!roundInto(numberIn(v.memory) - 1, 0, 119, &r))
        return refuse(QStringLiteral("memory %1").arg(v.memory.trimmed()));
    b.memory = quint8(r);
    if (v.runIndex < 0 || v.runIndex > 2) return refuse(QStringLiteral("run mode"));
    b.runMode = quint8(v.runIndex);
    if (!roundInto(numberIn(v.mask), 0, 255, &r))
        return refuse(QStringLiteral("mask %1").arg(v.mask.trimmed()));
    b.shortMask = qint16(r);
    qint16 tenths[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!roundInto(numberIn(v.times[i]) * 10, 0, 32767, &r))
            return refuse(
                QStringLiteral("%1 %2").arg(QLatin1String(kTimeNames[i]), v.times[i].trimmed()));
        tenths[i] = qint16(r);
    }
    b.onTime = tenths[0];
    b.offTime = tenths[1];
    b.pfTime = tenths[2];
    b.shortTime = tenths[3];
    // On refusal *bytes is left untouched. bytes and problem may each be null.
    if (bytes) *bytes = b;
    return true;
}

QStringList SplitMemSetting(const QString& record) {
    // An empty record and a record with the wrong number of fields both give an empty list.
    if (record.isEmpty()) return {};
    const QStringList fields = record.split(QLatin1Char(','));
    if (fields.size() != kMemSettingFields) return {};
    return fields;
}

bool ReadImageFile(const QString& path, qsizetype size, const QString& kind, QByteArray* image,
                   QString* error) {
    QString failure;
    // When ReadFileStart fails, its own message is kept. When it returns fewer than size bytes,
    // the message names both counts, such as "100 of" the expected size.
    const std::optional<QByteArray> data = kx::ReadFileStart(path, size, &failure);
    if (data && data->size() < size)
        failure = QStringLiteral("The file %1 is not a %2: %3 of %4 bytes.")
                      .arg(QDir::toNativeSeparators(path), kind)
                      .arg(data->size())
                      .arg(size);
    else if (data)
        *image = *data;
    // On success error is set to empty. *image is written only when enough bytes were read.
    if (error) *error = failure;
    return failure.isEmpty();
}

bool ReadProgramImageFile(const QString& path, QByteArray* image, QString* error) {
    // The size passed in is the full program image, so a shorter file is refused before any
    // checksum test.
    return ReadImageFile(path, kProgramImageSize, QStringLiteral("program image"), image, error);
}

} // namespace kxapp
