#pragma once

#include "ColorReadouts.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

namespace pimsel {

// What the sampler shows for one position of the pointer.
struct Sample {
    QRect sourceRect; // the screen square captured round the pointer
    QImage magnified; // ViewSide x ViewSide, RGB32; black when the screen could not be read
    RawColor pixel = 0; // the raw sample: view pixel (24, 24); all bits set on a failed read
    kit::ColorValue rgb = 0; // the raw sample resolved
    QString htmlCode;
    QString colorName;
    QString decimal;
    QString tColor;
    QString position;
};

// The sample for the pointer at pos at the zoom of halfSize (24, 12, 6 or 3),
// from screen, the screen's pixels inside sourceRectFor(pos, halfSize), or a
// null image when they could not be read.
[[nodiscard]] Sample takeSample(
    QPoint pos, int halfSize, const QImage &screen, const ColorScheme &scheme);

// The sample for the pointer at pos at the zoom of halfSize when the screen
// square there holds the pixels that taken was taken from at that zoom: the
// same view, colour and colour readouts, in another place.
[[nodiscard]] Sample samePixelsAt(const Sample &taken, QPoint pos, int halfSize);

} // namespace pimsel
