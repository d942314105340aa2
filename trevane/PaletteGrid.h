#pragma once

#include "SurfaceTable.h"

#include <QWidget>

#include <array>
#include <optional>

namespace trevane {

class Swatch;

// Where swatch `index` of a panel whose first swatch is at (left, top) lies,
// in twips: row index div 16, column index mod 16, 240 twips apart, each
// 230 x 230.
[[nodiscard]] QRect swatchTwips(int left, int top, int index);

// The entry the focus moves to from `index` on one of the grid's keys (Left,
// Right: the previous or next entry; Up, Down: 16 back or on; Home, End:
// entry 0 or 255), stopping at the edges; nullopt for any other key.
[[nodiscard]] std::optional<int> movedIndex(int index, int key);

// One palette panel (Pal1 or Pal2): its 256 swatches drawn as a 16 x 16 grid
// in one widget, which takes their pointer input and, as one tab stop, the
// keyboard. The arrows move the focus from swatch to swatch; the keys that
// stand for a click are reported as the click they stand for.
class PaletteGrid final : public QWidget {
    Q_OBJECT
public:
    // left, top: the first swatch's place in twips in the parent.
    PaletteGrid(int panel, int left, int top, QWidget *parent);
    ~PaletteGrid() override;

    [[nodiscard]] int panel() const { return panel_; }
    [[nodiscard]] Swatch *swatch(int index) const { return swatches_[size_t(index)]; }
    // The swatch under a point of the grid, or -1 between swatches.
    [[nodiscard]] int indexAt(QPoint position) const;
    [[nodiscard]] QRect swatchRect(int index) const { return rects_[size_t(index)]; }

    // The swatch that has the focus while the grid has it, and that gets it
    // when the grid gets it.
    [[nodiscard]] int current() const { return current_; }

    // The surface texts that the swatches' descriptions give beside their
    // colours; the table outlives the grid.
    void setSurfaceTable(const SurfaceTable *table) { surfaceTable_ = table; }
    // "#1E1E1E, 0-29 tarmac,...": a swatch's colour and its surface text.
    [[nodiscard]] QString swatchDescription(int index) const;

    // Called by the swatches when what they show has changed.
    void swatchColorChanged(int index);
    void swatchMarkChanged(int index);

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
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setCurrent(int index);
    void announceFocus();

    int panel_;
    int current_ = 0;
    const SurfaceTable *surfaceTable_ = nullptr;
    std::array<Swatch *, 256> swatches_ {};
    std::array<QRect, 256> rects_ {};
};

} // namespace trevane
