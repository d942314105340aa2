#include "Bmp8.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

template <typename T> T le(const char *p)
{
    return qFromLittleEndian<T>(p);
}

std::int64_t rowStride(std::int64_t width)
{
    return (width + 3) & ~std::int64_t(3);
}

// The headers of a bitmap the decoder takes: one that passes the three
// compatibility tests and has a usable size within the bound and a
// compression the decoder knows.
Result<BmpHeaders> decodableHeaders(QByteArrayView bytes, std::int64_t maxPixels)
{
    const auto parsed = parseBmpHeaders(bytes);
    if (!parsed)
        return parsed;
    if (const auto checked = checkBmp8(*parsed); !checked)
        return checked.error();
    const BmpInfoHeader &info = parsed->info;
    const std::int64_t width = info.width;
    const std::int64_t height = info.height < 0 ? -std::int64_t(info.height) : info.height;
    if (width <= 0 || height <= 0 || width > BmpMaxSide || height > BmpMaxSide)
        return Error { ErrorCode::BadSize, {} };
    if (width * height > maxPixels)
        return Error { ErrorCode::TooLarge, {} };
    if (info.compression != BmpUncompressed && info.compression != BmpRle8)
        return Error { ErrorCode::BadCompression, {} };
    return parsed;
}

// The number of bytes decoding may look at: the colour table and the pixel
// data a well-formed file of this size holds, so that a huge file is never
// read whole for a small picture.
std::int64_t bytesNeeded(const BmpHeaders &h)
{
    const std::int64_t width = h.info.width;
    const std::int64_t height = h.info.height < 0 ? -std::int64_t(h.info.height) : h.info.height;
    std::int64_t pixels = 0;
    if (h.info.compression == BmpUncompressed)
        pixels = rowStride(width) * height;
    else // the longest sensible RLE8 stream: one two-byte run per pixel, an end per row
        pixels = 2 * width * height + 2 * (height + 1);
    return std::max<std::int64_t>(bmpColorTableOffset(h.info) + 4 * BmpColorTableEntries,
        std::int64_t(h.file.pixelOffset) + pixels);
}

void decodeUncompressed(QByteArrayView bytes, std::int64_t offset, bool topDown, QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    const std::int64_t stride = rowStride(width);
    for (int y = 0; y < height; ++y) {
        const int row = topDown ? y : height - 1 - y;
        std::memcpy(image.scanLine(row), bytes.data() + offset + stride * y, size_t(width));
    }
}

void decodeRle8(QByteArrayView bytes, std::int64_t offset, bool topDown, QImage &image)
{
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    const std::int64_t end = bytes.size();
    std::int64_t at = offset;
    std::int64_t x = 0;
    std::int64_t y = 0; // line of the stream: 0 is the first stored row
    auto put = [&](std::uint8_t value) {
        if (x < width && y < height) {
            const int row = int(topDown ? y : height - 1 - y);
            image.scanLine(row)[x] = value;
        }
        ++x;
    };
    // Every step consumes at least two bytes, so the loop ends with the data.
    while (at + 2 <= end && y < height) {
        const std::uint8_t count = data[at];
        const std::uint8_t code = data[at + 1];
        at += 2;
        if (count > 0) {
            const std::int64_t n
                = std::min<std::int64_t>(count, std::max<std::int64_t>(0, width - x));
            for (std::int64_t i = 0; i < n; ++i)
                put(code);
            x += count - n;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            ++y;
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta: move right and up (towards later lines)
            if (at + 2 > end)
                return;
            x += data[at];
            y += data[at + 1];
            at += 2;
            break;
        default: { // absolute run of `code` bytes, padded to a 16-bit boundary
            const std::int64_t n = std::min<std::int64_t>(code, end - at);
            for (std::int64_t i = 0; i < n; ++i)
                put(data[at + i]);
            at += code + (code & 1);
            break;
        }
        }
    }
}

} // namespace

