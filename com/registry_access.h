#pragma once
// The part of the registry store that component registration uses: string values under
// the classes root (HKEY_CLASSES_ROOT). Key paths are backslash-separated and relative to
// that root; the value name "" is the key's default value.
#include <QString>

#include <optional>

#include "kxcom_export.h"

namespace com::registry {

// Creates the key when missing. False when the store cannot be written.
KXCOM_EXPORT bool setString(const QString& key, const QString& name, const QString& value);
// Nothing when the key or the value is missing.
KXCOM_EXPORT std::optional<QString> getString(const QString& key, const QString& name = {});
// Removes the key with all its subkeys and values; true when it is gone afterwards.
KXCOM_EXPORT bool deleteKey(const QString& key);
KXCOM_EXPORT bool keyExists(const QString& key);
// True when the key has neither subkeys nor values (also when it is missing).
KXCOM_EXPORT bool isEmptyKey(const QString& key);

} // namespace com::registry
