#pragma once
// The registry store: keys under HKEY_LOCAL_MACHINE and HKEY_CLASSES_ROOT with REG_SZ and
// REG_DWORD values, kept in one text file ($KX_REGISTRY, else <config folder>/registry.ini).
//
// The file has one section per key and one line per value, in the manner of a .reg file:
//   [HKEY_CLASSES_ROOT\KXDevice.DOVCtrl\CLSID]
//   @="{...}"                      (the key's default value, value name "")
//   "PATH"="C:\\Tools\\x.exe"      (text with \\ \" \n \r \t escapes)
//   "Count"=dword:0000001a
// Lines starting with ";" are comments. Key and value names compare without regard to
// letter case and keep the case they were first written with.
//
// Every call reads the file afresh, so another process's changes are seen at once; every
// change rewrites the whole file atomically, under a lock file ("<file>.lock"). A file
// with lines that cannot be read is still read as far as it can be, but it is never
// rewritten: changes then fail with a message naming the file and the line (lastError()),
// so nothing in it is lost.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

#include "kxplatform_export.h"

namespace kx {

enum class RegRoot { ClassesRoot, LocalMachine };

enum RegType : quint32 { REG_NONE = 0, REG_SZ = 1, REG_DWORD = 4 };

// A value as the classic query returns it: its type and raw bytes. REG_SZ: the text in
// UTF-8 followed by one zero byte; REG_DWORD: four bytes, least significant first.
struct RegValue {
    RegType type = REG_NONE;
    QByteArray data;

    QString text() const;  // REG_SZ: the text without its terminating zero
    quint32 dword() const; // REG_DWORD: the number
};

// Status of a registry operation (the classic codes; see regapi.h).
enum RegStatus : long {
    kRegOk = 0,
    kRegNotFound = 2,          // ERROR_FILE_NOT_FOUND
    kRegInvalidParameter = 87, // ERROR_INVALID_PARAMETER: empty key path or name component
    kRegBadStore = 1009,       // ERROR_BADDB: the file has lines that cannot be read
    kRegCannotWrite = 1013,    // ERROR_CANTWRITE: the file cannot be written or locked
};

namespace registry {

// The file in use.
KXPLATFORM_EXPORT QString storePath();

// "HKEY_LOCAL_MACHINE" / "HKEY_CLASSES_ROOT".
KXPLATFORM_EXPORT QString rootName(RegRoot root);

// Key paths are backslash-separated below the root ("SOFTWARE\Microsoft\Shared Tools").
// Creating a key creates the keys above it; creating an existing key is a success.
KXPLATFORM_EXPORT RegStatus createKey(RegRoot root, const QString& path);
KXPLATFORM_EXPORT bool keyExists(RegRoot root, const QString& path);

// Sets a value, creating the key when it is missing. Value name "" is the default value.
KXPLATFORM_EXPORT RegStatus setString(RegRoot root, const QString& path, const QString& name,
                                      const QString& value);
KXPLATFORM_EXPORT RegStatus setDword(RegRoot root, const QString& path, const QString& name,
                                     quint32 value);

// The value, or nothing when the key or the value is missing.
KXPLATFORM_EXPORT std::optional<RegValue> queryValue(RegRoot root, const QString& path,
                                                     const QString& name);

// The names of the key's direct subkeys and of its values ("" for the default value), in
// the order they were written.
KXPLATFORM_EXPORT QStringList subKeys(RegRoot root, const QString& path);
KXPLATFORM_EXPORT QStringList valueNames(RegRoot root, const QString& path);

// Deletes a key with all its subkeys and values; kRegNotFound when it is missing.
KXPLATFORM_EXPORT RegStatus deleteKey(RegRoot root, const QString& path);
KXPLATFORM_EXPORT RegStatus deleteValue(RegRoot root, const QString& path, const QString& name);

// What went wrong in the last operation that failed with kRegBadStore or kRegCannotWrite
// (also set when a read meets a damaged file).
KXPLATFORM_EXPORT QString lastError();

} // namespace registry
} // namespace kx
