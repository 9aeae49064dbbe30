#pragma once
// The host side: making objects by registered class name, as a program that calls
// CreateObject("KXDevice.DOVCtrl") does.
//
//   registered class name -> CLSID -> component file -> load it -> DllGetClassObject
//   -> IClassFactory::CreateInstance -> the interface asked for
#include <QString>

#include <optional>

#include "guid.h"
#include "interfaces.h"
#include "kxcom_export.h"
#include "ptr.h"

namespace com {

// "<ProgID>\CLSID" of the registry; nothing when the name is not registered or the value
// is not an identifier.
KXCOM_EXPORT std::optional<Guid> clsidFromProgId(const QString& progId);

// "CLSID\{clsid}\InprocServer32"; empty when not registered.
KXCOM_EXPORT QString componentFile(const Guid& clsid);

// Makes an object of class `clsid` and returns its interface `iid`: a reference that the
// caller owns. Raises com::Error: REGDB_E_CLASSNOTREG ("Class not registered"), the errors
// of ComponentLibrary::load, CLASS_E_CLASSNOTAVAILABLE when the file does not serve the
// class, E_NOINTERFACE, or what the class factory answers.
KXCOM_EXPORT void* createInstanceRaw(const Guid& clsid, const Guid& iid);

template <class I = IUnknown> Ptr<I> createInstance(const Guid& clsid) {
    return Ptr<I>::adopt(static_cast<I*>(createInstanceRaw(clsid, I::iid)));
}

// By registered class name ("CreateObject"); the object's IDispatch.
KXCOM_EXPORT Ptr<IDispatch> createObject(const QString& progId);

} // namespace com
