/*
 * Maps classic handle-based registry calls onto the path-based registry store. Each opened or
 * created key gets a new number in a process-wide table that records its root and its path below
 * that root. The two root constants resolve without the table. Every call first turns its handle
 * into root and path, joins any subkey onto the path, and forwards the request to the registry
 * namespace, returning that status as it is. Handles stay in the table until RegCloseKey removes
 * them.
 */
#include "regapi.h"

#include <QHash>

#include <cstring>

namespace kx {

namespace {

// What a handle stands for: the root and the backslash-joined path below it, empty for the root
// itself.
struct OpenKey {
    RegRoot root;
    QString path;
};

// A function-local static, so the table is built on first use by any call.
QHash<HKEY, OpenKey>& openKeys() {
    static QHash<HKEY, OpenKey> keys;
    return keys;
}

// The next handle number; it counts up by one for each key opened or created.
HKEY g_nextHandle = 1;

// Roots resolve to an empty path. Any other handle must be in the table, so a closed or
// never-issued handle gives false.
bool resolve(HKEY key, OpenKey* out) {
    if (key == HKEY_CLASSES_ROOT) {
        *out = {RegRoot::ClassesRoot, QString()};
        return true;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        *out = {RegRoot::LocalMachine, QString()};
        return true;
    }
    const auto it = openKeys().constFind(key);
    if (it == openKeys().constEnd()) return false;
    *out = *it;
    return true;
}

// Empty parts are skipped so a root plus "SOFTWARE" gives "SOFTWARE", not a path with a leading
// backslash; "A" and "B\C" give "A\B\C".
QString joinPath(const QString& base, const QString& sub) {
    if (base.isEmpty()) return sub;
    if (sub.isEmpty()) return base;
    return base + QLatin1Char('\\') + sub;
}

HKEY newHandle(const OpenKey& key) {
    const HKEY handle = g_nextHandle++;
    openKeys().insert(handle, key);
    return handle;
}

} // namespace

// Existence is checked before a handle is made, so a missing key gives ERROR_FILE_NOT_FOUND and
// leaves *result untouched; options and access rights are ignored.
long RegOpenKeyEx(HKEY key, const QString& subKey, quint32, quint32, HKEY* result) {
    OpenKey base;
    if (!resolve(key, &base)) return ERROR_INVALID_HANDLE;
    if (!result) return ERROR_INVALID_PARAMETER;
    const OpenKey target{base.root, joinPath(base.path, subKey)};
    if (!registry::keyExists(target.root, target.path)) return ERROR_FILE_NOT_FOUND;
    *result = newHandle(target);
    return ERROR_SUCCESS;
}

long RegCreateKey(HKEY key, const QString& subKey, HKEY* result) {
    OpenKey base;
    if (!resolve(key, &base)) return ERROR_INVALID_HANDLE;
    if (!result) return ERROR_INVALID_PARAMETER;
    const OpenKey target{base.root, joinPath(base.path, subKey)};
    const RegStatus status = registry::createKey(target.root, target.path);
    // Store statuses use the classic codes, so a failure such as kRegInvalidParameter (87) is
    // returned as it is, and no handle is made.
    if (status != kRegOk) return status;
    *result = newHandle(target);
    return ERROR_SUCCESS;
}

long RegQueryValueEx(HKEY key, const QString& valueName, quint32*, quint32* type, quint8* data,
                     quint32* dataSize) {
    OpenKey k;
    if (!resolve(key, &k)) return ERROR_INVALID_HANDLE;
    // A buffer with no size to bound it is refused before the store is read.
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    const std::optional<RegValue> value = registry::queryValue(k.root, k.path, valueName);
    if (!value) return ERROR_FILE_NOT_FOUND;
    if (type) *type = value->type;
    const auto size = static_cast<quint32>(value->data.size());
    long status = ERROR_SUCCESS;
    if (data) {
        // Example: a REG_SZ "ab" is 3 bytes with its zero. A 2-byte buffer gets ERROR_MORE_DATA
        // and nothing is copied, yet *dataSize becomes 3 so the caller can retry.
        if (*dataSize < size)
            status = ERROR_MORE_DATA;
        else
            std::memcpy(data, value->data.constData(), size);
    }
    if (dataSize) *dataSize = size;
    return status;
}

long RegSetValueEx(HKEY key, const QString& valueName, quint32, quint32 type, const quint8* data,
                   quint32 dataSize) {
    OpenKey k;
    if (!resolve(key, &k)) return ERROR_INVALID_HANDLE;
    if (!data && dataSize > 0) return ERROR_INVALID_PARAMETER;
    if (type == REG_SZ) {
        QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(dataSize));
        // The text ends at the first zero byte, so a terminator counted in dataSize is not stored;
        // without a zero byte all dataSize bytes are taken.
        const qsizetype zero = bytes.indexOf('\0');
        if (zero >= 0) bytes.truncate(zero);
        return registry::setString(k.root, k.path, valueName, QString::fromUtf8(bytes));
    }
    // Bytes are assembled least significant first whatever the host order: 1a 00 00 00 gives 0x1a.
    // A DWORD of any size other than 4 falls through to ERROR_INVALID_PARAMETER.
    if (type == REG_DWORD && dataSize == 4) {
        const quint32 v = quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 |
                          quint32(data[3]) << 24;
        return registry::setDword(k.root, k.path, valueName, v);
    }
    return ERROR_INVALID_PARAMETER;
}

long RegDeleteKey(HKEY key, const QString& subKey) {
    OpenKey k;
    if (!resolve(key, &k)) return ERROR_INVALID_HANDLE;
    // If the joined path is empty, only the root is left; the store refuses that with
    // kRegInvalidParameter, so a root cannot be deleted through its constant.
    return registry::deleteKey(k.root, joinPath(k.path, subKey));
}

long RegDeleteValue(HKEY key, const QString& valueName) {
    OpenKey k;
    if (!resolve(key, &k)) return ERROR_INVALID_HANDLE;
    return registry::deleteValue(k.root, k.path, valueName);
}

long RegCloseKey(HKEY key) {
    // Roots are never in the table, so they count as a success before the lookup; closing the same
    // handle a second time gives ERROR_INVALID_HANDLE.
    if (key == HKEY_CLASSES_ROOT || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    return openKeys().remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace kx
