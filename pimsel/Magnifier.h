#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace pimsel {

// Side of the magnified view in pixels.
inline constexpr int ViewSide = 48;

// The screen square captured round the pointer: columns and rows
// pos - halfSize to pos + halfSize - 1, so the pointer's pixel sits at
// offset halfSize from its top-left corner.
[[nodiscard]] QRect sourceRectFor(QPoint pos, int halfSize);

// Enlarges a captured square of 2 * halfSize pixels to ViewSide x ViewSide by
// pixel replication: each screen pixel becomes a block of
// ViewSide / (2 * halfSize) pixels. Result format RGB32. A capture of the
// wrong size gives a null image.
[[nodiscard]] QImage magnify(const QImage &capture, int halfSize);

// Writes the enlargement into an existing ViewSide x ViewSide RGB32 image,
// so that a sample needs no allocation. False when the sizes do not fit.
bool magnifyInto(const QImage &capture, int halfSize, QImage &view);

// Whether two views hold the same pixels, byte for byte (the views made here
// are opaque, so the bytes say all); also for two opaque screen squares.
[[nodiscard]] bool sameView(const QImage &a, const QImage &b);

} // namespace pimsel
