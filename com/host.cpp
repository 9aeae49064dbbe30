/*
 * Resolves a registered class name to a CLSID, and the CLSID to its component file, through
 * registry lookups. It then creates the object through the file's class factory. Each failing step
 * raises com::Error naming the class or the file.
 */
#include "host.h"

#include "component_library.h"
#include "registry_access.h"

namespace com {

std::optional<Guid> clsidFromProgId(const QString& progId) {
    // A blank or whitespace-only name is refused before the registry is consulted.
    if (progId.trimmed().isEmpty()) return std::nullopt;
    const auto text = registry::getString(progId + QStringLiteral("\\CLSID"));
    if (!text) return std::nullopt;
    return Guid::parse(*text);
}

QString componentFile(const Guid& clsid) {
    const QString key = QStringLiteral("CLSID\\%1\\InprocServer32").arg(clsid.toString());
    return registry::getString(key).value_or(QString());
}

void* createInstanceRaw(const Guid& clsid, const Guid& iid) {
    const QString file = componentFile(clsid);
    if (file.isEmpty())
        throw Error(REGDB_E_CLASSNOTREG,
                    QStringLiteral("Class not registered: %1").arg(clsid.toString()));
    ComponentLibrary& lib = ComponentLibrary::load(file);

    Ptr<IClassFactory> factory;
    HRESULT hr = lib.getClassObject(clsid, IClassFactory::iid, factory.put());
    // A success code that still leaves no factory is reported as E_UNEXPECTED, so callers never
    // receive a null pointer.
    if (failed(hr) || !factory)
        throw Error(
            failed(hr) ? hr : E_UNEXPECTED,
            QStringLiteral("%1: %2 does not make %3").arg(errorText(hr), file, clsid.toString()));
    void* out = nullptr;
    hr = factory->CreateInstance(iid, &out);
    if (failed(hr) || !out)
        throw Error(failed(hr) ? hr : E_UNEXPECTED,
                    QStringLiteral("Cannot create %1: %2").arg(clsid.toString(), errorText(hr)));
    // The reference from CreateInstance is handed on as is; createInstance wraps it with
    // Ptr::adopt.
    return out;
}

Ptr<IDispatch> createObject(const QString& progId) {
    const auto clsid = clsidFromProgId(progId);
    if (!clsid)
        throw Error(REGDB_E_CLASSNOTREG, QStringLiteral("Class not registered: %1").arg(progId));
    return createInstance<IDispatch>(*clsid);
}

} // namespace com
