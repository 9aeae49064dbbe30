/*
 * Writes and removes the classes-root keys of a component library. registerLibrary writes each
 * class's ProgID, CLSID and interface keys, then the type library's version key. It writes through
 * a Writer that keeps going after a failed write and reports the overall result. unregisterLibrary
 * deletes the top keys that registeredKeys lists, then the library key once no version remains
 * under it. Both report failure as SELFREG_E_CLASS.
 */
#include "registration.h"

#include <QFileInfo>

#include "registry_access.h"

namespace com {

namespace {

QString clsidKey(const ClassInfo& c) {
    return QStringLiteral("CLSID\\") + c.clsid.toString();
}

QString typeLibKey(const TypeLibInfo& lib) {
    // Version 57.0 gives TypeLib\{libid}\57.0, so several versions sit side by side under one
    // library key.
    return QStringLiteral("TypeLib\\%1\\%2").arg(lib.libid.toString(), lib.version);
}

QString interfaceKey(const InterfaceInfo& i) {
    return QStringLiteral("Interface\\") + i.iid.toString();
}

// A null iid means the class has no such interface, so it gets no Interface key. The default
// interface comes before the event interface.
QList<InterfaceInfo> interfacesOf(const ClassInfo& c) {
    QList<InterfaceInfo> out;
    for (const InterfaceInfo& i : {c.defaultInterface, c.eventInterface})
        if (!i.iid.isNull()) out.append(i);
    return out;
}

// Collects the writes so that one failure fails the registration.
class Writer {
  public:
    void set(const QString& key, const QString& value, const QString& name = {}) {
        // The write comes before && so it is still made after an earlier failure; ok_ only
        // remembers that one failed.
        ok_ = registry::setString(key, name, value) && ok_;
    }
    bool ok() const { return ok_; }

  private:
    bool ok_ = true;
};

} // namespace

QStringList registeredKeys(const TypeLibInfo& lib, const std::vector<ClassInfo>& classes) {
    QStringList keys;
    for (const ClassInfo& c : classes) {
        keys << c.progId << clsidKey(c);
        for (const InterfaceInfo& i : interfacesOf(c))
            keys << interfaceKey(i);
    }
    keys << typeLibKey(lib);
    // Classes that share an interface would otherwise list its key once per class.
    keys.removeDuplicates();
    return keys;
}

HRESULT registerLibrary(const TypeLibInfo& lib, const std::vector<ClassInfo>& classes,
                        const QString& filePath) {
    // A relative path is made absolute, so the stored path does not depend on the working
    // directory.
    const QString path = QFileInfo(filePath).absoluteFilePath();
    const QString libid = lib.libid.toString();
    Writer w;
    for (const ClassInfo& c : classes) {
        w.set(c.progId, c.description);
        w.set(c.progId + QStringLiteral("\\CLSID"), c.clsid.toString());

        const QString key = clsidKey(c);
        w.set(key, c.description);
        w.set(key + QStringLiteral("\\InprocServer32"), path);
        // ThreadingModel is a named value on the same key whose default value holds the path.
        w.set(key + QStringLiteral("\\InprocServer32"), QStringLiteral("Apartment"),
              QStringLiteral("ThreadingModel"));
        w.set(key + QStringLiteral("\\ProgID"), c.progId);
        w.set(key + QStringLiteral("\\TypeLib"), libid);
        w.set(key + QStringLiteral("\\Version"), lib.version);
        // An empty default value is written only to create the Control key as a marker.
        if (c.control) w.set(key + QStringLiteral("\\Control"), QString());

        for (const InterfaceInfo& i : interfacesOf(c)) {
            const QString ikey = interfaceKey(i);
            w.set(ikey, i.name);
            w.set(ikey + QStringLiteral("\\TypeLib"), libid);
            w.set(ikey + QStringLiteral("\\TypeLib"), lib.version, QStringLiteral("Version"));
        }
    }
    const QString tkey = typeLibKey(lib);
    w.set(tkey, lib.name);
    // The lcid is printed in hex, so lcid 0 gives TypeLib\{libid}\57.0\0\linux.
    w.set(tkey + QStringLiteral("\\%1\\linux").arg(lib.lcid, 0, 16), path);
    w.set(tkey + QStringLiteral("\\FLAGS"), QStringLiteral("0"));
    w.set(tkey + QStringLiteral("\\HELPDIR"), QFileInfo(path).absolutePath());
    return w.ok() ? S_OK : SELFREG_E_CLASS;
}

HRESULT unregisterLibrary(const TypeLibInfo& lib, const std::vector<ClassInfo>& classes) {
    bool ok = true;
    // A key that is already gone counts as deleted, so unregistering twice still returns S_OK.
    // Every key is tried even after a failure.
    for (const QString& key : registeredKeys(lib, classes))
        ok = registry::deleteKey(key) && ok;
    // The library's key holds only its versions: it goes with the last one.
    const QString libKey = QStringLiteral("TypeLib\\") + lib.libid.toString();
    // keyExists is checked first because isEmptyKey is also true for a missing key.
    if (registry::keyExists(libKey) && registry::isEmptyKey(libKey))
        ok = registry::deleteKey(libKey) && ok;
    return ok ? S_OK : SELFREG_E_CLASS;
}

} // namespace com
