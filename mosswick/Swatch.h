#pragma once

#include "ColorValue.h"

#include <QObject>
#include <QRect>

namespace mosswick {

class SwatchGrid;

// One entry of the swatch grid: its colour, which is the palette of record.
// The grid draws it and takes its pointer and key input; the swatch is an
// object of its own so that tools and screen readers find every entry by its
// name (Picture1_17, "Palette entry 17").
class Swatch final : public QObject {
    Q_OBJECT
public:
    Swatch(int index, SwatchGrid *grid);

    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] kit::ColorValue color() const { return color_; }
    // Repaints the swatch.
    void setColor(kit::ColorValue color);

    [[nodiscard]] QString accessibleName() const;
    // "#RRGGBB": what a screen reader says of the swatch besides its name.
    [[nodiscard]] QString accessibleDescription() const;
    // Where the swatch lies in its grid.
    [[nodiscard]] QRect rect() const;
    [[nodiscard]] SwatchGrid *grid() const;

private:
    int index_;
    kit::ColorValue color_ = 0;
};

} // namespace mosswick
