#pragma once
// IEEE 488.2 definite-length blocks: "#", one digit n, n digits of byte count, the bytes.
#include <QByteArray>
#include <optional>

namespace dovsim {

// The block for data, without a terminator: "#45580" followed by the 5580 bytes.
QByteArray makeBlock(const QByteArray& data);

struct ParsedBlock {
    QByteArray data;
    int consumed = 0; // bytes of the input taken by the block (header and data)
};

// Reads one block at the start of bytes (leading blanks skipped). nullopt when the bytes do not
// start with a well-formed header or hold fewer data bytes than the header announces.
std::optional<ParsedBlock> parseBlock(const QByteArray& bytes);

} // namespace dovsim
