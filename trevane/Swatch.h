#pragma once

#include "ColorValue.h"

#include <QObject>
#include <QRect>

namespace trevane {

class PaletteGrid;

// One palette entry of a panel: its colour, which is the palette of record,
// and its selection mark. The panel's grid draws it and takes its pointer
// and key input; the swatch is an object of its own so that tools and screen
// readers find every entry by its name.
class Swatch final : public QObject {
    Q_OBJECT
public:
    Swatch(int panel, int index, PaletteGrid *grid);

    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] kit::ColorValue color() const { return color_; }
    // Repaints the swatch at once.
    void setColor(kit::ColorValue color);
    [[nodiscard]] bool marked() const { return marked_; }
    void setMarked(bool marked);

    // "Palette 1 entry 17".
    [[nodiscard]] QString accessibleName() const;
    // Where the swatch lies in its grid.
    [[nodiscard]] QRect rect() const;
    [[nodiscard]] PaletteGrid *grid() const;

private:
    int index_;
    kit::ColorValue color_ = 0;
    bool marked_ = false;
};

} // namespace trevane
