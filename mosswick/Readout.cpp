/*
 * Turns a colour and its swatch number into decimal texts and a hex code for display.
 */
#include "Readout.h"

#include "PaletteTypes.h"

namespace mosswick {

Readout readoutOf(kit::ColorValue color, int index)
{
    return { QString::number(palfmt::GetRGB(color, 0)), QString::number(palfmt::GetRGB(color, 1)),
        QString::number(palfmt::GetRGB(color, 2)), QString::number(index), kit::hexCode(color) };
}

} // namespace mosswick
