#pragma once
// The load's sequence image (4380 bytes): its layout, its checksum, the code tables that turn
// its codes into texts and the scale tables that turn its counts into amperes, slew rates and
// seconds. No window and no messages here: a code outside its table gives no text, a scale
// that does not exist gives 0 and the text of the message that FormDOV shows for it.
//
// Byte order: the checksum in bytes 0 to 3 is big-endian, every other field of two or four
// bytes little-endian. Bytes that no field names are carried along unread.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace seqimage {

inline constexpr int kImageSize = 4380;
inline constexpr int kPointCount = 120;

// Offsets of the fields.
inline constexpr int kModuleCode = 4;   // byte
inline constexpr int kVersion = 5;      // two characters
inline constexpr int kVersionDigit = 7; // byte: the character is this value + 48
inline constexpr int kFirmware = 8;     // four characters
inline constexpr int kPoints = 12;      // 120 records of 20 bytes
inline constexpr int kPointSize = 20;
inline constexpr int kDurations = 2412; // 120 int32 counts of the points' time bases
inline constexpr int kLoopStart = 2892; // byte, counted from 0
inline constexpr int kRepeat = 2894;    // int16, 0 = without end
inline constexpr int kLoopEnd = 2896;   // byte, counted from 0
inline constexpr int kMode = 2898;      // byte
inline constexpr int kRange = 2899;     // byte
inline constexpr int kVoltRange = 2902; // byte: 0 = 16 V, 1 = 80 V
inline constexpr int kEndValue = 2904;  // int16, in counts

// Within a point record.
inline constexpr int kPointCurrent = 2;   // int16
inline constexpr int kPointRise = 6;      // int16
inline constexpr int kPointFall = 8;      // int16
inline constexpr int kPointTimeBase = 10; // int16

// Field readers (offsets must lie inside the image).
quint8 Byte(const QByteArray& image, int offset);
qint16 Int16(const QByteArray& image, int offset);
qint32 Int32(const QByteArray& image, int offset);

// The stored checksum (bytes 0 to 3, big-endian, as a signed 32-bit number) and the sum of
// the unsigned bytes 4 to 4379. The image is good exactly when the two are equal.
qint32 StoredChecksum(const QByteArray& image);
qint32 ByteSum(const QByteArray& image);

// One byte of the ANSI code page (Windows-1252) as a character; a zero byte is a NUL
// character, not an end of text.
QChar AnsiChar(quint8 byte);
// Header texts: the sequence version (bytes 5 and 6 and the character byte 7 + 48) and the
// master firmware version (bytes 8 to 11).
QString VersionText(const QByteArray& image);
QString FirmwareText(const QByteArray& image);

// The counts of point p (1 to 120).
struct PointCounts {
    qint16 current = 0;
    qint16 rise = 0;
    qint16 fall = 0;
    qint16 timeBase = 0;
    qint32 duration = 0;
};
PointCounts Point(const QByteArray& image, int p);

// The code tables; no text for a code outside the table.
std::optional<QString> LoadModuleText(int code); // 0 "7341XY" ... 7 "7352Y"
std::optional<QString> LoadModeText(int code);   // 0 "CC", 1 "CR", 2 "CV"
std::optional<QString> LoadRangeText(int code);  // 0 "Low", 1 "High"
// Seconds per count of time-base codes 5 to 11, as the text of the number ("1E-06" ... "1").
std::optional<QString> TimeBaseText(qint32 code);

// Message texts of the lookups.
inline constexpr const char* kLoadModuleError = "Load Module Error";
inline constexpr const char* kLoadModeError = "Load Mode Error";
inline constexpr const char* kLoadRangeError = "Load Range Error";
inline constexpr const char* kTimeBaseError = "SEQ TimeBase Undefined";
inline constexpr const char* kCCModeOnly = "Sequence Edit for CC Mode only";
inline constexpr const char* kModuleNotSupported = "Load Module Not supported";
inline constexpr const char* kRangeNotSupported = "Range Not supported";
inline constexpr const char* kSlewRangeNotSupported = "SlewRateRange Not supported";

// The scale tables, for CC sequences only: amperes per current count (single precision) and
// slew value per slew count (double precision) for the decoded mode, module and range texts.
// A lookup that finds no scale gives 0 and sets *message to the text to show.
float CurrentScale(const QString& mode, const QString& module, const QString& range,
                   QString* message);
double SlewScale(const QString& mode, const QString& module, const QString& range,
                 QString* message);

} // namespace seqimage
