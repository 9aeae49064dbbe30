/*
 * Gives file access inside the program's temporary folder only when that folder is a real
 * directory owned by the effective user, with no group or other permission bits. The constructor
 * opens the folder once with O_NOFOLLOW and keeps the descriptor. Every later call works relative
 * to that descriptor through openat, fstatat, renameat and unlinkat, and refuses names that could
 * leave the folder. Writes go to a fresh hidden file that is synced and then renamed over the
 * target. ReadFileStart and WriteFileStart send paths lying directly in the temporary folder
 * through a PrivateFolder and all other paths through QFile; failures are kept as text in error_.
 */
#include "private_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kx {

namespace {

// ELOOP comes from O_NOFOLLOW meeting a symbolic link, so it gets a plain reason instead of the
// system text.
QString reasonOf(int error) {
    if (error == ELOOP) return QStringLiteral("it is a link");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString refused(const QString& path, const QString& reason) {
    return QStringLiteral("The temporary folder %1 is not used: %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Why an existing folder is not private; empty when it is.
QString notPrivate(const struct stat& st) {
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("it is not a folder");
    // Compared with the effective user id, the one that open and mkdir act as.
    if (st.st_uid != geteuid()) return QStringLiteral("it belongs to another user");
    // Any group or other bit refuses the folder; the mode is shown in four octal digits, such as
    // 0755.
    if ((st.st_mode & 0077) != 0)
        return QStringLiteral("it is open to other users (mode %1)")
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return {};
}

int openFolder(const QByteArray& path) {
    // O_DIRECTORY fails with ENOTDIR on a non-folder, O_NOFOLLOW fails on a link, and O_CLOEXEC
    // keeps the descriptor out of child processes.
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

bool writeAll(int fd, const char* data, qint64 size) {
    // write may take fewer bytes than asked, so it loops; EINTR retries, and a zero count counts
    // as failure so the loop cannot spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Copies what lies beyond `from` bytes of the regular file `name` (when there is one) to out.
bool copyTail(int dir, const QByteArray& name, qint64 from, int out) {
    // O_NONBLOCK keeps a FIFO of that name from blocking the open; the fstat check below then
    // skips anything that is not a regular file.
    const int in = ::openat(dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // A missing target, or a link, means there is no tail to keep: success with nothing copied.
    if (in < 0) return errno == ENOENT || errno == ELOOP; // nothing to keep
    struct stat st {};
    bool ok = ::fstat(in, &st) == 0;
    // Only a regular file longer than from has a tail: with a 100-byte file and from 40, bytes
    // 40..99 are copied. A shorter file copies nothing and still returns ok.
    if (ok && S_ISREG(st.st_mode) && st.st_size > from && ::lseek(in, from, SEEK_SET) == from) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) break;
            if (n < 0 || !writeAll(out, buffer, n)) {
                ok = false;
                break;
            }
        }
    }
    ::close(in);
    return ok;
}

} // namespace

PrivateFolder::PrivateFolder(Opening opening) : path_(tempFolder()) {
    const QByteArray path = QFile::encodeName(path_);
    int fd = openFolder(path);
    // The folder is missing. OpenExisting stops here with missing_ set; otherwise the parent
    // folders are made and the folder itself is created with mode 0700.
    if (fd < 0 && errno == ENOENT) {
        if (opening == OpenExisting) {
            missing_ = true;
            error_ = QStringLiteral("The temporary folder %1 does not exist.")
                         .arg(QDir::toNativeSeparators(path_));
            return;
        }
        QDir().mkpath(QFileInfo(path_).absolutePath());
        // EEXIST is tolerated because another process may create the folder in between; the checks
        // below still apply to whatever is there.
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
            error_ = QStringLiteral("The temporary folder %1 cannot be created: %2.")
                         .arg(QDir::toNativeSeparators(path_), reasonOf(errno));
            return;
        }
        fd = openFolder(path);
    }
    struct stat st {};
    if (fd < 0) {
        const int error = errno;
        // lstat tells a link apart from other failures, whatever error open reported.
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            error_ = refused(path_, QStringLiteral("it is a link"));
        else if (error == ENOTDIR)
            error_ = refused(path_, QStringLiteral("it is not a folder"));
        else
            error_ = refused(path_, reasonOf(error));
        return;
    }
    // fstat on the open descriptor checks the same folder that later calls use, even if the path
    // is replaced afterwards.
    if (::fstat(fd, &st) != 0) {
        error_ = refused(path_, reasonOf(errno));
        ::close(fd);
        return;
    }
    if (const QString why = notPrivate(st); !why.isEmpty()) {
        error_ = refused(path_, why);
        ::close(fd);
        return;
    }
    // Only here is fd_ set; each failure path above closes any descriptor and leaves error_
    // filled.
    fd_ = fd;
}

PrivateFolder::~PrivateFolder() {
    if (fd_ >= 0) ::close(fd_);
}

bool PrivateFolder::usable(const QString& name) const {
    if (!isOpen()) return false; // error_ says why
    // Only a single component is accepted, so no name can reach outside the folder or name the
    // folder itself.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".") ||
        name == QLatin1String("..")) {
        error_ = QStringLiteral("\"%1\" is not a file name of the temporary folder.").arg(name);
        return false;
    }
    return true;
}

bool PrivateFolder::fail(const QString& what, const QString& name, int error) {
    error_ =
        QStringLiteral("%1 %2: %3")
            .arg(what, QDir::toNativeSeparators(path_ + QLatin1Char('/') + name), reasonOf(error));
    return false;
}

bool PrivateFolder::exists(const QString& name) const {
    if (!usable(name)) return false;
    struct stat st {};
    // The name is not followed if it is a link; only a regular file counts as existing.
    return ::fstatat(fd_, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(st.st_mode);
}

std::optional<QByteArray> PrivateFolder::read(const QString& name, qint64 maxBytes) {
    if (!usable(name)) return std::nullopt;
    // O_NOFOLLOW refuses links, O_NONBLOCK avoids blocking on a FIFO, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::openat(fd_, QFile::encodeName(name).constData(),
                            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        fail(QStringLiteral("Can not open file"), name, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error_ = QStringLiteral("Can not open file %1: it is not a regular file")
                     .arg(QDir::toNativeSeparators(path_ + QLatin1Char('/') + name));
        return std::nullopt;
    }
    // The buffer is the smaller of maxBytes and the file's present size: maxBytes 512 on a
    // 100-byte file gives 100. If the file shrinks meanwhile, the truncate below drops the
    // unfilled end.
    QByteArray bytes(qsizetype(qMin<qint64>(maxBytes, qMax<qint64>(st.st_size, 0))), '\0');
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail(QStringLiteral("Can not read file"), name, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    return bytes;
}

bool PrivateFolder::write(const QString& name, const QByteArray& bytes, Writing writing) {
    if (!usable(name)) return false;
    const QByteArray target = QFile::encodeName(name);
    // The new file: a name of its own that no other writer uses.
    static int serial = 0;
    QByteArray fresh;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        fresh = '.' + target + ".new-" + QByteArray::number(::getpid()) + '-' +
                QByteArray::number(++serial);
        fd = ::openat(fd_, fresh.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(QStringLiteral("Can not write file"), name, errno);
    bool ok = writeAll(fd, bytes.constData(), bytes.size());
    // KeepTail appends the old file's bytes beyond the new length: 10 bytes written over a 50-byte
    // file give the 10 new bytes followed by old bytes 10..49.
    if (ok && writing == KeepTail) ok = copyTail(fd_, target, bytes.size(), fd);
    // Keeps the errno of a failed write or copy; each later step overwrites it only when that step
    // itself fails.
    int error = errno;
    // Synced before the rename, so the name never points at content not yet on disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // renameat replaces the target in one step, so a reader sees either the old content or the
    // new.
    if (ok && ::renameat(fd_, fresh.constData(), fd_, target.constData()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlinkat(fd_, fresh.constData(), 0);
        return fail(QStringLiteral("Can not write file"), name, error);
    }
    return true;
}

bool PrivateFolder::remove(const QString& name) {
    if (!usable(name)) return false;
    // A file that is already missing counts as removed.
    if (::unlinkat(fd_, QFile::encodeName(name).constData(), 0) == 0 || errno == ENOENT)
        return true;
    return fail(QStringLiteral("Can not delete file"), name, errno);
}

// A path names a temporary-folder file only if, after cleaning, it lies directly inside
// tempFolder(); deeper paths give an empty string. For example, tempFolder() + "/a/../x.dat"
// cleans to the folder plus "/x.dat" and gives x.dat.
QString PrivateFolder::nameOf(const QString& path) {
    const QString folder = tempFolder() + QLatin1Char('/');
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (!clean.startsWith(folder)) return {};
    const QString name = clean.mid(folder.size());
    return name.contains(QLatin1Char('/')) ? QString() : name;
}

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes, QString* error) {
    std::optional<QByteArray> bytes;
    // Such paths get the folder's ownership and link checks instead of a plain QFile open.
    if (const QString name = PrivateFolder::nameOf(path); !name.isEmpty()) {
        PrivateFolder folder;
        bytes = folder.read(name, maxBytes);
        if (!bytes && error) *error = folder.errorString();
        return bytes;
    }
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Can not open file %1: %2").arg(shown, file.errorString());
        return std::nullopt;
    }
    // QFile::read returns at most maxBytes, fewer for a shorter file.
    bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Can not read file %1: %2").arg(shown, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

bool WriteFileStart(const QString& path, const QByteArray& bytes, PrivateFolder::Writing writing,
                    QString* error) {
    if (const QString name = PrivateFolder::nameOf(path); !name.isEmpty()) {
        PrivateFolder folder;
        if (folder.write(name, bytes, writing)) return true;
        if (error) *error = folder.errorString();
        return false;
    }
    QFile file(path);
    // ReadWrite keeps the file's tail: Qt truncates a file opened for writing only.
    const QIODevice::OpenMode mode = writing == PrivateFolder::KeepTail
                                         ? QIODevice::ReadWrite
                                         : QIODevice::WriteOnly | QIODevice::Truncate;
    // In ReadWrite mode, writing at position 0 overwrites only the first bytes.size() bytes and
    // leaves the rest.
    if (file.open(mode) && file.write(bytes) == bytes.size() && file.flush()) return true;
    if (error)
        *error = QStringLiteral("Can not write file %1: %2")
                     .arg(QDir::toNativeSeparators(path), file.errorString());
    return false;
}

} // namespace kx
