#pragma once
// The four entry points of a component library. In exactly one source file of the library:
//
//   static com::Module g_module(
//       {libid, "KXDevice", "57.0", 0x409},
//       {{"KXDevice.DOVCtrl", clsid, "DOVCtrl Control", {iid, "_DOVCtrl"},
//         {eventIid, "__DOVCtrl"}, true, com::creatorOf<DOVCtrl>()}});
//   KX_COM_DEFINE_EXPORTS(g_module)
//
// A host finds them by name (see host.h); kxregsvr calls the first two.
#include "guid.h"
#include "hresult.h"
#include "module.h"

namespace com {

using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
using DllGetClassObjectFn = HRESULT (*)(const Guid& clsid, const Guid& iid, void** out);
using DllCanUnloadNowFn = HRESULT (*)();

} // namespace com

#define KX_COM_EXPORT_SYMBOL extern "C" __attribute__((visibility("default")))

#define KX_COM_DEFINE_EXPORTS(module)                                                              \
    KX_COM_EXPORT_SYMBOL com::HRESULT DllRegisterServer() {                                        \
        return (module).registerServer();                                                          \
    }                                                                                              \
    KX_COM_EXPORT_SYMBOL com::HRESULT DllUnregisterServer() {                                      \
        return (module).unregisterServer();                                                        \
    }                                                                                              \
    KX_COM_EXPORT_SYMBOL com::HRESULT DllGetClassObject(const com::Guid& clsid,                    \
                                                        const com::Guid& iid, void** out) {        \
        return (module).getClassObject(clsid, iid, out);                                           \
    }                                                                                              \
    KX_COM_EXPORT_SYMBOL com::HRESULT DllCanUnloadNow() {                                          \
        return (module).canUnloadNow();                                                            \
    }
