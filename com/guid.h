#pragma once
// A 128-bit class, interface or library identifier, written as
// "{AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619}".
#include <QString>
#include <QStringView>

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "kxcom_export.h"

namespace com {

struct KXCOM_EXPORT Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    constexpr Guid() = default;
    constexpr Guid(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3,
                   std::array<std::uint8_t, 8> d4)
        : data1(d1), data2(d2), data3(d3), data4(d4) {}

    // Accepts the braced form and the bare form, in either case. Anything else (wrong
    // length, misplaced dashes, a non-hex digit) gives nothing.
    static std::optional<Guid> parse(QStringView text);

    // Like parse(), but a malformed text raises com::Error(E_INVALIDARG) naming the text.
    static Guid fromString(QStringView text);

    // Braced, upper case: "{AEC3D0BF-F7D2-4D9E-A67B-3F3A562CF619}".
    QString toString() const;

    constexpr bool isNull() const { return *this == Guid{}; }

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

KXCOM_EXPORT std::size_t qHash(const Guid& g, std::size_t seed = 0) noexcept;

} // namespace com

template <> struct std::hash<com::Guid> {
    std::size_t operator()(const com::Guid& g) const noexcept { return com::qHash(g); }
};
