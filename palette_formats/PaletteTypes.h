#pragma once

#include "ColorValue.h"
#include "Result.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace palfmt {

using kit::ColorValue;

// One palette entry as stored in every palette file: red, green, blue.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

// Every palette of the kit holds exactly 256 entries.
inline constexpr int PaletteSize = 256;
using Palette = std::array<Rgb, PaletteSize>;

// The colour value of three components 0-255: blue * 65536 + green * 256 + red.
[[nodiscard]] ColorValue GetColor(int red, int green, int blue);
// Component n of a colour value (0 red, 1 green, 2 blue), 0-255.
[[nodiscard]] int GetRGB(ColorValue color, int n);

[[nodiscard]] ColorValue colorOf(const Rgb &entry);
[[nodiscard]] Rgb rgbOf(ColorValue color);

// The kinds of file a palette is read from. The tag of each kind is its
// short name in the kit ("JASC", "MS", "SC2", "BM", "GIF8", "SC").
enum class SourceKind { Jasc, Riff, Tileset, Bitmap, Gif, Animation };

// The four formats a palette is written in; tags "JASC", "MS", "SC", "SC2".
enum class SaveFormat { Jasc, Riff, Animation, Tileset };

[[nodiscard]] QString tagOf(SourceKind kind);
[[nodiscard]] QString tagOf(SaveFormat format);
[[nodiscard]] std::optional<SaveFormat> saveFormatFromTag(const QString &tag);
// The format a palette read from this kind of file is saved in by default:
// its own for the four palette formats, "SC" for pictures.
[[nodiscard]] SaveFormat saveFormatAfterReading(SourceKind kind);

// Readers and writers fail with a kit::Error: CannotOpen, TooShort (shorter
// than the four signature bytes), ReadFailed, the Jasc codes of a bad text
// palette, or CannotWrite.
using kit::describe;
using kit::Error;
using kit::ErrorCode;
using kit::Result;

} // namespace palfmt
