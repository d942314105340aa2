#pragma once

#include "ColorValue.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace pimsel {

// A colour as the program stores it: a colour value (0x00BBGGRR), or, with the
// top bit set, a reference to entry (value AND 255) of the desktop colour
// scheme. A failed screen read gives all bits set.
using RawColor = std::int32_t;

// The reference to the scheme's button-face colour, the colour of an empty bank row.
inline constexpr RawColor clBtnFace = static_cast<RawColor>(0x8000000Fu);
// The "no colour" value; it can only come from a hand-edited settings file.
inline constexpr RawColor clNone = 0x1FFFFFFF;

// The desktop colour scheme: 25 entries, index 0-24 (scroll bar ... info background).
class ColorScheme {
public:
    static constexpr int entryCount = 25;
    static constexpr int buttonFace = 15;

    virtual ~ColorScheme() = default;
    // The colour of entry index, 0 <= index < entryCount.
    [[nodiscard]] virtual kit::ColorValue entry(int index) const = 0;
};

// A colour value as it is; a scheme reference as the scheme's current colour,
// black for an index that is no entry of the scheme.
[[nodiscard]] kit::ColorValue ResolveColor(RawColor value, const ColorScheme &scheme);

// Six upper-case hex digits, red, green, blue: "FF8000".
[[nodiscard]] QString HtmlCodeText(kit::ColorValue rgb);
// The name of the colour in the identifier table without its "cl" ("Silver"),
// empty when the colour has none.
[[nodiscard]] QString ColorNameText(kit::ColorValue rgb);
// "255,128,0".
[[nodiscard]] QString DecimalText(kit::ColorValue rgb);
// "$" and the value as eight upper-case hex digits, unsigned: "$8000000F".
[[nodiscard]] QString TColorText(RawColor value);
// "-1280, 300".
[[nodiscard]] QString PositionText(std::int32_t x, std::int32_t y);

// The identifier of a value in the 42-entry table ("clSilver", "clBtnFace",
// "clNone"); nothing when it has none.
[[nodiscard]] std::optional<QString> ColorIdentifier(std::uint32_t value);

} // namespace pimsel
