/*
 * Converts identifiers between text and their four fields, and hashes them. parse() trims the text
 * and strips braces only from a 38-character braced form. It then checks the length and dash
 * positions and reads each group with readHex. toString() writes the same layout back, braced and
 * in upper case. qHash combines all fields so that Guid can key Qt and std containers.
 */
#include "guid.h"

#include <QHashFunctions>

#include "hresult.h"

namespace com {

namespace {

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`; false on a non-hex character.
bool readHex(QStringView s, qsizetype pos, int digits, std::uint64_t& out) {
    out = 0;
    for (int i = 0; i < digits; ++i) {
        // Callers check the length beforehand, so pos + digits stays inside the view; the furthest
        // read ends at index 36.
        const int v = hexValue(s[pos + i]);
        if (v < 0) return false;
        // Each digit shifts four bits in; for example, "1F" gives (1 << 4) | 15 = 31.
        out = (out << 4) | static_cast<std::uint64_t>(v);
    }
    return true;
}

} // namespace

std::optional<Guid> Guid::parse(QStringView text) {
    QStringView s = text.trimmed();
    if (s.size() == 38) {
        // A 38-character text must be braced on both ends; 36 characters are taken bare, and any
        // other length fails below.
        if (s.front() != u'{' || s.back() != u'}') return std::nullopt;
        s = s.mid(1, 36);
    }
    if (s.size() != 36) return std::nullopt;
    for (qsizetype dash : {8, 13, 18, 23})
        if (s[dash] != u'-') return std::nullopt;

    Guid g;
    std::uint64_t v = 0;
    if (!readHex(s, 0, 8, v)) return std::nullopt;
    g.data1 = static_cast<std::uint32_t>(v);
    if (!readHex(s, 9, 4, v)) return std::nullopt;
    g.data2 = static_cast<std::uint16_t>(v);
    if (!readHex(s, 14, 4, v)) return std::nullopt;
    g.data3 = static_cast<std::uint16_t>(v);
    // The last two groups are bytes in the order written.
    static constexpr qsizetype bytePos[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(s, bytePos[i], 2, v)) return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

Guid Guid::fromString(QStringView text) {
    if (auto g = parse(text)) return *g;
    throw Error(E_INVALIDARG, QStringLiteral("Malformed identifier \"%1\"").arg(text));
}

QString Guid::toString() const {
    auto hex = [](std::uint64_t v, int digits) {
        // rightJustified pads short numbers with zeros; for example, data2 0x2A becomes "002A".
        return QString::number(v, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    };
    QString out = QStringLiteral("{") + hex(data1, 8) + u'-' + hex(data2, 4) + u'-' +
                  hex(data3, 4) + u'-' + hex(data4[0], 2) + hex(data4[1], 2) + u'-';
    for (int i = 2; i < 8; ++i)
        out += hex(data4[i], 2);
    out += u'}';
    return out;
}

std::size_t qHash(const Guid& g, std::size_t seed) noexcept {
    return qHashMulti(seed, g.data1, g.data2, g.data3,
                      QByteArrayView(reinterpret_cast<const char*>(g.data4.data()), 8));
}

} // namespace com
