#pragma once
// The fixed files of the load's transfers in the temporary folder, the run-time errors that
// end a transfer, and the header of a definite-length block as it arrives. Every helper that
// can fail throws kx::RuntimeError; the handlers end quietly on it.
//
// A path in the temporary folder ("<tempFolder()>/<name>") is used only through
// kx::PrivateFolder: not at all while the folder is not private, without following links,
// and written as a new file renamed into place. Any other path (a host's file name for a
// screen capture) is used as it is.
#include <QByteArray>
#include <QString>

namespace kxdevice::transfers {

// Classic run-time error numbers of the file statements.
enum : int {
    errSubscriptOutOfRange = 9,
    errFileNotFound = 53,
    errPathFileAccess = 75,
    errPathNotFound = 76,
};

[[noreturn]] void fail(int number, const QString& description);

// Creates the temporary folder ("C:\temp") when it is missing; a folder that cannot be made
// or that is not private to this user ends the transfer.
void requireTempFolder();

bool fileExists(const QString& path);
// Deletes the file when it exists.
void removeFile(const QString& path);

// Writes bytes from the file's start, keeping whatever lies beyond them of an older, longer
// file (the file statement's Put).
void writeOver(const QString& path, const QByteArray& bytes);
// Writes the file anew: it holds exactly these bytes.
void writeNew(const QString& path, const QByteArray& bytes);
// Opens the file for writing (anew) and closes it: a file that cannot be written fails here,
// before anything is asked of the load.
void createEmpty(const QString& path);

// The first n bytes of the file; past its end the bytes read as zeros, as the file
// statement's Get fills them. A missing file is an error.
QByteArray readFirst(const QString& path, qsizetype n);

// The definite-length block header at the start of bytes: "#", a digit n from 1 to 9 and n
// count digits. False when the bytes do not start with a whole header.
struct BlockHeader {
    int size = 0;     // 2 + n
    qint64 count = 0; // the data bytes it announces
};
bool readBlockHeader(const QByteArray& bytes, BlockHeader* header);

} // namespace kxdevice::transfers
