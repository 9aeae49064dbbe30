#pragma once
// devDOV crosses the dispatch interface as an object: a dispatch object that carries the
// control's formatted-I/O session. Hosts may hand it back (set by reference) unchanged.
#include <memory>

#include "com/object.h"
#include "com/variant.h"

namespace visacom {
class FormattedIO488;
}

namespace kxdevice {

// Nothing when io is empty. The object holds a count on `module` (the control's library)
// while it lives, so that the library is not unloaded under it.
com::Variant wrapDevDOV(com::ModuleCounter& module,
                        const std::shared_ptr<visacom::FormattedIO488>& io);
// The session carried by an object made by wrapDevDOV; Nothing gives an empty pointer.
// Any other value is a type mismatch (com::Error).
std::shared_ptr<visacom::FormattedIO488> unwrapDevDOV(const com::Variant& value);

} // namespace kxdevice
