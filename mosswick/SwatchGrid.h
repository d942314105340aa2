#pragma once

#include "SwatchGridWidget.h"

#include <array>

namespace mosswick {

class Swatch;

inline constexpr int SwatchCount = kit::SwatchGridWidget::Count;

// Where swatch `index` of Picture1 lies, in twips from the top left of the
// client area: 240 twips apart, 255 wide, so that neighbours overlap by one
// pixel and the grid has no gaps.
[[nodiscard]] QRect swatchTwips(int index);

// The swatch grid Picture1: the 256 swatches drawn as a 16 × 16 grid in one
// widget, which takes their pointer input and, as one tab stop, the keyboard.
// It reports each swatch's pointer events as a swatch of its own would, and
// the keys that stand for them as those events: Space a click, Return a
// double click (which starts with a click), the Menu key and Shift+F10 a
// right press at the focused swatch. The arrows, Home and End move the focus
// and report a pointer move onto the swatch they move to.
class SwatchGrid final : public kit::SwatchGridWidget {
    Q_OBJECT
public:
    explicit SwatchGrid(QWidget *parent);
    ~SwatchGrid() override;

    [[nodiscard]] Swatch *swatch(int index) const { return swatches_[size_t(index)]; }

    // The selected swatch, or -1: what screen readers hear as selected.
    [[nodiscard]] int selected() const { return selected_; }
    void setSelected(int index);

    [[nodiscard]] QObject *swatchObject(int index) const override;
    [[nodiscard]] QString swatchName(int index) const override;
    [[nodiscard]] QString swatchDescription(int index) const override;
    [[nodiscard]] bool swatchSelected(int index) const override { return index == selected_; }

signals:
    // A left press and release on the same swatch, or Space; not sent for
    // the second click of a double click.
    void clicked(int index);
    void doubleClicked(int index);
    void mouseDown(int index, Qt::MouseButton button, QPoint globalPos);
    // The pointer moved over a swatch, or the focus moved onto it.
    void mouseMoved(int index);
    // Escape: the user lets go of the selection.
    void escapePressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    std::array<Swatch *, SwatchCount> swatches_ {};
    int selected_ = -1;
    // The swatch a button was pressed on, which gets the pointer's moves
    // until the buttons are released, and whether a left press on it may
    // still end in a click.
    int pressed_ = -1;
    bool leftPressed_ = false;
};

} // namespace mosswick
