#pragma once
// The load's system-settings image (5580 bytes) as the Program page sees it, and the step
// record MemSettingText of the page's step cells. No window is needed here: the page's
// handlers (programs/program_*.cpp) read and write the image and the records through these
// functions.
//
// Image layout (offsets from 0):
//   0      4     checksum: the sum of the unsigned bytes 4..5579, big-endian
//   4      4112  device data (carried unchanged)
//   4116 + 120 (p - 1)   the block of program p = 1..12 (below)
//   5556   1     carried unchanged
//   5557   1     chain start: the first program's number minus 1 (0..11)
//   5558 + (p - 1)       chain link of program p: the next program (1..12), 0 = end
//   5570   10    carried unchanged
// Program block, step s = 1..10: memory number minus 1 at s - 1; the 16-bit little-endian
// signed fields P/F time at 10 + 2 (s - 1), short mask at 30 + ..., short time at 50 + ...,
// on time at 70 + ..., off time at 90 + ...; run mode (0 SKIP, 1 AUTO, 2 MANUAL) at
// 110 + (s - 1). Times count tenths of a second.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

namespace kxapp {

inline constexpr int kProgramImageSize = 5580;
inline constexpr int kProgramCount = 12;
inline constexpr int kStepCount = 10;
inline constexpr int kStepCells = kProgramCount * kStepCount;
inline constexpr int kProgramBlockStart = 4116;
inline constexpr int kProgramBlockSize = 120;
inline constexpr int kChainStartOffset = 5557;
inline constexpr int kChainLinkOffset = 5558;

// The checksum: the sum of the unsigned bytes 4..5579 (bytes beyond the image's end count
// as 0), and the value stored big-endian in bytes 0..3.
quint32 ImageByteSum(const QByteArray& image);
quint32 ImageStoredChecksum(const QByteArray& image);
// True when the image has exactly 5580 bytes and its stored checksum equals the sum.
bool ImageChecksumValid(const QByteArray& image);
// Stores the sum in bytes 0..3, most significant byte first (the image must be 5580 bytes).
void WriteImageChecksum(QByteArray& image);

// One step of a program block, as the image holds it.
struct ProgramStepBytes {
    quint8 memory = 0;  // memory number minus 1
    quint8 runMode = 0; // 0 SKIP, 1 AUTO, 2 MANUAL
    qint16 pfTime = 0;  // tenths of a second, like the three other times
    qint16 shortMask = 0;
    qint16 shortTime = 0;
    qint16 onTime = 0;
    qint16 offTime = 0;
    bool operator==(const ProgramStepBytes&) const = default;
};

// The cell index k of step s of program p (both from 1): 10 (p - 1) + (s - 1).
constexpr int StepCellIndex(int program, int step) {
    return kStepCount * (program - 1) + (step - 1);
}

// Step s (1..10) of program p (1..12). The image must be 5580 bytes.
ProgramStepBytes ReadProgramStep(const QByteArray& image, int program, int step);
void WriteProgramStep(QByteArray& image, int program, int step, const ProgramStepBytes& bytes);

// The chain: the link of program p (1..12) and the start byte.
quint8 ReadChainLink(const QByteArray& image, int program);
void WriteChainLink(QByteArray& image, int program, quint8 next);
quint8 ReadChainStart(const QByteArray& image);
void WriteChainStart(QByteArray& image, quint8 start);

// Why the editor cannot show a step of an image: "" when it can, else a short description
// such as "memory 201" (memory byte above 119, run mode above 2, mask outside 0..255, a
// negative time).
QString StepReadProblem(const ProgramStepBytes& bytes);

// A time of the image as the editor shows it: tenths times 0.1 with one decimal ("##0.0":
// 125 -> "12.5", 0 -> "0.0", 5 -> "0.5").
QString TimeText(qint16 tenths);

// What the step editor shows for one step, as the transfer reads it: the texts of the
// memory combo, the mask box and the four time boxes (on, off, P/F, short: txtProgMem 0..3)
// and the run-mode combo's list index.
struct StepEditorValues {
    QString memory;
    int runIndex = -1;
    QString mask;
    std::array<QString, 4> times; // on, off, P/F, short
};

// The image's step from the editor's values: memory byte = the number in the memory text
// minus 1; run mode = the list index; mask = the number in the mask text; each time = the
// number in its text times 10, rounded to the nearest whole number. "The number in a text"
// is the number at its start ("Off" and "" count as 0). When a value does not fit its field
// (memory outside 1..120, no run mode, mask outside 0..255, a time below 0 or above 3276.7 s)
// the result is false and `problem` says which ("memory 0", "run mode", "mask 300",
// "On-Timer 4000").
bool StepFromEditor(const StepEditorValues& values, ProgramStepBytes* bytes, QString* problem);

// ---- MemSettingText -----------------------------------------------------------------------
// 13 fields joined by ",": program, step, run mode, short mask, then for on, off, P/F and
// short time the tick ("0"/"1") and the time, then the memory number.
// Example: "3,7,AUTO,5,1,0.01,1,2.5,1,10,0,Off,17".
inline constexpr int kMemSettingFields = 13;

// The record's fields; an empty list when the text does not split into exactly 13 fields
// at "," (then it is no record).
QStringList SplitMemSetting(const QString& record);

// ---- image files --------------------------------------------------------------------------
// Reads the first `size` bytes of an image file (a file of the temporary folder through the
// private folder). False, with `error` set, when the file cannot be opened or read ("Can not
// open file <name>: <reason>", or why the temporary folder is not used) or is shorter than
// `size` ("The file <name> is not a <kind>: 1200 of 5580 bytes."); `image` is then as it was.
bool ReadImageFile(const QString& path, qsizetype size, const QString& kind, QByteArray* image,
                   QString* error);

// ReadImageFile of the first 5580 bytes of a program image file ("... is not a program
// image: ..."). The checksum is not looked at here.
bool ReadProgramImageFile(const QString& path, QByteArray* image, QString* error);

} // namespace kxapp
