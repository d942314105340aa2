/*
 * Holds one palette entry's colour and mark and tells the parent grid, by index, when either
 * really changes.
 */
#include "Swatch.h"

#include "PaletteGrid.h"

namespace trevane {

Swatch::Swatch(int panel, int index, PaletteGrid *grid)
    : QObject(grid)
    , index_(index)
{
    setObjectName(
        QLatin1String("Pal") + QString::number(panel) + QLatin1Char('_') + QString::number(index));
}

PaletteGrid *Swatch::grid() const
{
    // The cast holds because the constructor takes nothing but a PaletteGrid as parent.
    return static_cast<PaletteGrid *>(parent());
}

void Swatch::setColor(kit::ColorValue color)
{
    if (color == color_)
        return;
    color_ = color;
    grid()->swatchColorChanged(index_);
}

void Swatch::setMarked(bool marked)
{
    // An unchanged mark ends here, so clearing a whole panel notifies the grid just for the marked
    // entries.
    if (marked == marked_)
        return;
    marked_ = marked;
    grid()->swatchSelectionChanged(index_);
}

QString Swatch::accessibleName() const
{
    return QStringLiteral("Palette %1 entry %2").arg(grid()->panel()).arg(index_);
}

QRect Swatch::rect() const
{
    return grid()->swatchRect(index_);
}

} // namespace trevane
