// The IEEE 488.2 definite-length block header at the start of a reply: "#", a digit n from 1
// to 9 and n count digits, as the VISA readers parse it (visacom::parseBlockHeader) and as the
// control's serial transfers find it (readBlockHeader). A complete header is exactly those
// bytes, its count is the number they spell, and the two parsers agree.
#include "fuzz_support.h"

#include "device/control/transfers_files.h"
#include "visa/visacom_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = kxfuzz::bytes(data, size);
    using Result = visacom::BlockHeader::Result;
    const visacom::BlockHeader visaHeader =
        visacom::parseBlockHeader(bytes.constData(), bytes.size());
    kxdevice::transfers::BlockHeader serialHeader;
    const bool serial = kxdevice::transfers::readBlockHeader(bytes, &serialHeader);

    switch (visaHeader.result) {
    case Result::Incomplete:
        kxfuzz::require(visaHeader.size > bytes.size(), "an incomplete header needs more bytes");
        kxfuzz::require(!serial, "both parsers find the header incomplete");
        return 0;
    case Result::Malformed:
        kxfuzz::require(!visaHeader.error.isEmpty(), "a malformed header says why");
        kxfuzz::require(!serial, "both parsers refuse a malformed header");
        return 0;
    case Result::TooLarge:
        kxfuzz::require(visaHeader.count > visacom::kMaxBlockBytes,
                        "only a large count is refused");
        break;
    case Result::Complete:
        kxfuzz::require(visaHeader.count >= 0 && visaHeader.count <= visacom::kMaxBlockBytes,
                        "a complete header's count is within the maximum");
        break;
    }
    kxfuzz::require(serial && serialHeader.size == visaHeader.size &&
                        serialHeader.count == visaHeader.count,
                    "both parsers read the same header");
    const int digits = int(visaHeader.size) - 2;
    kxfuzz::require(digits >= 1 && digits <= 9 && visaHeader.size <= bytes.size(),
                    "a header lies within the reply");
    kxfuzz::require(bytes.left(2) == "#" + QByteArray::number(digits),
                    "a header starts with '#' and its digit count");
    kxfuzz::require(QByteArray::number(visaHeader.count).rightJustified(digits, '0') ==
                        bytes.mid(2, digits),
                    "the count is the number its digits spell");
    return 0;
}
