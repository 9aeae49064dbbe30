// The set-up of the targets that need nothing beyond the shared one.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kxfuzz::init();
    return 0;
}
