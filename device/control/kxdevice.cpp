// The component library KXDevice: its type library, its one class and its four exports.
#include "com/exports.h"
#include "com/module.h"
#include "device/control/dovctrl.h"
#include "device/control/identifiers.h"

namespace {

com::Module& kxdeviceModule() {
    using namespace kxdevice;
    static com::Module module({LIBID_KXDevice, TypeLibName, TypeLibVersion, TypeLibLocale},
                              {{ProgId_DOVCtrl,
                                CLSID_DOVCtrl,
                                "DOVCtrl Control",
                                {IID_DOVCtrl, "_DOVCtrl"},
                                {DIID_DOVCtrlEvents, "__DOVCtrl"},
                                true,
                                com::creatorOf<DOVCtrl>()}});
    return module;
}

} // namespace

KX_COM_DEFINE_EXPORTS(kxdeviceModule())
