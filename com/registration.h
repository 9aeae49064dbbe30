#pragma once
// The registry keys of a component library under the classes root:
//   <ProgID>                               = description
//   <ProgID>\CLSID                         = {clsid}
//   CLSID\{clsid}                          = description
//   CLSID\{clsid}\InprocServer32           = absolute path of the component file
//   CLSID\{clsid}\ProgID                   = ProgID
//   CLSID\{clsid}\TypeLib                  = {libid}
//   CLSID\{clsid}\Version                  = type library version
//   CLSID\{clsid}\Control                  (controls only)
//   TypeLib\{libid}\<version>              = library name
//   TypeLib\{libid}\<version>\<lcid>\linux = absolute path of the component file
//   TypeLib\{libid}\<version>\FLAGS        = "0"
//   TypeLib\{libid}\<version>\HELPDIR      = folder of the component file
//   Interface\{iid}                        = interface name
//   Interface\{iid}\TypeLib                = {libid}, value "Version" = version
#include <QString>
#include <QStringList>

#include <vector>

#include "kxcom_export.h"
#include "module.h"

namespace com {

// Writes the keys; SELFREG_E_CLASS when the store cannot be written.
KXCOM_EXPORT HRESULT registerLibrary(const TypeLibInfo& lib, const std::vector<ClassInfo>& classes,
                                     const QString& filePath);
// Removes exactly the keys that registerLibrary writes (the ProgID, CLSID and Interface
// keys, and the library's version key; the library's key too when no version is left).
KXCOM_EXPORT HRESULT unregisterLibrary(const TypeLibInfo& lib,
                                       const std::vector<ClassInfo>& classes);

// The top keys that registration owns (what unregistration deletes).
KXCOM_EXPORT QStringList registeredKeys(const TypeLibInfo& lib,
                                        const std::vector<ClassInfo>& classes);

} // namespace com
