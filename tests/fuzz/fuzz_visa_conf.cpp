// visa.conf: the resource file of the VISA layer (aliases and resource names, comments),
// and the resolution of every name it declares.
#include "fuzz_support.h"

#include "visa/resource_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const visa::ResourceTable table =
        visa::ResourceTable::parse(kxfuzz::bytes(data, size), QStringLiteral("visa.conf"));
    for (const visa::Resource& r : table.resources()) {
        kxfuzz::require(r.driver != nullptr, "a declared resource has a transport");
        kxfuzz::require(table.find(r.name) != nullptr, "a declared name is found");
        visa::Resource resolved;
        kxfuzz::require(visa::resolveResource(table, r.name, &resolved) == VI_SUCCESS,
                        "a declared name resolves");
    }
    return 0;
}
