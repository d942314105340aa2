#include "ColorValue.h"

#include <QColor>

namespace kit {

unsigned int toQRgb(ColorValue c)
{
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

QColor toQColor(ColorValue c)
{
    return QColor::fromRgb(toQRgb(c));
}

ColorValue fromQRgb(unsigned int rgb)
{
    return makeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace kit
