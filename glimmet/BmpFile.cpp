#include "BmpFile.h"

#include "Bmp8.h"
#include "FileSystem.h"

#include <QBuffer>
#include <QImageWriter>

#include <limits>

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

bool writeBmp(QIODevice &device, const QImage &picture)
{
    if (picture.isNull() || !bmpFileCanHold(picture.size(), bitsPerPixelWritten(picture)))
        return false;
    if (isIndexed(picture))
        return bool(kit::writeBmp8(device, picture));
    // 32-bit pictures are written as 24-bit (alpha has no place in the
    // file), everything else becomes 32-bit first.
    const bool direct
        = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage image = direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    QImageWriter writer(&device, "bmp");
    return writer.write(image);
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
    // otherwise be held twice in memory.
    const bool encoded = writeBmp(file, picture);
    return file.finish(encoded ? QString() : cannotEncode);
}

} // namespace glimmet
