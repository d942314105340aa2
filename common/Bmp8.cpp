#include "Bmp8.h"

#include "AtomicFile.h"

#include <QBuffer>
#include <QFile>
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

// Checks what decoding needs beyond the three compatibility tests: a usable
// size within the bound and a compression the decoder knows.
Result<void> checkDecodable(const BmpInfoHeader &info, std::int64_t maxPixels)
{
    const std::int64_t width = info.width;
    const std::int64_t height = info.height < 0 ? -std::int64_t(info.height) : info.height;
    if (width <= 0 || height <= 0 || width > BmpMaxSide || height > BmpMaxSide)
        return Error { ErrorCode::BadSize, {} };
    if (width * height > maxPixels)
        return Error { ErrorCode::TooLarge, {} };
    if (info.compression != BmpUncompressed && info.compression != BmpRle8)
        return Error { ErrorCode::BadCompression, {} };
    return {};
}

// Where an RLE8 stream ends in a file or buffer of the given size: at its end,
// or at the end of the longest sensible stream (a two-byte run for each pixel,
// an end for each line and for the picture), so that a huge file is never read
// whole for a small picture.
std::int64_t rleStreamEnd(const BmpHeaders &h, std::int64_t size)
{
    const std::int64_t width = h.info.width;
    const std::int64_t height = h.info.height < 0 ? -std::int64_t(h.info.height) : h.info.height;
    return std::min(std::int64_t(h.file.pixelOffset) + 2 * width * height + 2 * (height + 1), size);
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

// Decodes an RLE8 stream into the picture, fed in pieces so that a stream read
// from a file never has to be held whole.
class Rle8Decoder {
public:
    Rle8Decoder(bool topDown, QImage &image)
        : image_(image)
        , width_(image.width())
        , height_(image.height())
        , topDown_(topDown)
    {
    }

    [[nodiscard]] bool finished() const { return finished_ || y_ >= height_; }

    // Decodes the commands at the start of data and returns the number of
    // bytes used. A command that data holds only in part is left for the next
    // piece, unless this is the last one: then it is decoded as far as it goes.
    qsizetype feed(QByteArrayView data, bool last)
    {
        const auto *p = reinterpret_cast<const std::uint8_t *>(data.data());
        const qsizetype end = data.size();
        qsizetype at = 0;
        // Every step consumes at least two bytes, so the loop ends with the data.
        while (at + 2 <= end && !finished()) {
            const std::uint8_t count = p[at];
            const std::uint8_t code = p[at + 1];
            if (!last) {
                const qsizetype length = count > 0 ? 2
                    : code == 2                    ? 4
                    : code > 2                     ? 2 + code + (code & 1)
                                                   : 2;
                if (at + length > end)
                    break;
            }
            at += 2;
            if (count > 0) {
                const std::int64_t n
                    = std::min<std::int64_t>(count, std::max<std::int64_t>(0, width_ - x_));
                for (std::int64_t i = 0; i < n; ++i)
                    put(code);
                x_ += count - n;
                continue;
            }
            switch (code) {
            case 0: // end of line
                x_ = 0;
                ++y_;
                break;
            case 1: // end of bitmap
                finished_ = true;
                break;
            case 2: // delta: move right and up (towards later lines)
                if (at + 2 > end) {
                    finished_ = true;
                    break;
                }
                x_ += p[at];
                y_ += p[at + 1];
                at += 2;
                break;
            default: { // absolute run of `code` bytes, padded to a 16-bit boundary
                const std::int64_t n = std::min<std::int64_t>(code, end - at);
                for (std::int64_t i = 0; i < n; ++i)
                    put(p[at + i]);
                at += code + (code & 1);
                break;
            }
            }
        }
        if (last)
            finished_ = true;
        return std::min(at, end);
    }

private:
    void put(std::uint8_t value)
    {
        if (x_ < width_ && y_ < height_) {
            const int row = int(topDown_ ? y_ : height_ - 1 - y_);
            image_.scanLine(row)[x_] = value;
        }
        ++x_;
    }

    QImage &image_;
    std::int64_t width_;
    std::int64_t height_;
    bool topDown_;
    std::int64_t x_ = 0;
    std::int64_t y_ = 0; // line of the stream: 0 is the first stored row
    bool finished_ = false;
};

// The picture of the headers' size, all index 0, with the colour table the
// file's colours-used field asks for. Null when memory is short.
QImage blankPicture(
    const BmpHeaders &headers, const std::array<ColorValue, BmpColorTableEntries> &table)
{
    const int width = headers.info.width;
    const int height = headers.info.height < 0 ? -headers.info.height : headers.info.height;
    QImage image(width, height, QImage::Format_Indexed8);
    if (image.isNull())
        return image;
    image.fill(0);
    const std::uint32_t shown = headers.info.colorsUsed == 0
        ? BmpColorTableEntries
        : std::min<std::uint32_t>(headers.info.colorsUsed, BmpColorTableEntries);
    QList<QRgb> colors(BmpColorTableEntries, qRgb(0, 0, 0));
    for (std::uint32_t i = 0; i < shown; ++i)
        colors[i] = toQRgb(table[i]);
    image.setColorTable(colors);
    return image;
}

// Whether the pixel data can be where the headers put it, in a file or
// buffer of the given size: uncompressed rows must all be there (the last
// one may lack its padding), and an RLE8 stream must start inside.
bool pixelDataFits(const BmpHeaders &h, std::int64_t size)
{
    const std::int64_t offset = h.file.pixelOffset;
    if (h.info.compression == BmpUncompressed) {
        const std::int64_t width = h.info.width;
        const std::int64_t height
            = h.info.height < 0 ? -std::int64_t(h.info.height) : h.info.height;
        return offset + rowStride(width) * (height - 1) + width <= size;
    }
    return offset < size;
}

// Pieces of pixel data read from a file at a time.
constexpr qint64 ReadChunk = qint64(1) << 20;

// Reads the uncompressed rows from the pixel offset on, a chunk of rows at a time.
Result<void> readRows(QFile &file, const BmpHeaders &h, QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    const bool topDown = h.info.height < 0;
    const std::int64_t stride = rowStride(width);
    const int rowsPerChunk = int(std::clamp<std::int64_t>(ReadChunk / stride, 1, height));
    if (!file.seek(h.file.pixelOffset))
        return Error { ErrorCode::ReadFailed, file.errorString() };
    QByteArray chunk;
    for (int first = 0; first < height; first += rowsPerChunk) {
        const int rows = std::min(rowsPerChunk, height - first);
        // The picture's last row may lack its padding.
        const std::int64_t wanted = stride * (rows - 1) + (first + rows == height ? width : stride);
        chunk.resize(qsizetype(wanted));
        const qint64 got = file.read(chunk.data(), wanted);
        if (got < 0)
            return Error { ErrorCode::ReadFailed, file.errorString() };
        if (got < wanted) // the file shrank since its size was taken
            return Error { ErrorCode::Truncated, {} };
        for (int i = 0; i < rows; ++i) {
            const int y = first + i;
            std::memcpy(image.scanLine(topDown ? y : height - 1 - y),
                chunk.constData() + stride * i, size_t(width));
        }
    }
    return {};
}

// Feeds the RLE8 stream from the pixel offset to `end` (exclusive) to the
// decoder, a chunk at a time, until the picture is complete.
Result<void> readRle8(QFile &file, const BmpHeaders &h, std::int64_t end, QImage &image)
{
    if (!file.seek(h.file.pixelOffset))
        return Error { ErrorCode::ReadFailed, file.errorString() };
    Rle8Decoder decoder(h.info.height < 0, image);
    std::int64_t remaining = end - std::int64_t(h.file.pixelOffset);
    QByteArray buffer;
    while (!decoder.finished()) {
        const qsizetype kept = buffer.size();
        const qint64 wanted = std::min<std::int64_t>(ReadChunk, remaining);
        buffer.resize(kept + qsizetype(wanted));
        const qint64 got = file.read(buffer.data() + kept, wanted);
        if (got < 0)
            return Error { ErrorCode::ReadFailed, file.errorString() };
        buffer.resize(kept + qsizetype(got));
        remaining -= got;
        const bool last = got < wanted || remaining == 0;
        // What is left over is less than one command.
        buffer.remove(0, decoder.feed(buffer, last));
        if (last)
            break;
    }
    return {};
}

} // namespace

