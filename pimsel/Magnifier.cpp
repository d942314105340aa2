/*
 * Works out which screen square to capture, enlarges the capture and compares pictures. magnify
 * allocates a view and leaves the work to magnifyInto, which callers can also use directly to
 * refill one view. Opaque alpha written there lets sameView compare raw bytes.
 */
#include "Magnifier.h"

#include <algorithm>
#include <cstring>

namespace pimsel {

QRect sourceRectFor(QPoint pos, int halfSize)
{
    return QRect(pos.x() - halfSize, pos.y() - halfSize, 2 * halfSize, 2 * halfSize);
}

bool magnifyInto(const QImage &capture, int halfSize, QImage &view)
{
    const int side = 2 * halfSize;
    // The zero test comes first, so the remainder never divides by zero. ViewSide must be a whole
    // multiple of side: halfSize 4 gives side 8 and blocks of 6, while halfSize 5 gives side 10
    // and is refused.
    if (halfSize <= 0 || ViewSide % side != 0 || capture.width() != side || capture.height() != side
        || view.width() != ViewSide || view.height() != ViewSide
        || view.format() != QImage::Format_RGB32)
        return false;
    const QImage source = capture.format() == QImage::Format_RGB32
        ? capture
        : capture.convertToFormat(QImage::Format_RGB32);
    const int block = ViewSide / side;
    for (int sy = 0; sy < side; ++sy) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(sy));
        auto *first = reinterpret_cast<QRgb *>(view.scanLine(sy * block));
        for (int sx = 0; sx < side; ++sx) {
            const QRgb pixel = in[sx] | 0xff000000u;
            for (int b = 0; b < block; ++b)
                first[sx * block + b] = pixel;
        }
        // The block's first row is finished, so its other rows are plain copies of it.
        for (int b = 1; b < block; ++b)
            std::copy(
                first, first + ViewSide, reinterpret_cast<QRgb *>(view.scanLine(sy * block + b)));
    }
    return true;
}

bool sameView(const QImage &a, const QImage &b)
{
    // Equal strides and formats make one memcmp over the whole buffer valid.
    if (a.size() != b.size() || a.format() != b.format() || a.bytesPerLine() != b.bytesPerLine())
        return false;
    // QImage's own comparison goes pixel by pixel for RGB32.
    return a.constBits() == b.constBits()
        || std::memcmp(a.constBits(), b.constBits(), static_cast<std::size_t>(a.sizeInBytes()))
        == 0;
}

QImage magnify(const QImage &capture, int halfSize)
{
    QImage view(ViewSide, ViewSide, QImage::Format_RGB32);
    if (!magnifyInto(capture, halfSize, view))
        return {};
    return view;
}

} // namespace pimsel
