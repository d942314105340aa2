#include "BmpFile.h"

#include "FileSystem.h"

#include <QBuffer>
#include <QImageWriter>

#include <limits>

namespace glimmet {

namespace {

const QString cannotEncode = QStringLiteral("the picture cannot be written as a bitmap");

// The picture in a form Qt's writer puts in a standard bitmap: 1-bit and
// 8-bit pictures keep their colour tables, 32-bit ones are written as 24-bit
// (alpha has no place in the file), everything else becomes 32-bit first.
QImage writable(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        if (picture.colorCount() > 0)
            return picture;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32: return picture;
    default: break;
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

bool writeBmp(QIODevice &device, const QImage &picture)
{
    // 24 bits per pixel is the most any picture is written with.
    if (picture.isNull() || !bmpFileCanHold(picture.size()))
        return false;
    const QImage image = writable(picture);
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
    if (!bmpFileCanHold(picture.size()))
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
