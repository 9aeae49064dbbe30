#pragma once
// A component file loaded into the process, with its four entry points. Files stay loaded
// for the life of the process unless freeUnusedLibraries() finds them idle, so objects
// made from them never outlive their code.
#include <QString>

#include <memory>

#include "exports.h"
#include "kxcom_export.h"

class QLibrary;

namespace com {

// Unloads the loaded component files whose DllCanUnloadNow answers S_OK; returns how many.
KXCOM_EXPORT int freeUnusedLibraries();

class KXCOM_EXPORT ComponentLibrary {
  public:
    // Loads `path` (or finds it already loaded). Raises com::Error: CO_E_DLLNOTFOUND when the
    // file is missing, CO_E_ERRORINDLL when it cannot be loaded, E_PROCNOTFOUND when an
    // entry point is missing; the description names the file.
    static ComponentLibrary& load(const QString& path);

    QString path() const { return path_; }

    HRESULT registerServer() const { return register_(); }
    HRESULT unregisterServer() const { return unregister_(); }
    HRESULT getClassObject(const Guid& clsid, const Guid& iid, void** out) const {
        return getClassObject_(clsid, iid, out);
    }
    HRESULT canUnloadNow() const { return canUnloadNow_(); }

    ComponentLibrary(const ComponentLibrary&) = delete;
    ComponentLibrary& operator=(const ComponentLibrary&) = delete;
    ~ComponentLibrary();

  private:
    explicit ComponentLibrary(const QString& path);

    QString path_;
    std::unique_ptr<QLibrary> lib_;
    DllRegisterServerFn register_ = nullptr;
    DllUnregisterServerFn unregister_ = nullptr;
    DllGetClassObjectFn getClassObject_ = nullptr;
    DllCanUnloadNowFn canUnloadNow_ = nullptr;

    friend KXCOM_EXPORT int freeUnusedLibraries();
};

} // namespace com
