#pragma once

#include "ColorReadouts.h"

#include <QImage>
#include <QSize>
#include <QStringList>

namespace pimsel {

// The root background of the real-display tests: each pixel encodes its own
// coordinates, so a readout or a magnified picture tells where it was taken.
inline const QSize CodedRootSize(1280, 1024); // the X server of ./kit test

inline QRgb coded(int x, int y)
{
    if (x < 0 || y < 0 || x >= CodedRootSize.width() || y >= CodedRootSize.height())
        return qRgb(0, 0, 0); // beyond the desktop's edge
    return qRgb(x & 255, y & 255, ((x >> 8) & 15) | (((y >> 8) & 15) << 4));
}

inline QImage codedBackground()
{
    QImage background(CodedRootSize, QImage::Format_RGB32);
    for (int y = 0; y < CodedRootSize.height(); ++y)
        for (int x = 0; x < CodedRootSize.width(); ++x)
            background.setPixel(x, y, coded(x, y));
    return background;
}

// The five readout texts pimsel must show for the pixel at (x, y).
inline QStringList expectedTexts(int x, int y)
{
    const QRgb c = coded(x, y);
    const kit::ColorValue rgb = kit::makeColor(qRed(c), qGreen(c), qBlue(c));
    return { HtmlCodeText(rgb), ColorNameText(rgb), DecimalText(rgb),
        TColorText(static_cast<RawColor>(rgb)), PositionText(x, y) };
}

} // namespace pimsel
