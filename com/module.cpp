/*
 * Serves the exports of one Module. getClassObject hands out a fresh class factory for a matching
 * CLSID, and the factory builds objects through that class's create function. Registration goes
 * through registerLibrary and unregisterLibrary, using the file path found from the Module's own
 * address. canUnloadNow reads the ModuleCounter that live factories, objects and server locks all
 * add to.
 */
#include "module.h"

#include <QFileInfo>

#include <dlfcn.h>

#include "registration.h"

namespace com {

namespace {

// Holds a reference into the module's class list. Being an Object, each factory counts as one live
// object on the counter.
class ClassFactory final : public Object<IClassFactory> {
  public:
    ClassFactory(ModuleCounter& m, const ClassInfo& info) : Object(m), info_(info) {}

    HRESULT CreateInstance(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Every exception becomes a code, so none leaves the interface call. Allocation failure
        // gives E_OUTOFMEMORY, an Error gives its own code, and anything else gives E_FAIL.
        try {
            return info_.create(module(), iid, out);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const Error& e) {
            return e.code();
        } catch (...) {
            return E_FAIL;
        }
    }

    // Each lock must be matched by an unlock, or canUnloadNow keeps returning S_FALSE.
    HRESULT LockServer(bool lock) override {
        if (lock)
            module().lock();
        else
            module().unlock();
        return S_OK;
    }

  private:
    const ClassInfo& info_;
};

} // namespace

Module::Module(TypeLibInfo library, std::vector<ClassInfo> classes)
    : library_(std::move(library)), classes_(std::move(classes)) {}

QString Module::filePath() const {
    Dl_info info{};
    // dladdr on the Module's own address finds the shared object that contains it. A failed lookup
    // gives an empty path.
    if (!dladdr(static_cast<const void*>(this), &info) || !info.dli_fname) return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

HRESULT Module::registerServer() const {
    const QString path = filePath();
    if (path.isEmpty()) return SELFREG_E_CLASS;
    return registerLibrary(library_, classes_, path);
}

HRESULT Module::unregisterServer() const {
    return unregisterLibrary(library_, classes_);
}

HRESULT Module::getClassObject(const Guid& clsid, const Guid& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    for (const ClassInfo& c : classes_) {
        if (c.clsid != clsid) continue;
        // The factory starts with one reference, and QueryInterface adds the caller's. Release
        // drops the creation reference, so on failure the factory deletes itself and *out stays
        // null.
        auto* factory = new ClassFactory(counter_, c);
        const HRESULT hr = factory->QueryInterface(iid, out);
        factory->Release();
        return hr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT Module::canUnloadNow() const {
    // The count includes factories still held by callers, not only created objects.
    return counter_.count() == 0 ? S_OK : S_FALSE;
}

} // namespace com