Result<BmpHeaders> parseBmpHeaders(QByteArrayView bytes)
{
    if (bytes.size() < BmpColorTableOffset)
        return Error { ErrorCode::TooShort,
            QStringLiteral("fewer than the 54 bytes of a bitmap's headers") };
    const char *p = bytes.data();
    BmpHeaders h;
    h.file.type = { p[0], p[1] };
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
    std::array<ColorValue, BmpColorTableEntries> table {};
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
    const auto parsed = parseBmpHeaders(bytes);
    if (!parsed)
        return parsed.error();
    const BmpHeaders headers = *parsed;
    if (const auto checked = checkBmp8(headers); !checked)
        return checked.error();
    if (const auto checked = checkDecodable(headers.info, maxPixels); !checked)
        return checked.error();
    if (!pixelDataFits(headers, bytes.size()))
        return Error { ErrorCode::Truncated, {} };

    const auto table = bmpColorTable(bytes);
    QImage image = blankPicture(headers, table);
    if (image.isNull())
        return Error { ErrorCode::TooLarge, QStringLiteral("out of memory") };
    const bool topDown = headers.info.height < 0;
    const std::int64_t offset = headers.file.pixelOffset;
    if (headers.info.compression == BmpUncompressed)
        decodeUncompressed(bytes, offset, topDown, image);
    else
        (void)Rle8Decoder(topDown, image)
            .feed(bytes.first(qsizetype(rleStreamEnd(headers, bytes.size())))
                      .sliced(qsizetype(offset)),
                true);
    return Bmp8Picture { headers, std::move(image), table };
}

