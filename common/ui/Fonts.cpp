/*
 * Builds a font from a family, a pixel size and a sans-serif hint.
 */
#include "Fonts.h"

namespace kit {

QFont namedFont(const QString &family, int pixels)
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

} // namespace kit
