// The IEEE 488.2 definite-length block header at the start of a reply: "#", a digit n from 1
// to 9 and n count digits. An accepted header is exactly those bytes, and its count is the
// number they spell.
#include "fuzz_support.h"

#include "device/control/transfers_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kxfuzz::bytes(data, size);
    kxdevice::transfers::BlockHeader header;
    if (!kxdevice::transfers::readBlockHeader(bytes, &header)) return 0;
    const int digits = header.size - 2;
    kxfuzz::require(digits >= 1 && digits <= 9 && header.size <= bytes.size(),
                    "a header lies within the reply");
    kxfuzz::require(bytes.left(2) == "#" + QByteArray::number(digits),
                    "a header starts with '#' and its digit count");
    kxfuzz::require(header.count >= 0 &&
                        QByteArray::number(header.count).rightJustified(digits, '0') ==
                            bytes.mid(2, digits),
                    "the count is the number its digits spell");
    return 0;
}
