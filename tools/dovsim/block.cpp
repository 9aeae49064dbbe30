/*
 * Builds and parses IEEE 488.2 definite-length blocks: makeBlock writes the header from the
 * decimal byte count, and parseBlock checks the header digit by digit before slicing out exactly
 * the announced number of data bytes.
 */
#include "tools/dovsim/block.h"

namespace dovsim {

QByteArray makeBlock(const QByteArray& data) {
    const QByteArray count = QByteArray::number(data.size());
    // For "hello" the count is "5", one digit long, giving "#15hello".
    return "#" + QByteArray::number(count.size()) + count + data;
}

// A length digit of '0' is rejected. consumed counts skipped blanks, header and data, so bytes
// after the block are left for the caller. Example: "  #3012" followed by at least 12 bytes gives
// 12 data bytes and consumed 2+5+12 = 19.
std::optional<ParsedBlock> parseBlock(const QByteArray& bytes) {
    int pos = 0;
    while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t'))
        ++pos;
    if (pos + 2 > bytes.size() || bytes[pos] != '#') return std::nullopt;
    const char n = bytes[pos + 1];
    if (n < '1' || n > '9') return std::nullopt;
    const int digits = n - '0';
    const int start = pos + 2;
    if (start + digits > bytes.size()) return std::nullopt;
    qint64 count = 0;
    for (int i = start; i < start + digits; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') return std::nullopt;
        count = count * 10 + (bytes[i] - '0');
    }
    const int dataStart = start + digits;
    if (dataStart + count > bytes.size()) return std::nullopt;
    return ParsedBlock{bytes.mid(dataStart, count), int(dataStart + count)};
}

} // namespace dovsim
