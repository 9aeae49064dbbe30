/*
 * Loads component files once per canonical path and keeps them in a process-wide cache. load()
 * checks that the file exists, then returns the cached entry or constructs a new one. The
 * constructor loads the file and resolves all four entry points. If any entry point is missing it
 * unloads the file again, so a half-usable library is never cached. freeUnusedLibraries() walks
 * the same cache and is the one place here where entries are unloaded and deleted.
 */
#include "component_library.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>

namespace com {

struct LibraryCache {
    QHash<QString, ComponentLibrary*> loaded; // by canonical path; never deleted while loaded

    // Never destroyed: component files stay loaded until the process ends, and their
    // code may still run while other static objects are destroyed.
    static LibraryCache& instance() {
        static auto* cache = new LibraryCache;
        return *cache;
    }
};

namespace {

template <class Fn> Fn resolve(QLibrary& lib, const char* name, const QString& path) {
    auto fn = reinterpret_cast<Fn>(lib.resolve(name));
    if (!fn)
        throw Error(E_PROCNOTFOUND, QStringLiteral("The component file %1 has no entry point %2")
                                        .arg(path, QLatin1String(name)));
    return fn;
}

} // namespace

ComponentLibrary::ComponentLibrary(const QString& path)
    : path_(path), lib_(std::make_unique<QLibrary>()) {
    // The file name is given exactly (component files need not end in ".so").
    lib_->setFileName(path);
    if (!lib_->load())
        throw Error(
            CO_E_ERRORINDLL,
            QStringLiteral("Cannot load the component file %1: %2").arg(path, lib_->errorString()));
    // If any resolve throws, the file is unloaded before rethrowing; the object was never inserted
    // into the cache, so nothing else refers to it.
    try {
        register_ = resolve<DllRegisterServerFn>(*lib_, "DllRegisterServer", path);
        unregister_ = resolve<DllUnregisterServerFn>(*lib_, "DllUnregisterServer", path);
        getClassObject_ = resolve<DllGetClassObjectFn>(*lib_, "DllGetClassObject", path);
        canUnloadNow_ = resolve<DllCanUnloadNowFn>(*lib_, "DllCanUnloadNow", path);
    } catch (...) {
        lib_->unload();
        throw;
    }
}

ComponentLibrary::~ComponentLibrary() = default;

ComponentLibrary& ComponentLibrary::load(const QString& path) {
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.isFile())
        throw Error(CO_E_DLLNOTFOUND, QStringLiteral("Component file not found: %1").arg(path));
    // Keyed by canonical path so that two spellings of the same file, such as a relative path and
    // a symlink, share one entry; the library itself is loaded by absolute path.
    const QString key = fi.canonicalFilePath();
    auto& cache = LibraryCache::instance().loaded;
    if (ComponentLibrary* lib = cache.value(key)) return *lib;
    auto* lib = new ComponentLibrary(fi.absoluteFilePath());
    cache.insert(key, lib);
    return *lib;
}

int freeUnusedLibraries() {
    auto& cache = LibraryCache::instance().loaded;
    int freed = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        ComponentLibrary* lib = it.value();
        if (lib->canUnloadNow() == S_OK) {
            // The file is unloaded explicitly before its entry is deleted; erase returns the next
            // iterator, so the walk continues past the removed entry.
            lib->lib_->unload();
            delete lib;
            it = cache.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

} // namespace com
