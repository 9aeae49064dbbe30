#pragma once
// Classic-style calls on the registry store (registry.h): open a key, read a value into a
// byte buffer, close the key; plus create, set and delete. Status codes as the classic API
// gives them: ERROR_SUCCESS 0, ERROR_FILE_NOT_FOUND 2, ERROR_MORE_DATA 234, ...
#include <QString>

#include "kxplatform_export.h"
#include "registry.h"

namespace kx {

using HKEY = quint32;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

enum : long {
    ERROR_SUCCESS = 0,
    ERROR_FILE_NOT_FOUND = 2,
    ERROR_INVALID_HANDLE = 6,
    ERROR_INVALID_PARAMETER = 87,
    ERROR_MORE_DATA = 234,
    ERROR_NO_MORE_ITEMS = 259,
    ERROR_BADDB = 1009,
    ERROR_CANTWRITE = 1013,
};

// Access rights are accepted for the classic signatures; the store does not check them.
enum : quint32 {
    KEY_QUERY_VALUE = 0x0001,
    KEY_SET_VALUE = 0x0002,
    KEY_READ = 0x20019,
    KEY_WRITE = 0x20006,
    KEY_ALL_ACCESS = 0xF003F,
};

// Opens subKey below key (a root or an open key); ERROR_FILE_NOT_FOUND when it is missing.
KXPLATFORM_EXPORT long RegOpenKeyEx(HKEY key, const QString& subKey, quint32 options,
                                    quint32 samDesired, HKEY* result);

// Opens subKey below key, creating it (and the keys above it) when missing.
KXPLATFORM_EXPORT long RegCreateKey(HKEY key, const QString& subKey, HKEY* result);

// Reads a value (name "" = default value). type receives REG_SZ or REG_DWORD; data receives
// the raw bytes (see RegValue) when *dataSize is large enough, else ERROR_MORE_DATA; with
// data null only the size is given. *dataSize is set to the value's size in every case
// where the value exists. Any of type, data and dataSize may be null (data needs dataSize).
KXPLATFORM_EXPORT long RegQueryValueEx(HKEY key, const QString& valueName, quint32* reserved,
                                       quint32* type, quint8* data, quint32* dataSize);

// Sets a value: REG_SZ takes the text's UTF-8 bytes (up to a zero byte, when there is one),
// REG_DWORD exactly 4 bytes, least significant first; other types ERROR_INVALID_PARAMETER.
KXPLATFORM_EXPORT long RegSetValueEx(HKEY key, const QString& valueName, quint32 reserved,
                                     quint32 type, const quint8* data, quint32 dataSize);

// Deletes subKey below key together with its subkeys and values.
KXPLATFORM_EXPORT long RegDeleteKey(HKEY key, const QString& subKey);
KXPLATFORM_EXPORT long RegDeleteValue(HKEY key, const QString& valueName);

// Closes an open key; the roots need no closing (closing them is a success too).
KXPLATFORM_EXPORT long RegCloseKey(HKEY key);

} // namespace kx
