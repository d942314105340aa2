/*
 * Keeps one entry's number and colour, while the parent grid supplies its geometry and hears of
 * colour changes.
 */
#include "Swatch.h"

#include "SwatchGrid.h"

namespace mosswick {

Swatch::Swatch(int index, SwatchGrid *grid)
    : QObject(grid)
    , index_(index)
{
    setObjectName(QLatin1String("Picture1_") + QString::number(index));
}

SwatchGrid *Swatch::grid() const
{
    // The cast holds because the constructor takes only a SwatchGrid as parent; reparenting
    // elsewhere would break it.
    return static_cast<SwatchGrid *>(parent());
}

void Swatch::setColor(kit::ColorValue color)
{
    if (color == color_)
        return;
    // Stored before the grid is told, so that it can read the new colour.
    color_ = color;
    grid()->swatchColorChanged(index_);
}

QString Swatch::accessibleName() const
{
    return QLatin1String("Palette entry ") + QString::number(index_);
}

QString Swatch::accessibleDescription() const
{
    return QLatin1Char('#') + kit::hexCode(color_);
}

QRect Swatch::rect() const
{
    return grid()->swatchRect(index_);
}

} // namespace mosswick
