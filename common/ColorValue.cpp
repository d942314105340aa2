/*
 * Converts the kit's colours to and from Qt's forms and to hex text, going through the header's
 * component functions, so the input's high byte never counts.
 */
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
    // Built character by character: the picker formats one at every sample.
    static constexpr char digits[] = "0123456789ABCDEF";
    const int components[] = { redOf(c), greenOf(c), blueOf(c) };
    char text[6];
    // Red 10 is 0x0A: its high half picks '0', its low half 'A'.
    for (int i = 0; i < 3; ++i) {
        text[2 * i] = digits[(components[i] >> 4) & 15];
        text[2 * i + 1] = digits[components[i] & 15];
    }
    return QString::fromLatin1(text, 6);
}

ColorValue fromQRgb(unsigned int rgb)
{
    return makeColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

} // namespace kit
