// The load's raw screen dump (DispOutD.dat in the private folder) rendered by the control:
// the base layer, the two overlay planes and the saved bitmap.
#include "fuzz_support.h"

#include "com/object.h"
#include "device/control/dovctrl.h"
#include "platform/folders.h"

#include <QApplication>

namespace {
kxdevice::DOVCtrl* g_ctrl = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    kxfuzz::init();
    new QApplication(*argc, *argv);
    kxfuzz::require(kx::ensureTempFolder(), "the private folder is made");
    g_ctrl = new kxdevice::DOVCtrl(*new com::ModuleCounter);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::writeFile(kx::tempFile(QStringLiteral("DispOutD.dat")), kxfuzz::bytes(data, size));
    kxfuzz::require(g_ctrl->SaveScreenBitmap(kx::tempFile(QStringLiteral("DOV200K.bmp"))),
                    "a dump is rendered and saved");
    return 0;
}
