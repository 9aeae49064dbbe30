/*
 * Decodes the sequence image without any window. The readers take little-endian fields and the
 * big-endian checksum from the byte array. The text decoders map header bytes through Windows-1252
 * and the code tables. CurrentScale and SlewScale share Lookup, which picks a row of kScales by
 * module text and a column by range text; the two differ only in which pair of optional members
 * they read and which range message they give. The only data here are constant tables, and every
 * reader expects offsets inside the image.
 */
#include "programs/sequence_image.h"

#include <iterator>

#include "platform/forms.h"

namespace seqimage {

namespace {

// Windows-1252 at 0x80 to 0x9F; the five codes it leaves undefined keep their own value.
constexpr char16_t kAnsi80[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One row of the scale tables. A range that the module does not serve has no value.
struct ScaleRow {
    const char* module;
    std::optional<float> currentHigh;
    std::optional<float> currentLow;
    std::optional<double> slewHigh;
    std::optional<double> slewLow;
};

// A missing value makes Lookup fail with the range message: for example, "7352X" with range "Low"
// gives 0 and "Range Not supported".
const ScaleRow kScales[] = {
    {"7341", 0.005f, 0.0005f, 0.0032, 0.00032},
    {"7352X", 0.001f, std::nullopt, 0.0008, std::nullopt},
    {"7352Y", 0.01f, 0.001f, 0.0064, 0.00064},
    {"7363", 0.01f, 0.001f, 0.01, 0.001},
    {"7364", 0.002f, 0.0002f, 0.0016, 0.00016},
};

// The row of a module text. Module code 0 decodes to "7341XY" (the X and Y variants of the
// 7341), which the row "7341" serves.
const ScaleRow* RowOf(const QString& module) {
    const QString key = module == QLatin1String("7341XY") ? QStringLiteral("7341") : module;
    for (const ScaleRow& row : kScales)
        if (key == QLatin1String(row.module)) return &row;
    // Any other module text, such as "7385", finds no row and gives kModuleNotSupported.
    return nullptr;
}

template <class T>
T Lookup(const QString& mode, const QString& module, const QString& range,
         std::optional<T> ScaleRow::*high, std::optional<T> ScaleRow::*low,
         const char* rangeMessage, QString* message) {
    // Sets the message only when the caller passed one, and returns 0 of the scale's own type.
    auto fail = [message](const char* text) {
        if (message) *message = QString::fromLatin1(text);
        return T(0);
    };
    // The checks run in order: mode, then module, then range. A CR sequence with an unknown module
    // therefore reports only the CC-mode message.
    if (mode != QLatin1String("CC")) return fail(kCCModeOnly);
    const ScaleRow* row = RowOf(module);
    if (!row) return fail(kModuleNotSupported);
    std::optional<T> value;
    // A range text other than "High" or "Low" leaves the value empty and fails with the range
    // message.
    if (range == QLatin1String("High"))
        value = row->*high;
    else if (range == QLatin1String("Low"))
        value = row->*low;
    if (!value) return fail(rangeMessage);
    // Cleared on success, so the caller can treat a non-empty message as a failure.
    if (message) message->clear();
    return *value;
}

} // namespace

quint8 Byte(const QByteArray& image, int offset) {
    return quint8(image.at(offset));
}

qint16 Int16(const QByteArray& image, int offset) {
    // The low byte comes first: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF give -1 through the
    // signed cast.
    return qint16(quint16(Byte(image, offset)) | quint16(Byte(image, offset + 1)) << 8);
}

qint32 Int32(const QByteArray& image, int offset) {
    quint32 v = 0;
    // Shifting in from the highest byte makes the field little-endian: bytes 01 00 00 00 give 1.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | Byte(image, offset + i);
    return qint32(v);
}

qint32 StoredChecksum(const QByteArray& image) {
    quint32 v = 0;
    // Big-endian, unlike Int32: bytes 00 00 01 02 give 258.
    for (int i = 0; i < 4; ++i)
        v = v << 8 | Byte(image, i);
    return qint32(v);
}

qint32 ByteSum(const QByteArray& image) {
    // 4376 bytes of at most 255 each sum to at most 1115880, which fits easily.
    qint32 sum = 0; // at most 4376 * 255
    for (int i = 4; i < kImageSize; ++i)
        sum += Byte(image, i);
    return sum;
}

QChar AnsiChar(quint8 byte) {
    // Above 0x9F, Windows-1252 and Latin-1 agree, so those bytes keep their own code point.
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kAnsi80[byte - 0x80]);
    return QChar(char16_t(byte));
}

QString VersionText(const QByteArray& image) {
    QString text;
    text += AnsiChar(Byte(image, kVersion));
    text += AnsiChar(Byte(image, kVersion + 1));
    // A digit byte above 207 makes a code beyond the code page: that code's own character.
    const int code = Byte(image, kVersionDigit) + 48;
    text += code <= 0xFF ? AnsiChar(quint8(code)) : QChar(char16_t(code));
    return text;
}

QString FirmwareText(const QByteArray& image) {
    QString text;
    for (int i = 0; i < 4; ++i)
        text += AnsiChar(Byte(image, kFirmware + i));
    return text;
}

PointCounts Point(const QByteArray& image, int p) {
    // Point 1 starts at offset 12 and point 120 at 12 + 20 × 119 = 2392. Durations are a separate
    // array of 4-byte counts.
    const int record = kPoints + kPointSize * (p - 1);
    PointCounts c;
    c.current = Int16(image, record + kPointCurrent);
    c.rise = Int16(image, record + kPointRise);
    c.fall = Int16(image, record + kPointFall);
    c.timeBase = Int16(image, record + kPointTimeBase);
    c.duration = Int32(image, kDurations + 4 * (p - 1));
    return c;
}

std::optional<QString> LoadModuleText(int code) {
    static const char* const kModules[] = {"7341XY", "7352X", "7363",  "7364",
                                           "7385",   "7386",  "73197", "7352Y"};
    // Negative codes and codes of 8 or more have no text.
    if (code < 0 || code >= int(std::size(kModules))) return std::nullopt;
    return QString::fromLatin1(kModules[code]);
}

std::optional<QString> LoadModeText(int code) {
    static const char* const kModes[] = {"CC", "CR", "CV"};
    if (code < 0 || code >= int(std::size(kModes))) return std::nullopt;
    return QString::fromLatin1(kModes[code]);
}

std::optional<QString> LoadRangeText(int code) {
    if (code == 0) return QStringLiteral("Low");
    if (code == 1) return QStringLiteral("High");
    return std::nullopt;
}

std::optional<QString> TimeBaseText(qint32 code) {
    switch (code) {
    // Each step of the code multiplies the number by 10: code 8 gives 0.001 and code 11 gives 1.
    case 5:
        return kx::CStr(0.000001);
    case 6:
        return kx::CStr(0.00001);
    case 7:
        return kx::CStr(0.0001);
    case 8:
        return kx::CStr(0.001);
    case 9:
        return kx::CStr(0.01);
    case 10:
        return kx::CStr(0.1);
    case 11:
        return kx::CStr(1);
    default:
        return std::nullopt;
    }
}

float CurrentScale(const QString& mode, const QString& module, const QString& range,
                   QString* message) {
    return Lookup<float>(mode, module, range, &ScaleRow::currentHigh, &ScaleRow::currentLow,
                         kRangeNotSupported, message);
}

double SlewScale(const QString& mode, const QString& module, const QString& range,
                 QString* message) {
    return Lookup<double>(mode, module, range, &ScaleRow::slewHigh, &ScaleRow::slewLow,
                          kSlewRangeNotSupported, message);
}

} // namespace seqimage
