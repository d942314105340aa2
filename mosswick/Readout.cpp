#include "Readout.h"

#include "PaletteTypes.h"

namespace mosswick {

namespace {

QString twoHexDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString hexCode(kit::ColorValue color)
{
    return twoHexDigits(palfmt::GetRGB(color, 0)) + twoHexDigits(palfmt::GetRGB(color, 1))
        + twoHexDigits(palfmt::GetRGB(color, 2));
}

Readout readoutOf(kit::ColorValue color, int index)
{
    return {QString::number(palfmt::GetRGB(color, 0)), QString::number(palfmt::GetRGB(color, 1)),
            QString::number(palfmt::GetRGB(color, 2)), QString::number(index), hexCode(color)};
}

} // namespace mosswick
