#pragma once

#include "AtomicFile.h"
#include "ColorValue.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <variant>

class QIODevice;

namespace kit {

// The two headers at the start of a Windows bitmap file, as laid out on disk
// (little-endian, packed): the 14-byte file header and the 40-byte info header.
struct BmpFileHeader {
    std::array<char, 2> type{}; // "BM"
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelOffset = 0;
};

struct BmpInfoHeader {
    std::uint32_t size = 0; // 40 for the header read here
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top-down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;
};

struct BmpHeaders {
    BmpFileHeader file;
    BmpInfoHeader info;
};

inline constexpr int BmpFileHeaderSize = 14;
inline constexpr int BmpInfoHeaderSize = 40;
inline constexpr int BmpColorTableOffset = BmpFileHeaderSize + BmpInfoHeaderSize; // 54
inline constexpr int BmpColorTableEntries = 256;
inline constexpr std::uint32_t BmpUncompressed = 0;
inline constexpr std::uint32_t BmpRle8 = 1;

// The largest picture the reader decodes (width x height); larger ones are
// refused before anything is allocated for their pixels.
inline constexpr std::int64_t BmpMaxPixels = std::int64_t(1) << 27;
inline constexpr std::int32_t BmpMaxSide = 65536;

enum class BmpError {
    CannotOpen,     // the file cannot be opened
    ReadFailed,     // an I/O error while reading
    TooShort,       // shorter than the two headers
    NotBm,          // the type is not "BM"
    NotInfoHeader,  // the info header's size is not 40
    Not8Bit,        // the bits per pixel are not 8
    BadSize,        // width or height zero, negative width, or a side too long
    TooLarge,       // width x height above the bound
    BadCompression, // neither uncompressed nor RLE8
    Truncated,      // uncompressed pixel rows missing from the file
    CannotWrite,    // the file cannot be created, written or replaced
};

struct BmpFailure {
    BmpError code;
    QString detail; // the system's reason, where there is one
};

// A short English sentence for the failure, for message boxes.
[[nodiscard]] QString describe(const BmpFailure &failure);

// The headers of a bitmap from its first 54 bytes; TooShort when fewer.
[[nodiscard]] std::variant<BmpHeaders, BmpFailure> parseBmpHeaders(QByteArrayView bytes);

// The three tests a track picture must pass: info header size 40, type "BM",
// 8 bits per pixel. Compression and the other fields are not looked at.
[[nodiscard]] std::optional<BmpError> checkBmp8(const BmpHeaders &headers);

// 256 colour table entries (blue, green, red, reserved) read from offset 54,
// whatever the colours-used field and the pixel offset say. Entries past the
// end of the file are black.
[[nodiscard]] std::array<ColorValue, BmpColorTableEntries> bmpColorTable(QByteArrayView bytes);

struct Bmp8Picture {
    BmpHeaders headers;
    QImage image; // Format_Indexed8, 256 colours, rows top to bottom
    std::array<ColorValue, BmpColorTableEntries> table{}; // as bmpColorTable reads it
};

// Decodes an 8-bit bitmap, uncompressed (rows bottom-up, or top-down for a
// negative height) or RLE8. The displayed colour table holds the file's
// colours-used entries from offset 54 (all 256 when that field is 0), the rest
// black. RLE8 data is decoded as far as it goes: runs past a row's end are cut
// there, pixels a delta moves past the picture are dropped, a stream that
// ends early leaves the rest of the picture at index 0, and a stream is read
// no further than two bytes per pixel and per line end. Pixel data that
// cannot start where the pixel offset says (uncompressed rows past the end, an
// RLE8 stream starting at or past it) is Truncated.
[[nodiscard]] std::variant<Bmp8Picture, BmpFailure> decodeBmp8(
    QByteArrayView bytes, std::int64_t maxPixels = BmpMaxPixels);
// The same from a file, holding no more than the headers, the colour table,
// the picture and a piece of its pixel data: the bytes between the table and
// the pixel offset are never read.
[[nodiscard]] std::variant<Bmp8Picture, BmpFailure> readBmp8File(
    const QString &path, std::int64_t maxPixels = BmpMaxPixels);

// Writes an Indexed8 image as an uncompressed bitmap: the 14- and 40-byte
// headers, 256 colour table entries at offset 54 (the image's table, padded
// with black), then the rows bottom-up, each padded to four bytes.
[[nodiscard]] std::optional<QString> writeBmp8(QIODevice &device, const QImage &image);
// The same with another colour table in place of the image's own.
[[nodiscard]] std::optional<QString> writeBmp8(
    QIODevice &device, const QImage &image, const QList<QRgb> &colorTable);
[[nodiscard]] QByteArray encodeBmp8(const QImage &image);
// Replaces the file whole and atomically; on failure an older file is kept.
[[nodiscard]] std::optional<BmpFailure> writeBmp8File(
    const QString &path, const QImage &image, LinkPolicy links = LinkPolicy::Follow);
[[nodiscard]] std::optional<BmpFailure> writeBmp8File(const QString &path, const QImage &image,
    const QList<QRgb> &colorTable, LinkPolicy links = LinkPolicy::Follow);

} // namespace kit
