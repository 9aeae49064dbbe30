// The load's raw screen dump (DispOutD.dat in the private folder) rendered by the control:
// the base layer, the two overlay planes and the saved bitmap.
#include "fuzz_support.h"

#include "com/object.h"
#include "device/control/dovctrl.h"
#include "platform/folders.h"

#include <QApplication>

#include <cstdlib>

namespace {

QApplication* g_app = nullptr;
com::ModuleCounter* g_counter = nullptr;
kxdevice::DOVCtrl* g_ctrl = nullptr;

// libFuzzer ends the process with exit(): the control and the application close first, as
// in the program, so that what they hold is freed before the leak check.
void closeAll() {
    g_ctrl->Release();
    delete g_counter;
    delete g_app;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    kxfuzz::init();
    g_app = new QApplication(*argc, *argv);
    kxfuzz::require(kx::ensureTempFolder(), "the private folder is made");
    g_counter = new com::ModuleCounter;
    g_ctrl = new kxdevice::DOVCtrl(*g_counter);
    std::atexit(closeAll);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::writeFile(kx::tempFile(QStringLiteral("DispOutD.dat")), kxfuzz::bytes(data, size));
    kxfuzz::require(g_ctrl->SaveScreenBitmap(kx::tempFile(QStringLiteral("DOV200K.bmp"))),
                    "a dump is rendered and saved");
    return 0;
}
