// registry.ini: the text file behind the registry store. What a load keeps must come back
// unchanged after the store is saved and read again.
#include "fuzz_support.h"

#include "platform/registry_file.h"

namespace {

// Compares position by position: keys in the same order with the same paths, and each key's values
// in the same order with equal name, type, text and dword. A save that only reorders keys or
// values therefore counts as a change.
bool sameStore(const kx::detail::RegistryFile& a, const kx::detail::RegistryFile& b) {
    if (a.keys.size() != b.keys.size()) return false;
    for (qsizetype i = 0; i < a.keys.size(); ++i) {
        const kx::detail::RegKey& x = a.keys[i];
        const kx::detail::RegKey& y = b.keys[i];
        if (x.path != y.path || x.values.size() != y.values.size()) return false;
        for (qsizetype j = 0; j < x.values.size(); ++j) {
            const kx::detail::RegEntry& v = x.values[j];
            const kx::detail::RegEntry& w = y.values[j];
            if (v.name != w.name || v.type != w.type || v.text != w.text || v.dword != w.dword)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = kxfuzz::sandbox() + QStringLiteral("/input.ini");
    const QString saved = kxfuzz::sandbox() + QStringLiteral("/saved.ini");
    kxfuzz::writeFile(input, kxfuzz::bytes(data, size));

    kx::detail::RegistryFile store;
    store.load(input);
    // Each key the load kept must be found by its path through both lookups.
    for (const kx::detail::RegKey& key : store.keys)
        kxfuzz::require(store.exists(key.path) && store.indexOf(key.path) >= 0,
                        "a loaded key exists");
    QString error;
    // Saving must succeed whatever input the store was loaded from.
    kxfuzz::require(store.save(saved, &error), "the store is saved");
    kx::detail::RegistryFile again;
    again.load(saved);
    // The reload must set no error: nothing the store writes may be something its reader rejects.
    kxfuzz::require(again.error.isEmpty(), "a saved store reads without error");
    kxfuzz::require(sameStore(store, again), "a saved store reads back the same");
    return 0;
}
