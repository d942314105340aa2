#include "BmpFile.h"

#include "Bmp8.h"
#include "FileSystem.h"

#include <QBuffer>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace glimmet {

namespace {

const QString cannotEncode = QStringLiteral("the picture cannot be written as a bitmap");

// Indexed pictures (1-bit ones too) are written with 8 bits per pixel and
// their colour table, as the kit's 8-bit readers expect; Qt's writer would
// give a picture of up to 16 colours 4 bits.
bool isIndexed(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return picture.colorCount() > 0;
    default: return false;
    }
}

int bitsPerPixelWritten(const QImage &picture)
{
    return isIndexed(picture) ? 8 : 24;
}

void putLe16(char *at, quint16 value)
{
    qToLittleEndian(value, at);
}

void putLe32(char *at, quint32 value)
{
    qToLittleEndian(value, at);
}

// The 14-byte file header and the 40-byte BITMAPINFOHEADER of a 24-bit
// bitmap with bottom-up rows, as Qt's writer fills them.
std::array<char, 54> header24(const QImage &picture, qint64 rowBytes)
{
    std::array<char, 54> h {};
    const auto pixelBytes = quint32(rowBytes * picture.height());
    h[0] = 'B';
    h[1] = 'M';
    putLe32(&h[2], 54 + pixelBytes);
    putLe32(&h[10], 54);
    putLe32(&h[14], 40);
    putLe32(&h[18], quint32(picture.width()));
    putLe32(&h[22], quint32(picture.height()));
    putLe16(&h[26], 1); // planes
    putLe16(&h[28], 24);
    putLe32(&h[34], pixelBytes);
    const int xDots = picture.dotsPerMeterX();
    const int yDots = picture.dotsPerMeterY();
    putLe32(&h[38], quint32(xDots > 0 ? xDots : 2834));
    putLe32(&h[42], quint32(yDots > 0 ? yDots : 2834));
    return h;
}

// 32-bit pixels to blue, green, red; alpha has no place in the file.
void toBlueGreenRed(const uchar *in, uchar *out, int width)
{
    for (int x = 0; x < width; ++x) {
        const QRgb pixel = reinterpret_cast<const QRgb *>(in)[x];
        out[3 * x] = uchar(qBlue(pixel));
        out[3 * x + 1] = uchar(qGreen(pixel));
        out[3 * x + 2] = uchar(qRed(pixel));
    }
}

// Hands the bytes of a 24-bit bitmap of picture to put, a part list at a
// time: the header, then the rows from the bottom up. Rows that are already
// the file's (blue, green, red without padding) are handed over in place;
// others are turned into a band of file rows first, so that no second
// full-size picture is made.
bool writeBmp24(
    const QImage &picture, const std::function<bool(std::span<const QByteArrayView>)> &put)
{
    const int width = picture.width();
    const int height = picture.height();
    const qint64 rowBytes = (qint64(width) * 3 + 3) / 4 * 4;
    const std::array<char, 54> header = header24(picture, rowBytes);
    const QByteArrayView headerPart(header.data(), qsizetype(header.size()));
    const bool inPlace = picture.format() == QImage::Format_BGR888 && rowBytes == qint64(width) * 3;
    if (inPlace) {
        std::vector<QByteArrayView> parts;
        parts.reserve(size_t(height) + 1);
        parts.push_back(headerPart);
        for (int y = height - 1; y >= 0; --y)
            parts.emplace_back(reinterpret_cast<const char *>(picture.constScanLine(y)), rowBytes);
        return put(parts);
    }
    if (!put({ &headerPart, 1 }))
        return false;
    // About 256 KiB of file rows at a time, at least one row.
    const int bandRows = int(std::clamp<qint64>((qint64(1) << 18) / rowBytes, 1, height));
    QByteArray band(qsizetype(rowBytes * bandRows), '\0'); // the padding stays zero
    const bool direct = picture.format() == QImage::Format_RGB32
        || picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_BGR888;
    for (int bottom = height; bottom > 0; bottom -= bandRows) {
        const int top = std::max(0, bottom - bandRows);
        // Everything else becomes 32-bit first, a band at a time.
        const QImage source = direct
            ? picture
            : picture.copy(0, top, width, bottom - top).convertToFormat(QImage::Format_RGB32);
        if (source.isNull())
            return false;
        const int offset = direct ? 0 : top;
        auto *out = reinterpret_cast<uchar *>(band.data());
        for (int y = bottom - 1; y >= top; --y, out += rowBytes) {
            const uchar *in = source.constScanLine(y - offset);
            if (source.format() == QImage::Format_BGR888)
                std::memcpy(out, in, size_t(width) * 3);
            else
                toBlueGreenRed(in, out, width);
        }
        const QByteArrayView part(band.constData(), qsizetype(rowBytes * (bottom - top)));
        if (!put({ &part, 1 }))
            return false;
    }
    return true;
}

bool writeBmp(QIODevice &device, const QImage &picture)
{
    if (picture.isNull() || !bmpFileCanHold(picture.size(), bitsPerPixelWritten(picture)))
        return false;
    if (isIndexed(picture))
        return bool(kit::writeBmp8(device, picture));
    return writeBmp24(picture, [&device](std::span<const QByteArrayView> parts) {
        for (const QByteArrayView part : parts)
            if (device.write(part.data(), part.size()) != part.size())
                return false;
        return true;
    });
}

} // namespace

bool bmpFileCanHold(QSize size, int bitsPerPixel)
{
    if (size.isEmpty())
        return false;
    const qint64 rowBytes = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    const qint64 headersAndTable = 14 + 40 + (bitsPerPixel <= 8 ? 4 << bitsPerPixel : 0);
    return headersAndTable + rowBytes * size.height() <= std::numeric_limits<qint32>::max();
}

QByteArray encodeBmp(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeBmp(buffer, picture))
        return {};
    return bytes;
}

kit::Result<void> writeNewBmpFile(const QString &path, const QImage &picture)
{
    if (picture.isNull())
        return kit::Error { kit::ErrorCode::CannotWrite, cannotEncode };
    if (!bmpFileCanHold(picture.size(), bitsPerPixelWritten(picture)))
        return kit::Error { kit::ErrorCode::CannotWrite,
            QStringLiteral("the picture (%1 × %2 pixels) is too large for a bitmap file")
                .arg(picture.width())
                .arg(picture.height()) };

    NewFile file;
    if (const kit::Result<void> made = file.create(path); !made)
        return made;
    // Written straight to the file: a picture near the size limit would
    // otherwise be held twice in memory. The rows of a 24-bit picture go
    // out in one gathered write.
    const bool encoded = isIndexed(picture)
        ? writeBmp(file, picture)
        : writeBmp24(picture,
            [&file](std::span<const QByteArrayView> parts) { return file.writeGathered(parts); });
    return file.finish(encoded ? QString() : cannotEncode);
}

} // namespace glimmet