Result<BmpHeaders> parseBmpHeaders(QByteArrayView bytes)
{
    if (bytes.size() < BmpColorTableOffset)
        return Error { ErrorCode::TooShort,
            QStringLiteral("fewer than the 54 bytes of a bitmap's headers") };
    const char *p = bytes.data();
    BmpHeaders h;
    h.file.type = {p[0], p[1]};
    h.file.fileSize = le<std::uint32_t>(p + 2);
    h.file.reserved1 = le<std::uint16_t>(p + 6);
    h.file.reserved2 = le<std::uint16_t>(p + 8);
    h.file.pixelOffset = le<std::uint32_t>(p + 10);
    p += BmpFileHeaderSize;
    h.info.size = le<std::uint32_t>(p);
    h.info.width = le<std::int32_t>(p + 4);
    h.info.height = le<std::int32_t>(p + 8);
    h.info.planes = le<std::uint16_t>(p + 12);
    h.info.bitCount = le<std::uint16_t>(p + 14);
    h.info.compression = le<std::uint32_t>(p + 16);
    h.info.imageSize = le<std::uint32_t>(p + 20);
    h.info.xPelsPerMeter = le<std::int32_t>(p + 24);
    h.info.yPelsPerMeter = le<std::int32_t>(p + 28);
    h.info.colorsUsed = le<std::uint32_t>(p + 32);
    h.info.colorsImportant = le<std::uint32_t>(p + 36);
    return h;
}

Result<void> checkBmp8(const BmpHeaders &headers)
{
    const std::uint32_t size = headers.info.size;
    if (size != BmpInfoHeaderSize && size != BmpV4InfoHeaderSize && size != BmpV5InfoHeaderSize)
        return Error { ErrorCode::NotInfoHeader, {} };
    if (headers.file.type[0] != 'B' || headers.file.type[1] != 'M')
        return Error { ErrorCode::NotBm, {} };
    if (headers.info.bitCount != 8)
        return Error { ErrorCode::Not8Bit, {} };
    return {};
}

std::int64_t bmpColorTableOffset(const BmpInfoHeader &info)
{
    return BmpFileHeaderSize + std::int64_t(info.size);
}

std::array<ColorValue, BmpColorTableEntries> bmpColorTable(QByteArrayView bytes)
{
    std::array<ColorValue, BmpColorTableEntries> table{};
    if (bytes.size() < BmpFileHeaderSize + 4)
        return table;
    BmpInfoHeader info;
    info.size = le<std::uint32_t>(bytes.data() + BmpFileHeaderSize);
    const std::int64_t offset = bmpColorTableOffset(info);
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.data());
    for (int i = 0; i < BmpColorTableEntries; ++i) {
        const std::int64_t at = offset + 4 * std::int64_t(i);
        if (at + 3 > bytes.size())
            break;
        table[i] = makeColor(p[at + 2], p[at + 1], p[at]);
    }
    return table;
}

Result<Bmp8Picture> decodeBmp8(QByteArrayView bytes, std::int64_t maxPixels)
{
    const auto decodable = decodableHeaders(bytes, maxPixels);
    if (!decodable)
        return decodable.error();
    const BmpHeaders &headers = *decodable;

    const int width = headers.info.width;
    const bool topDown = headers.info.height < 0;
    const int height = topDown ? -headers.info.height : headers.info.height;
    const std::int64_t offset = headers.file.pixelOffset;
    if (headers.info.compression == BmpUncompressed
        && offset + rowStride(width) * (height - 1) + width > bytes.size())
        return Error { ErrorCode::Truncated, {} };

    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return Error { ErrorCode::TooLarge, QStringLiteral("out of memory") };
    image.fill(0);
    const auto table = bmpColorTable(bytes);
    const std::uint32_t shown = headers.info.colorsUsed == 0
        ? BmpColorTableEntries
        : std::min<std::uint32_t>(headers.info.colorsUsed, BmpColorTableEntries);
    QList<QRgb> colors(BmpColorTableEntries, qRgb(0, 0, 0));
    for (std::uint32_t i = 0; i < shown; ++i)
        colors[i] = toQRgb(table[i]);
    image.setColorTable(colors);

    if (headers.info.compression == BmpUncompressed)
        decodeUncompressed(bytes, offset, topDown, image);
    else if (offset < bytes.size())
        decodeRle8(bytes, offset, topDown, image);
    return Bmp8Picture{headers, std::move(image), table};
}

