#pragma once

#include "ColorValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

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

// Why a read or a write failed. The reason is kept so that a window can turn
// it into a message or stay silent, as its program's rules ask.
enum class ErrorCode {
    CannotOpen,      // the file cannot be opened for reading
    TooShort,        // shorter than the four signature bytes
    ReadFailed,      // an I/O error while reading
    JascBadItem,     // a colour line without two separating spaces
    JascNotANumber,  // a component that is not a decimal number
    JascOutOfRange,  // a component outside 0-255 once its fraction is dropped
    JascTooFewLines, // the file ends before 256 colour lines
    CannotWrite,     // the file cannot be created, written or replaced
};

struct Error {
    ErrorCode code;
    QString detail; // the system's reason, or the offending text
};

// A short English sentence for the error, for message boxes.
[[nodiscard]] QString describe(const Error &error);

// A value or the reason there is none.
template <typename T>
class Result {
public:
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}
    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const { return std::get<T>(data_); }
    [[nodiscard]] const T &operator*() const { return value(); }
    [[nodiscard]] const T *operator->() const { return &value(); }
    [[nodiscard]] const Error &error() const { return std::get<Error>(data_); }

private:
    std::variant<T, Error> data_;
};

} // namespace palfmt
