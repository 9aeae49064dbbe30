// The transfer files in the temporary folder.
#include "transfers_files.h"

#include <QFile>
#include <QFileInfo>

#include "platform/errors.h"
#include "platform/private_folder.h"

namespace kxdevice::transfers {

// Declared [[noreturn]] in the header, so nothing after a call to fail runs; the handlers' quiet
// guards catch the kx::RuntimeError it throws.
void fail(int number, const QString& description) {
    throw kx::RuntimeError(number, description);
}

void requireTempFolder() {
    // CreateMissing makes the folder when it is absent; if the folder cannot be opened as private,
    // the transfer ends with error 76.
    const kx::PrivateFolder folder(kx::PrivateFolder::CreateMissing);
    if (!folder.isOpen()) fail(errPathNotFound, "Path not found: " + folder.errorString());
}

bool fileExists(const QString& path) {
    if (const QString name = kx::PrivateFolder::nameOf(path); !name.isEmpty())
        return kx::PrivateFolder().exists(name);
    return QFileInfo(path).isFile();
}

void removeFile(const QString& path) {
    if (const QString name = kx::PrivateFolder::nameOf(path); !name.isEmpty()) {
        kx::PrivateFolder folder;
        // With the folder missing there is nothing to delete, so it returns without an error.
        if (!folder.isMissing() && !folder.remove(name))
            fail(errPathFileAccess, "Path/File access error: " + folder.errorString());
        return;
    }
    const QFileInfo info(path);
    // A dangling link reports exists() false but isSymLink() true, so it is still removed.
    if (!info.exists() && !info.isSymLink()) return;
    if (!QFile::remove(path)) fail(errPathFileAccess, "Path/File access error: " + path);
}

namespace {

void write(const QString& path, const QByteArray& bytes, kx::PrivateFolder::Writing writing) {
    QString error;
    if (!kx::WriteFileStart(path, bytes, writing, &error))
        fail(errPathFileAccess, "Path/File access error: " + error);
}

} // namespace

void writeOver(const QString& path, const QByteArray& bytes) {
    write(path, bytes, kx::PrivateFolder::KeepTail);
}

void writeNew(const QString& path, const QByteArray& bytes) {
    write(path, bytes, kx::PrivateFolder::Replace);
}

void createEmpty(const QString& path) {
    writeNew(path, QByteArray());
}

QByteArray readFirst(const QString& path, qsizetype n) {
    if (!fileExists(path)) fail(errFileNotFound, "File not found: " + path);
    QString error;
    std::optional<QByteArray> bytes = kx::ReadFileStart(path, n, &error);
    if (!bytes) fail(errPathFileAccess, "Path/File access error: " + error);
    // Pads to exactly n bytes; for example, a 5000-byte file read for 5580 gets 580 zero bytes
    // appended.
    if (bytes->size() < n) bytes->append(n - bytes->size(), '\0');
    return *bytes;
}

bool readBlockHeader(const QByteArray& bytes, BlockHeader* header) {
    // For example "#3892…" gives n = 3, countText "892", size 5 and count 892.
    if (bytes.size() < 2 || bytes[0] != '#' || bytes[1] < '1' || bytes[1] > '9') return false;
    const int n = bytes[1] - '0';
    const QByteArray countText = bytes.mid(2, n);
    // A shorter countText means the bytes end inside the header, which is not a whole header.
    if (countText.size() != n) return false;
    for (char c : countText)
        if (c < '0' || c > '9') return false;
    header->size = 2 + n;
    header->count = countText.toLongLong();
    return true;
}

} // namespace kxdevice::transfers