Result<Bmp8Picture> readBmp8File(const QString &path, std::int64_t maxPixels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { ErrorCode::CannotOpen, file.errorString() };
    QByteArray bytes = file.read(BmpColorTableOffset);
    if (bytes.size() < BmpColorTableOffset && file.error() != QFileDevice::NoError)
        return Error { ErrorCode::ReadFailed, file.errorString() };
    const auto decodable = decodableHeaders(bytes, maxPixels);
    if (!decodable)
        return decodable.error();
    const std::int64_t wanted = std::min<std::int64_t>(bytesNeeded(*decodable), file.size());
    if (wanted > bytes.size()) {
        const qsizetype already = bytes.size();
        bytes.resize(qsizetype(wanted));
        const qint64 got = file.read(bytes.data() + already, wanted - already);
        if (got < 0)
            return Error { ErrorCode::ReadFailed, file.errorString() };
        bytes.resize(already + qsizetype(got));
    }
    return decodeBmp8(bytes, maxPixels);
}

Result<void> writeBmp8(QIODevice &device, const QImage &image)
{
    return writeBmp8(device, image, image.colorTable());
}

Result<void> writeBmp8(QIODevice &device, const QImage &source, const QList<QRgb> &colors)
{
    const QImage image = source.format() == QImage::Format_Indexed8
        ? source
        : source.convertToFormat(QImage::Format_Indexed8);
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    const std::int64_t stride = rowStride(width);
    const std::int64_t pixelOffset = BmpColorTableOffset + 4 * BmpColorTableEntries;
    const std::int64_t fileSize = pixelOffset + stride * height;

    QByteArray head(int(pixelOffset), '\0');
    char *p = head.data();
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian(std::uint32_t(fileSize), p + 2);
    qToLittleEndian(std::uint32_t(pixelOffset), p + 10);
    p += BmpFileHeaderSize;
    qToLittleEndian(std::uint32_t(BmpInfoHeaderSize), p);
    qToLittleEndian(std::int32_t(width), p + 4);
    qToLittleEndian(std::int32_t(height), p + 8);
    qToLittleEndian(std::uint16_t(1), p + 12);
    qToLittleEndian(std::uint16_t(8), p + 14);
    qToLittleEndian(BmpUncompressed, p + 16);
    qToLittleEndian(std::uint32_t(stride * height), p + 20);
    qToLittleEndian(std::uint32_t(BmpColorTableEntries), p + 32);
    for (int i = 0; i < BmpColorTableEntries && i < colors.size(); ++i) {
        char *entry = head.data() + BmpColorTableOffset + 4 * i;
        entry[0] = char(qBlue(colors[i]));
        entry[1] = char(qGreen(colors[i]));
        entry[2] = char(qRed(colors[i]));
    }
    if (device.write(head) != head.size())
        return Error { ErrorCode::CannotWrite, device.errorString() };

    // Rows go out bottom-up in chunks of about 1 MiB, so that a large picture
    // takes a few large writes rather than one per row.
    const std::int64_t rowsPerChunk
        = std::max<std::int64_t>(1, (std::int64_t(1) << 20) / std::max<std::int64_t>(1, stride));
    QByteArray chunk;
    chunk.reserve(qsizetype(std::min(height, rowsPerChunk) * stride));
    for (std::int64_t y = height - 1; y >= 0; --y) {
        const char *row = reinterpret_cast<const char *>(image.constScanLine(int(y)));
        chunk.append(row, qsizetype(width));
        chunk.append(qsizetype(stride - width), '\0');
        if (chunk.size() >= rowsPerChunk * stride || y == 0) {
            if (device.write(chunk) != chunk.size())
                return Error { ErrorCode::CannotWrite, device.errorString() };
            chunk.resize(0);
        }
    }
    return {};
}

QByteArray encodeBmp8(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    (void)writeBmp8(buffer, image);
    return bytes;
}

Result<void> writeBmp8File(const QString &path, const QImage &image)
{
    return writeBmp8File(path, image, image.colorTable());
}

Result<void> writeBmp8File(const QString &path, const QImage &image, const QList<QRgb> &colorTable)
{
    QSaveFile file(path);
    // The writer hands over large chunks itself; a second buffer only copies.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Error { ErrorCode::CannotWrite, file.errorString() };
    if (auto written = writeBmp8(file, image, colorTable); !written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Error { ErrorCode::CannotWrite, file.errorString() };
    return {};
}

} // namespace kit
