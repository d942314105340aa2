#include "BmpFile.h"

#include "FileSystem.h"

#include <QBuffer>
#include <QImageWriter>

namespace glimmet {

QByteArray encodeBmp(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Qt's writer keeps 1-bit and 8-bit pictures with their colour tables and
    // writes everything else as 24-bit; alpha has no place in the file.
    QImage image = picture;
    const QImage::Format format = image.format();
    const bool ownTable = format == QImage::Format_Indexed8 || format == QImage::Format_Mono
        || format == QImage::Format_MonoLSB;
    if (!ownTable || image.colorCount() == 0)
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        return {};
    return bytes;
}

BmpWrite writeNewBmpFile(const QString &path, const QImage &picture)
{
    const QByteArray bytes = encodeBmp(picture);
    if (bytes.isEmpty())
        return {BmpWrite::Result::Failed,
                QStringLiteral("the picture cannot be written as a bitmap")};

    return writeNewFile(path, bytes);
}

} // namespace glimmet
