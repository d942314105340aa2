#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace glimmet {

// A picture whose every pixel depends on its place and on seed, so that two
// seeds never give the same picture and a shifted copy shows.
inline QImage picture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7 + seed) & 255, (y * 13 + seed * 3) & 255, (x ^ y) & 255);
    }
    return image;
}

// The picture as PNG bytes, the form other programs put on the clipboard.
inline QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace glimmet
