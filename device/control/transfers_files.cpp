// The transfer files in the temporary folder.
#include "transfers_files.h"

#include <QFile>
#include <QFileInfo>

#include "platform/errors.h"
#include "platform/folders.h"

namespace kxdevice::transfers {

void fail(int number, const QString& description) {
    throw kx::RuntimeError(number, description);
}

void requireTempFolder() {
    if (!kx::ensureTempFolder())
        fail(errPathNotFound, QString("Path not found: the temporary folder %1 cannot be "
                                      "created or is not private to this user")
                                  .arg(kx::tempFolder()));
}

bool fileExists(const QString& path) {
    return QFileInfo(path).isFile();
}

void removeFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return;
    if (!QFile::remove(path)) fail(errPathFileAccess, "Path/File access error: " + path);
}

namespace {

void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode) {
    QFile file(path);
    if (!file.open(mode)) fail(errPathFileAccess, "Path/File access error: " + path);
    if (file.write(bytes) != bytes.size())
        fail(errPathFileAccess, "Path/File access error (writing): " + path);
    if (!file.flush()) fail(errPathFileAccess, "Path/File access error (writing): " + path);
}

} // namespace

void writeOver(const QString& path, const QByteArray& bytes) {
    // ReadWrite: Qt truncates a file opened for writing only.
    write(path, bytes, QIODevice::ReadWrite);
}

void writeNew(const QString& path, const QByteArray& bytes) {
    write(path, bytes, QIODevice::WriteOnly | QIODevice::Truncate);
}

void createEmpty(const QString& path) {
    writeNew(path, QByteArray());
}

QByteArray readFirst(const QString& path, qsizetype n) {
    QFile file(path);
    if (!fileExists(path)) fail(errFileNotFound, "File not found: " + path);
    if (!file.open(QIODevice::ReadOnly)) fail(errPathFileAccess, "Path/File access error: " + path);
    QByteArray bytes = file.read(n);
    if (bytes.size() < n) bytes.append(n - bytes.size(), '\0');
    return bytes;
}

bool readBlockHeader(const QByteArray& bytes, BlockHeader* header) {
    if (bytes.size() < 2 || bytes[0] != '#' || bytes[1] < '1' || bytes[1] > '9') return false;
    const int n = bytes[1] - '0';
    const QByteArray countText = bytes.mid(2, n);
    if (countText.size() != n) return false;
    for (char c : countText)
        if (c < '0' || c > '9') return false;
    header->size = 2 + n;
    header->count = countText.toLongLong();
    return true;
}

} // namespace kxdevice::transfers
