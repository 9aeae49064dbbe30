#pragma once
// The component-library side: what a library declares about itself (its type library and
// classes), the class factory, registration, and the state behind its four exports.
// See exports.h for the exports themselves.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "guid.h"
#include "interfaces.h"
#include "kxcom_export.h"
#include "object.h"

namespace com {

struct TypeLibInfo {
    Guid libid;
    QString name;    // "KXDevice"
    QString version; // "57.0"
    std::uint32_t lcid = 0;
};

struct InterfaceInfo {
    Guid iid; // null: none
    QString name;
};

// Makes a new object of a class and hands out its interface `iid` (S_OK), or fails.
using CreateFn = std::function<HRESULT(ModuleCounter&, const Guid& iid, void** out)>;

struct ClassInfo {
    QString progId; // registered class name, "KXDevice.DOVCtrl"
    Guid clsid;
    QString description;
    InterfaceInfo defaultInterface;
    InterfaceInfo eventInterface;
    bool control = false; // has a window for a host (IControlWindow)
    CreateFn create;
};

// CreateFn for a class T constructible from ModuleCounter&.
template <class T> CreateFn creatorOf() {
    return [](ModuleCounter& m, const Guid& iid, void** out) -> HRESULT {
        T* obj = new T(m);
        const HRESULT hr = obj->QueryInterface(iid, out);
        obj->Release();
        return hr;
    };
}

class KXCOM_EXPORT Module {
  public:
    // Define one Module per component library, as a static object of that library (its
    // address is how the library finds its own file).
    Module(TypeLibInfo library, std::vector<ClassInfo> classes);
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // What the four exports do.
    HRESULT registerServer() const;
    HRESULT unregisterServer() const;
    HRESULT getClassObject(const Guid& clsid, const Guid& iid, void** out);
    // S_OK when no object of the library is alive and no server lock is held, else S_FALSE.
    HRESULT canUnloadNow() const;

    ModuleCounter& counter() { return counter_; }
    const TypeLibInfo& library() const { return library_; }
    const std::vector<ClassInfo>& classes() const { return classes_; }

    // Absolute path of the file that holds this module, found at run time.
    QString filePath() const;

  private:
    TypeLibInfo library_;
    std::vector<ClassInfo> classes_;
    ModuleCounter counter_;
};

} // namespace com
