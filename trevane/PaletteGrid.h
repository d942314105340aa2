#pragma once

#include "SurfaceTable.h"

#include "SwatchGridWidget.h"

#include <array>

namespace trevane {

class Swatch;

// Where swatch `index` of a panel whose first swatch is at (left, top) lies,
// in twips: row index div 16, column index mod 16, 240 twips apart, each
// 230 x 230.
[[nodiscard]] QRect swatchTwips(int left, int top, int index);

// One palette panel (Pal1 or Pal2): its 256 swatches drawn as a 16 x 16 grid
// in one widget, which takes their pointer input and, as one tab stop, the
// keyboard. The arrows move the focus from swatch to swatch; the keys that
// stand for a click are reported as the click they stand for.
class PaletteGrid final : public kit::SwatchGridWidget {
    Q_OBJECT
public:
    // left, top: the first swatch's place in twips in the parent.
    PaletteGrid(int panel, int left, int top, QWidget *parent);
    ~PaletteGrid() override;

    [[nodiscard]] int panel() const { return panel_; }
    [[nodiscard]] Swatch *swatch(int index) const { return swatches_[size_t(index)]; }

    // The surface texts that the swatches' descriptions give beside their
    // colours; the table outlives the grid.
    void setSurfaceTable(const SurfaceTable *table) { surfaceTable_ = table; }
    // "#1E1E1E, 0-29 tarmac,...": a swatch's colour and its surface text.
    [[nodiscard]] QString swatchDescription(int index) const override;

    [[nodiscard]] QObject *swatchObject(int index) const override;
    [[nodiscard]] QString swatchName(int index) const override;
    // A marked swatch is heard as selected; a run marks several.
    [[nodiscard]] bool swatchSelected(int index) const override;
    [[nodiscard]] bool multiSelectable() const override { return true; }

signals:
    // A press on a swatch, or the key that stands for one.
    void pressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // The pointer moved over a swatch, or the focus moved onto it.
    void hovered(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int panel_;
    const SurfaceTable *surfaceTable_ = nullptr;
    std::array<Swatch *, Count> swatches_ {};
};

} // namespace trevane
