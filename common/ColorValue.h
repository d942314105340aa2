#pragma once

#include <QString>

#include <cstdint>

class QColor;

namespace kit {

// An RGB colour as 0x00BBGGRR: red in the low byte, then green, then blue.
// All programs of the kit keep colours in this form.
using ColorValue = std::uint32_t;

[[nodiscard]] constexpr int redOf(ColorValue c)
{
    return static_cast<int>(c & 255u);
}
[[nodiscard]] constexpr int greenOf(ColorValue c)
{
    return static_cast<int>((c >> 8) & 255u);
}
[[nodiscard]] constexpr int blueOf(ColorValue c)
{
    return static_cast<int>((c >> 16) & 255u);
}

// Components outside 0-255 are cut to their low byte so that one component can
// never spill into the next.
[[nodiscard]] constexpr ColorValue makeColor(int red, int green, int blue)
{
    return (static_cast<ColorValue>(red) & 255u) | ((static_cast<ColorValue>(green) & 255u) << 8)
        | ((static_cast<ColorValue>(blue) & 255u) << 16);
}

// Conversions to and from Qt's 0xAARRGGBB form (alpha is dropped / set opaque).
[[nodiscard]] unsigned int toQRgb(ColorValue c);
[[nodiscard]] ColorValue fromQRgb(unsigned int rgb);
[[nodiscard]] QColor toQColor(ColorValue c);

// Six upper-case hexadecimal digits, two for each component, red first:
// red 10, green 0, blue 255 give "0A00FF". A high byte is not shown.
[[nodiscard]] QString hexCode(ColorValue c);

} // namespace kit
