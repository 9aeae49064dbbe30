// The component layer's view of the platform's registry store: the classes root only.
#include "registry_access.h"

#include "platform/registry.h"

namespace com::registry {

namespace reg = kx::registry;
using kx::RegRoot;

// Every call here targets RegRoot::ClassesRoot, and only kRegOk counts as success.
bool setString(const QString& key, const QString& name, const QString& value) {
    return reg::setString(RegRoot::ClassesRoot, key, name, value) == kx::kRegOk;
}

std::optional<QString> getString(const QString& key, const QString& name) {
    const auto v = reg::queryValue(RegRoot::ClassesRoot, key, name);
    // A value of any type other than REG_SZ reads as missing.
    if (!v || v->type != kx::REG_SZ) return std::nullopt;
    return v->text();
}

bool deleteKey(const QString& key) {
    const kx::RegStatus st = reg::deleteKey(RegRoot::ClassesRoot, key);
    // kRegNotFound counts as success, so deleting an absent key returns true.
    return st == kx::kRegOk || st == kx::kRegNotFound;
}

bool keyExists(const QString& key) {
    return reg::keyExists(RegRoot::ClassesRoot, key);
}

// Both lists must be empty; a key with only a default value is not empty.
bool isEmptyKey(const QString& key) {
    return reg::subKeys(RegRoot::ClassesRoot, key).isEmpty() &&
           reg::valueNames(RegRoot::ClassesRoot, key).isEmpty();
}

} // namespace com::registry
