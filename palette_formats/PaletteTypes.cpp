/*
 * Converts between palette entries and packed colour values, and maps source kinds and save
 * formats to their tags and to each other; rgbOf undoes colorOf by taking the components out in
 * the order red, green, blue.
 */
#include "PaletteTypes.h"

namespace palfmt {

ColorValue GetColor(int red, int green, int blue)
{
    return kit::makeColor(red, green, blue);
}

int GetRGB(ColorValue color, int n)
{
    // Component 1 of 0x030201 is shifted down by 8 bits to 0x0302, and the mask leaves 2.
    return static_cast<int>((color >> (8 * n)) & 255u);
}

ColorValue colorOf(const Rgb &entry)
{
    return GetColor(entry.red, entry.green, entry.blue);
}

Rgb rgbOf(ColorValue color)
{
    return { static_cast<std::uint8_t>(GetRGB(color, 0)),
        static_cast<std::uint8_t>(GetRGB(color, 1)), static_cast<std::uint8_t>(GetRGB(color, 2)) };
}

QString tagOf(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Jasc: return QStringLiteral("JASC");
    case SourceKind::Riff: return QStringLiteral("MS");
    case SourceKind::Tileset: return QStringLiteral("SC2");
    case SourceKind::Bitmap: return QStringLiteral("BM");
    case SourceKind::Gif: return QStringLiteral("GIF8");
    case SourceKind::Animation: return QStringLiteral("SC");
    }
    // Reached only by a value that is none of the enumerators; the result is then a null string.
    return {};
}

QString tagOf(SaveFormat format)
{
    switch (format) {
    case SaveFormat::Jasc: return QStringLiteral("JASC");
    case SaveFormat::Riff: return QStringLiteral("MS");
    case SaveFormat::Animation: return QStringLiteral("SC");
    case SaveFormat::Tileset: return QStringLiteral("SC2");
    }
    return {};
}

std::optional<SaveFormat> saveFormatFromTag(const QString &tag)
{
    // Compares against tagOf, so the two directions cannot disagree. The match is exact, and "BM"
    // or "GIF8" finds nothing. A new format has to join this list to be found.
    for (SaveFormat f :
        { SaveFormat::Jasc, SaveFormat::Riff, SaveFormat::Animation, SaveFormat::Tileset })
        if (tagOf(f) == tag)
            return f;
    return std::nullopt;
}

SaveFormat saveFormatAfterReading(SourceKind kind)
{
    switch (kind) {
    case SourceKind::Jasc: return SaveFormat::Jasc;
    case SourceKind::Riff: return SaveFormat::Riff;
    case SourceKind::Tileset: return SaveFormat::Tileset;
    case SourceKind::Bitmap:
    case SourceKind::Gif:
    case SourceKind::Animation: return SaveFormat::Animation;
    }
    return SaveFormat::Animation;
}

} // namespace palfmt
