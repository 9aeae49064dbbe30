#pragma once
// The text files of the command page: the catalogue "dovCommands.dat", command scripts
// ".scp" and run logs ".log". They are read line by line and written whole, with the errors
// of the classic file statements (number and description) as kx::RuntimeError.
#include <QString>
#include <QStringList>

namespace kxapp {

// Error numbers of the classic file statements.
inline constexpr int errFileNotFound = 53;   // "File not found"
inline constexpr int errDeviceIO = 57;       // "Device I/O error"
inline constexpr int errPathFileAccess = 75; // "Path/File access error"

// The lines of a text. A line ends at CR LF, at a CR alone or at an LF alone; the last line
// needs no end, and an end after it makes no further (empty) line. Nothing is trimmed, and
// empty lines between others are kept: "a\r\n\r\nb\r\n" gives "a", "", "b".
QStringList SplitTextLines(const QString& text);

// The text of a file's bytes: UTF-8, or Latin-1 when the bytes are not valid UTF-8 (a file
// written in a single-byte code page keeps every character it had).
QString DecodeText(const QByteArray& bytes);

// Reads a whole text file as its lines (SplitTextLines of DecodeText). Raises
// kx::RuntimeError errFileNotFound when the file does not exist, errPathFileAccess when it
// cannot be opened (no access, a folder), errDeviceIO when reading fails.
QStringList ReadTextLines(const QString& path);

// Replaces the file's content with `text` (UTF-8). The old content stays when the write
// fails. Raises kx::RuntimeError errPathFileAccess when the file cannot be created or
// opened, errDeviceIO when writing fails.
void WriteTextFile(const QString& path, const QString& text);

} // namespace kxapp
