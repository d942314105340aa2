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

QString hexCode(ColorValue c)
{
    const auto twoDigits = [](int component) {
        return QStringLiteral("%1").arg(component, 2, 16, QLatin1Char('0')).toUpper();
    };
    return twoDigits(redOf(c)) + twoDigits(greenOf(c)) + twoDigits(blueOf(c));
}

ColorValue fromQRgb(unsigned int rgb)
{
    return makeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace kit