Result<Bmp8Picture> readBmp8File(const QString &path, std::int64_t maxPixels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error { ErrorCode::CannotOpen, file.errorString() };
    // The headers and the colour table (after the longest info header read);
    // the pixel data is read from where the headers put it.
    const QByteArray head
        = file.read(BmpFileHeaderSize + BmpV5InfoHeaderSize + 4 * BmpColorTableEntries);
    if (head.size() < BmpColorTableOffset) {
        if (file.error() != QFileDevice::NoError)
            return Error { ErrorCode::ReadFailed, file.errorString() };
        return Error { ErrorCode::TooShort,
            QStringLiteral("fewer than the 54 bytes of a bitmap's headers") };
    }
    const BmpHeaders headers = *parseBmpHeaders(head);
    if (const auto checked = checkBmp8(headers); !checked)
        return checked.error();
    if (const auto checked = checkDecodable(headers.info, maxPixels); !checked)
        return checked.error();
    const std::int64_t size = file.size();
    if (!pixelDataFits(headers, size))
        return Error { ErrorCode::Truncated, {} };

    const auto table = bmpColorTable(head);
    QImage image = blankPicture(headers, table);
    if (image.isNull())
        return Error { ErrorCode::TooLarge, QStringLiteral("out of memory") };
    const Result<void> failure = headers.info.compression == BmpUncompressed
        ? readRows(file, headers, image)
        : readRle8(file, headers, rleStreamEnd(headers, size), image);
    if (!failure)
        return failure.error();
    return Bmp8Picture { headers, std::move(image), table };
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

Result<void> writeBmp8File(const QString &path, const QImage &image, LinkPolicy links)
{
    return writeBmp8File(path, image, image.colorTable(), links);
}

Result<void> writeBmp8File(
    const QString &path, const QImage &image, const QList<QRgb> &colorTable, LinkPolicy links)
{
    AtomicFile file(path, links);
    // The writer hands over large chunks itself; a second buffer only copies.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Error { ErrorCode::CannotWrite, file.errorString() };
    if (const auto written = writeBmp8(file, image, colorTable); !written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return Error { ErrorCode::CannotWrite, file.errorString() };
    return {};
}

} // namespace kit
