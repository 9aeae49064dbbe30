#pragma once
// The header of an IEEE 488.2 definite-length block: "#", one digit n (1 to 9), then n
// digits that give the byte count. A pure function over bytes, so that every reader (and a
// fuzz target) parses headers the same way.
#include <QString>
#include <QtGlobal>

namespace visacom {

// The largest block that ReadIEEEBlock takes: well above the largest file of the load (the
// 122,880-byte raw screen dump, the screen bitmap, the 5,580-byte settings image).
constexpr qint64 kMaxBlockBytes = 16 * 1024 * 1024;

struct BlockHeader {
    enum class Result {
        Incomplete, // the bytes end inside the header: `size` bytes are needed to go on
        Complete,   // `size` header bytes announce `count` data bytes
        Malformed,  // not a definite-length header: `error` says why
        TooLarge,   // a well-formed header whose count exceeds the maximum
    };
    Result result = Result::Incomplete;
    qsizetype size = 1;
    qint64 count = 0;
    QString error;
};

// Parses the header at the start of bytes[0, size) (bytes[0] should be '#'); a count above
// maxCount gives TooLarge.
BlockHeader parseBlockHeader(const char* bytes, qsizetype size, qint64 maxCount = kMaxBlockBytes);

} // namespace visacom
