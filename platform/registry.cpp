/*
 * Implements the file-backed registry store. Readers load the whole file through RegistryFile on
 * each call and search its key sections without regard to case. Writers go through modify, which
 * takes a lock file beside the store, reloads the file and applies a change. It saves the file
 * only when the change succeeds and the file was read without errors. Failures of kind
 * kRegBadStore and kRegCannotWrite, and any read that meets a damaged file, leave their message in
 * a shared last-error string.
 */
#include "registry.h"

#include "folders.h"
#include "registry_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QtEndian>

namespace kx {

// Drops only one trailing zero, the one queryValue appends; the bytes 'h', 'i', 0 give "hi".
QString RegValue::text() const {
    QByteArray bytes = data;
    if (bytes.endsWith('\0')) bytes.chop(1);
    return QString::fromUtf8(bytes);
}

quint32 RegValue::dword() const {
    // Shorter data gives 0 rather than a read past the buffer; bytes beyond the fourth are
    // ignored.
    if (data.size() < 4) return 0;
    return qFromLittleEndian<quint32>(data.constData());
}

namespace registry {

namespace {

// Shared by every call and not cleared on success, so it keeps the last failure until another one
// overwrites it.
QString g_lastError;

using detail::fullKeyPath;
using detail::isBelow;
using detail::RegistryFile;

// Empty components are skipped here and later dropped by fullKeyPath, so "A\\B" passes while " \B"
// fails; an empty path passes and means the root.
bool validPath(const QString& path) {
    // A name component may not be made of blanks only.
    for (const QString& p : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (p.trimmed().isEmpty()) return false;
    }
    return true;
}

// A missing file loads as an empty store. A damaged file still yields the lines that could be
// read, and its message is recorded.
RegistryFile read() {
    RegistryFile file;
    file.load(storePath());
    if (!file.error.isEmpty()) g_lastError = file.error;
    return file;
}

// Reads, changes and rewrites the file under the lock. `change` returns the status of the
// change itself; the file is written only when that is kRegOk.
template <typename Change> RegStatus modify(Change change) {
    const QString path = storePath();
    QDir().mkpath(QFileInfo(path).absolutePath()); // the lock file lives beside it
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits up to five seconds for another writer, then gives up with kRegCannotWrite and changes
    // nothing.
    if (!lock.tryLock(5000)) {
        g_lastError = QStringLiteral("The registry file %1 is locked by another program (%2)")
                          .arg(path, path + QStringLiteral(".lock"));
        return kRegCannotWrite;
    }
    // The file is reloaded under the lock, so a change another process made after an earlier read
    // is kept rather than overwritten.
    RegistryFile file;
    file.load(path);
    // A file with unreadable lines is never saved, since saving it would drop those lines.
    if (!file.error.isEmpty()) {
        g_lastError = file.error + QStringLiteral("; it is left unchanged");
        return kRegBadStore;
    }
    // The change works only on the in-memory copy; a status other than kRegOk returns here and
    // leaves the file untouched.
    const RegStatus status = change(file);
    if (status != kRegOk) return status;
    QString error;
    if (!file.save(path, &error)) {
        g_lastError = error;
        return kRegCannotWrite;
    }
    return kRegOk;
}

RegStatus setEntry(RegRoot root, const QString& path, const detail::RegEntry& entry) {
    if (!validPath(path)) return kRegInvalidParameter;
    return modify([&](RegistryFile& file) {
        // Creates the key and any missing ancestors, so setting a value on a missing key creates
        // that key.
        detail::RegKey& key = file.ensure(fullKeyPath(root, path));
        for (detail::RegEntry& e : key.values) {
            // A matching name is replaced in place, keeping its position and its first spelling:
            // setting "count" over "Count" stores the new value under "Count".
            if (e.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
                const QString keepName = e.name;
                e = entry;
                e.name = keepName;
                return kRegOk;
            }
        }
        // New names are appended, so valueNames lists them in the order they were first written.
        key.values.append(entry);
        return kRegOk;
    });
}

} // namespace

QString storePath() {
    // A non-empty KX_REGISTRY overrides the configured location; an empty variable counts as
    // unset.
    const QString explicitPath = QString::fromLocal8Bit(qgetenv("KX_REGISTRY"));
    if (!explicitPath.isEmpty()) return explicitPath;
    return configFolder() + QStringLiteral("/registry.ini");
}

QString rootName(RegRoot root) {
    return root == RegRoot::ClassesRoot ? QStringLiteral("HKEY_CLASSES_ROOT")
                                        : QStringLiteral("HKEY_LOCAL_MACHINE");
}

RegStatus createKey(RegRoot root, const QString& path) {
    if (!validPath(path)) return kRegInvalidParameter;
    const QString full = fullKeyPath(root, path);
    // A root, or a key with a section of its own, is there already: no rewrite.
    if (!full.contains(QLatin1Char('\\')) || read().indexOf(full) >= 0) return kRegOk;
    // A key without a section of its own, for example one implied only by a subkey's section, is
    // given one along with any missing ancestors.
    return modify([&](RegistryFile& file) {
        file.ensure(full);
        return kRegOk;
    });
}

bool keyExists(RegRoot root, const QString& path) {
    // A key exists when it has a section or any section lies below it, and a root always exists;
    // an invalid path is reported as missing.
    return validPath(path) && read().exists(fullKeyPath(root, path));
}

RegStatus setString(RegRoot root, const QString& path, const QString& name, const QString& value) {
    detail::RegEntry e;
    e.name = name;
    e.type = REG_SZ;
    e.text = value;
    return setEntry(root, path, e);
}

RegStatus setDword(RegRoot root, const QString& path, const QString& name, quint32 value) {
    detail::RegEntry e;
    e.name = name;
    e.type = REG_DWORD;
    e.dword = value;
    return setEntry(root, path, e);
}

std::optional<RegValue> queryValue(RegRoot root, const QString& path, const QString& name) {
    const RegistryFile file = read();
    // Only the key's own section is searched, so a key implied only by its subkeys has no values.
    const qsizetype i = file.indexOf(fullKeyPath(root, path));
    if (i < 0) return std::nullopt;
    for (const detail::RegEntry& e : file.keys[i].values) {
        if (e.name.compare(name, Qt::CaseInsensitive) != 0) continue;
        RegValue v;
        v.type = e.type;
        // Bytes are built in the classic layout: the DWORD 26 becomes 1a 00 00 00, and the text
        // "hi" becomes 'h', 'i', 0.
        if (e.type == REG_DWORD) {
            v.data.resize(4);
            qToLittleEndian<quint32>(e.dword, v.data.data());
        } else {
            v.data = e.text.toUtf8();
            v.data.append('\0');
        }
        return v;
    }
    return std::nullopt;
}

QStringList subKeys(RegRoot root, const QString& path) {
    const RegistryFile file = read();
    const QString parent = fullKeyPath(root, path);
    QStringList out;
    for (const detail::RegKey& k : file.keys) {
        if (!isBelow(k.path, parent)) continue;
        // For the parent "HKEY_LOCAL_MACHINE\A" and the section "HKEY_LOCAL_MACHINE\A\B\C", the
        // child is "B". A name that differs only in case is listed once, in the order it is first
        // met.
        const QString child = k.path.mid(parent.size() + 1).section(QLatin1Char('\\'), 0, 0);
        if (!out.contains(child, Qt::CaseInsensitive)) out << child;
    }
    return out;
}

QStringList valueNames(RegRoot root, const QString& path) {
    const RegistryFile file = read();
    const qsizetype i = file.indexOf(fullKeyPath(root, path));
    QStringList out;
    if (i >= 0) {
        for (const detail::RegEntry& e : file.keys[i].values)
            out << e.name;
    }
    return out;
}

RegStatus deleteKey(RegRoot root, const QString& path) {
    // The root check is made on the full path: an empty path, or one made only of backslashes,
    // leaves just the root name, which has no backslash.
    const QString full = fullKeyPath(root, path);
    if (!validPath(path) || !full.contains(QLatin1Char('\\')))
        return kRegInvalidParameter; // a root cannot be deleted
    return modify([&](RegistryFile& file) {
        // A key that exists only through sections below it still counts as found.
        if (!file.exists(full)) return kRegNotFound;
        // Removes the key's own section and every section below it. A sibling that shares a
        // prefix, such as "AB" beside "A", is kept because isBelow needs a backslash after the
        // prefix.
        file.keys.removeIf([&](const detail::RegKey& k) {
            return k.path.compare(full, Qt::CaseInsensitive) == 0 || isBelow(k.path, full);
        });
        return kRegOk;
    });
}

RegStatus deleteValue(RegRoot root, const QString& path, const QString& name) {
    // Removes every value whose name matches in any case. It returns kRegNotFound when the key has
    // no section or no such value, and then nothing is written.
    return modify([&](RegistryFile& file) {
        const qsizetype i = file.indexOf(fullKeyPath(root, path));
        if (i < 0) return kRegNotFound;
        const auto removed = file.keys[i].values.removeIf([&](const detail::RegEntry& e) {
            return e.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        return removed > 0 ? kRegOk : kRegNotFound;
    });
}

// The message of the most recent failure, kept even when later calls succeeded.
QString lastError() {
    return g_lastError;
}

} // namespace registry
} // namespace kx
