#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace kit {

// Window layouts are given in twips; 15 twips make one pixel at 96 dpi.
// Every conversion of the kit goes through here, rounding to the nearest pixel.
[[nodiscard]] constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

[[nodiscard]] QRect twipsRect(int left, int top, int width, int height);
[[nodiscard]] QSize twipsSize(int width, int height);

// Places a control at a position and size given in twips.
void placeTwips(QWidget *widget, int left, int top, int width, int height);

} // namespace kit
