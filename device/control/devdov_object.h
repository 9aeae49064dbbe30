#pragma once
// devDOV crosses the dispatch interface as an object: a dispatch object that carries the
// control's formatted-I/O session. Hosts may hand it back (set by reference) unchanged.
#include <memory>

#include "com/variant.h"

namespace visacom {
class FormattedIO488;
}

namespace kxdevice {

// Nothing when io is empty.
com::Variant wrapDevDOV(const std::shared_ptr<visacom::FormattedIO488>& io);
// The session carried by an object made by wrapDevDOV; Nothing gives an empty pointer.
// Any other value is a type mismatch (com::Error).
std::shared_ptr<visacom::FormattedIO488> unwrapDevDOV(const com::Variant& value);

} // namespace kxdevice
