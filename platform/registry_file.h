#pragma once
// The text file behind the registry store (see registry.h for its format). Internal to the
// platform library.
#include <QList>
#include <QString>

#include "registry.h"

namespace kx::detail {

struct RegEntry {
    QString name; // "" = the default value
    RegType type = REG_SZ;
    QString text;
    quint32 dword = 0;
};

struct RegKey {
    QString path; // full path with the root's name, as first written
    QList<RegEntry> values;
};

class RegistryFile {
  public:
    // Reads the file; a missing file is an empty store. Lines that cannot be read are
    // skipped and reported in error (the first of them); the rest is kept.
    void load(const QString& fileName);
    // Writes the whole store atomically. False with a message when it cannot.
    bool save(const QString& fileName, QString* error) const;

    QString error; // "" when the file was read whole
    QList<RegKey> keys;

    // Index of the key with this full path (any case), -1 when it has no section.
    qsizetype indexOf(const QString& fullPath) const;
    // True when the key has a section or a subkey below it.
    bool exists(const QString& fullPath) const;
    // The key's section, made when missing.
    RegKey& ensure(const QString& fullPath);
};

// Joins a root and a backslash-separated path into a full key path, dropping empty parts
// ("\A\\B\" is "A\B").
QString fullKeyPath(RegRoot root, const QString& path);

// True when `path` lies below `ancestor` (both full paths, any case).
bool isBelow(const QString& path, const QString& ancestor);

} // namespace kx::detail
