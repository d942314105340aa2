/*
 * Rounds left, top, width and height each on its own, so edges can shift: left 8 with width 8 ends
 * at pixel 2, though twip 16 is pixel 1.
 */
#include "Twips.h"

#include <QWidget>

namespace kit {

QRect twipsRect(int left, int top, int width, int height)
{
    return { twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height) };
}

QSize twipsSize(int width, int height)
{
    return { twipsToPixels(width), twipsToPixels(height) };
}

void placeTwips(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

} // namespace kit
