/*
 * Turns stored colours and screen positions into the short texts of a readout. A raw value is
 * either a colour or a reference into the desktop scheme; ResolveColor settles which, and the
 * HTML, name and decimal texts work on a colour value. TColorText takes the raw value instead, so
 * a reference stays visible as such. The functions keep no state between calls.
 */
#include "ColorReadouts.h"

#include <array>
#include <charconv>

namespace pimsel {

namespace {

// The value is compared with all its 32 bits, so one table can hold plain colours, scheme
// references with the top bit set, and clNone.
struct Identifier {
    std::uint32_t value;
    const char *name;
};

// Red goes in the lowest byte: rgb(255, 128, 0) is 255 + 256 * 128 = 33023, or 0x0080FF. A
// component above 255 would spill into the next one.
constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
{
    return red + 256 * green + 65536 * blue;
}

// Searched from the first entry; the first match wins.
constexpr std::array<Identifier, 42> identifiers { {
    { rgb(0, 0, 0), "clBlack" },
    { rgb(128, 0, 0), "clMaroon" },
    { rgb(0, 128, 0), "clGreen" },
    { rgb(128, 128, 0), "clOlive" },
    { rgb(0, 0, 128), "clNavy" },
    { rgb(128, 0, 128), "clPurple" },
    { rgb(0, 128, 128), "clTeal" },
    { rgb(128, 128, 128), "clGray" },
    { rgb(192, 192, 192), "clSilver" },
    { rgb(255, 0, 0), "clRed" },
    { rgb(0, 255, 0), "clLime" },
    { rgb(255, 255, 0), "clYellow" },
    { rgb(0, 0, 255), "clBlue" },
    { rgb(255, 0, 255), "clFuchsia" },
    { rgb(0, 255, 255), "clAqua" },
    { rgb(255, 255, 255), "clWhite" },
    { 0x80000000u, "clScrollBar" },
    { 0x80000001u, "clBackground" },
    { 0x80000002u, "clActiveCaption" },
    { 0x80000003u, "clInactiveCaption" },
    { 0x80000004u, "clMenu" },
    { 0x80000005u, "clWindow" },
    { 0x80000006u, "clWindowFrame" },
    { 0x80000007u, "clMenuText" },
    { 0x80000008u, "clWindowText" },
    { 0x80000009u, "clCaptionText" },
    { 0x8000000Au, "clActiveBorder" },
    { 0x8000000Bu, "clInactiveBorder" },
    { 0x8000000Cu, "clAppWorkSpace" },
    { 0x8000000Du, "clHighlight" },
    { 0x8000000Eu, "clHighlightText" },
    { 0x8000000Fu, "clBtnFace" },
    { 0x80000010u, "clBtnShadow" },
    { 0x80000011u, "clGrayText" },
    { 0x80000012u, "clBtnText" },
    { 0x80000013u, "clInactiveCaptionText" },
    { 0x80000014u, "clBtnHighlight" },
    { 0x80000015u, "cl3DDkShadow" },
    { 0x80000016u, "cl3DLight" },
    { 0x80000017u, "clInfoText" },
    { 0x80000018u, "clInfoBk" },
    { 0x1FFFFFFFu, "clNone" },
} };

// The readouts are formatted at every sample, so without QString::arg's
// parsing: each text is built in a small buffer and made a QString once.
class Text {
public:
    Text &hex(std::uint32_t value, int digits)
    {
        // Starts with the highest digit, so leading zeros are kept. With 8 digits the shift runs
        // from 28 to 0; more than 8 would shift a 32-bit value by 32 or more, which is undefined.
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *this << "0123456789ABCDEF"[(value >> shift) & 15u];
        return *this;
    }
    Text &decimal(std::int64_t value)
    {
        const auto [end, error] = std::to_chars(chars_ + size_, chars_ + Capacity, value);
        // If the number does not fit, size_ stays as it was and the number is left out whole,
        // never cut.
        if (error == std::errc())
            size_ = static_cast<int>(end - chars_);
        return *this;
    }
    Text &operator<<(char c)
    {
        if (size_ < Capacity) // the longest text, a position, has 24 characters
            chars_[size_++] = c;
        return *this;
    }
    [[nodiscard]] QString string() const { return QString::fromLatin1(chars_, size_); }

private:
    static constexpr int Capacity = 32;
    char chars_[Capacity] {};
    int size_ = 0;
};

} // namespace

kit::ColorValue ResolveColor(RawColor value, const ColorScheme &scheme)
{
    if (value >= 0)
        return static_cast<kit::ColorValue>(value);
    // Converting to unsigned first keeps the bit pattern: 0x8000000F gives index 15, while -1
    // gives 255, which is no entry and so yields black.
    const int index = static_cast<int>(static_cast<std::uint32_t>(value) & 255u);
    return index < ColorScheme::entryCount ? scheme.entry(index) : 0;
}

QString HtmlCodeText(kit::ColorValue rgb)
{
    return kit::hexCode(rgb);
}

std::optional<QString> ColorIdentifier(std::uint32_t value)
{
    for (const Identifier &entry : identifiers) {
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    }
    return std::nullopt;
}

QString ColorNameText(kit::ColorValue rgb)
{
    const std::optional<QString> identifier = ColorIdentifier(rgb);
    // Each name in the table starts with "cl", so dropping two characters is enough.
    return identifier ? identifier->mid(2) : QString();
}

QString DecimalText(kit::ColorValue rgb)
{
    Text text;
    text.decimal(kit::redOf(rgb)) << ',';
    text.decimal(kit::greenOf(rgb)) << ',';
    return text.decimal(kit::blueOf(rgb)).string();
}

QString TColorText(RawColor value)
{
    // The unsigned conversion makes -2147483633 come out as $8000000F. The temporary Text lives
    // until the end of the statement, by which time string() has copied its characters.
    return (Text() << '$').hex(static_cast<std::uint32_t>(value), 8).string();
}

QString PositionText(std::int32_t x, std::int32_t y)
{
    Text text;
    text.decimal(x) << ',' << ' ';
    return text.decimal(y).string();
}

} // namespace pimsel
