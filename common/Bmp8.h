#pragma once

#include "AtomicFile.h"
#include "ColorValue.h"
#include "Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

namespace kit {

// The two headers at the start of a Windows bitmap file, as laid out on disk
// (little-endian, packed): the 14-byte file header and the 40-byte info header
// (the first 40 bytes of the longer 108- and 124-byte info headers, which add
// colour masks, a colour space and a profile that an 8-bit picture does not use).
struct BmpFileHeader {
    std::array<char, 2> type {}; // "BM"
    std::uint32_t fileSize = 0;
    std::uint16_t reserved1 = 0;
    std::uint16_t reserved2 = 0;
    std::uint32_t pixelOffset = 0;
};

struct BmpInfoHeader {
    std::uint32_t size = 0; // 40, 108 or 124 for the headers read here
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
inline constexpr int BmpInfoHeaderSize = 40; // the form the writer writes
inline constexpr int BmpV4InfoHeaderSize = 108;
inline constexpr int BmpV5InfoHeaderSize = 124;
// Where the colour table starts after a 40-byte info header, as written.
inline constexpr int BmpColorTableOffset = BmpFileHeaderSize + BmpInfoHeaderSize; // 54
inline constexpr int BmpColorTableEntries = 256;
inline constexpr std::uint32_t BmpUncompressed = 0;
inline constexpr std::uint32_t BmpRle8 = 1;

// The largest picture the reader decodes (width x height); larger ones are
// refused before anything is allocated for their pixels.
inline constexpr std::int64_t BmpMaxPixels = std::int64_t(1) << 27;
inline constexpr std::int32_t BmpMaxSide = 65536;

// Reading fails with CannotOpen, ReadFailed, TooShort (shorter than the two
// headers) or one of the bitmap codes (NotBm ... Truncated); writing fails
// with CannotWrite.

// The headers of a bitmap from its first 54 bytes; TooShort when fewer.
// Of a longer info header only the first 40 bytes are read.
[[nodiscard]] Result<BmpHeaders> parseBmpHeaders(QByteArrayView bytes);

// The three tests a track picture must pass: info header size 40, 108 or 124,
// type "BM", 8 bits per pixel. Compression and the other fields are not looked at.
[[nodiscard]] Result<void> checkBmp8(const BmpHeaders &headers);

// Where the colour table starts: just after the info header, whose size the
// header gives (54 for the 40-byte header, 122 and 138 for the longer ones).
[[nodiscard]] std::int64_t bmpColorTableOffset(const BmpInfoHeader &info);

// 256 colour table entries (blue, green, red, reserved) read from just after
// the info header, whatever the colours-used field and the pixel offset say.
// Entries past the end of the file are black.
[[nodiscard]] std::array<ColorValue, BmpColorTableEntries> bmpColorTable(QByteArrayView bytes);

struct Bmp8Picture {
    BmpHeaders headers;
    QImage image; // Format_Indexed8, 256 colours, rows top to bottom
    std::array<ColorValue, BmpColorTableEntries> table {}; // as bmpColorTable reads it
};

// Decodes an 8-bit bitmap, uncompressed (rows bottom-up, or top-down for a
// negative height) or RLE8. The displayed colour table holds the file's
// colours-used entries of the table (all 256 when that field is 0), the rest
// black. RLE8 data is decoded as far as it goes: runs past a row's end are cut
// there, pixels a delta moves past the picture are dropped, a stream that
// ends early leaves the rest of the picture at index 0, and a stream is read
// no further than two bytes per pixel and per line end. Pixel data that
// cannot start where the pixel offset says (uncompressed rows past the end, an
// RLE8 stream starting at or past it) is Truncated.
[[nodiscard]] Result<Bmp8Picture> decodeBmp8(
    QByteArrayView bytes, std::int64_t maxPixels = BmpMaxPixels);
// The same from a file, holding no more than the headers, the colour table,
// the picture and a piece of its pixel data: the bytes between the table and
// the pixel offset are never read.
[[nodiscard]] Result<Bmp8Picture> readBmp8File(
    const QString &path, std::int64_t maxPixels = BmpMaxPixels);

// Writes an Indexed8 image as an uncompressed bitmap: the 14- and 40-byte
// headers, 256 colour table entries at offset 54 (the image's table, padded
// with black), then the rows bottom-up, each padded to four bytes.
[[nodiscard]] Result<void> writeBmp8(QIODevice &device, const QImage &image);
// The same with another colour table in place of the image's own.
[[nodiscard]] Result<void> writeBmp8(
    QIODevice &device, const QImage &image, const QList<QRgb> &colorTable);
[[nodiscard]] QByteArray encodeBmp8(const QImage &image);
// Replaces the file whole and atomically; on failure an older file is kept.
[[nodiscard]] Result<void> writeBmp8File(
    const QString &path, const QImage &image, LinkPolicy links = LinkPolicy::Follow);
[[nodiscard]] Result<void> writeBmp8File(const QString &path, const QImage &image,
    const QList<QRgb> &colorTable, LinkPolicy links = LinkPolicy::Follow);

} // namespace kit
