#pragma once

#include <QWidget>

#include <array>
#include <optional>

class QPainter;

namespace kit {

// The entry the focus moves to from `index` on one of a swatch grid's keys
// (Left, Right: the previous or next entry; Up, Down: 16 back or on; Home,
// End: entry 0 or 255), stopping at the edges; nullopt for any other key.
[[nodiscard]] std::optional<int> movedSwatchIndex(int index, int key);

// A palette's 256 swatches drawn as a 16 x 16 grid in one widget, which takes
// their pointer input and, as one tab stop, the keyboard. This part is what
// the palette editors' grids share: where each swatch lies, which one has the
// focus (and its dotted ring), and what screen readers see: the grid as a list
// whose items are the swatch objects, the focused one as the focused object.
// A program's grid draws the swatches, turns input into its own signals and
// says what each swatch is called and whether it is selected.
class SwatchGridWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int Count = 256;

    ~SwatchGridWidget() override;

    // Where swatch `index` lies in the grid.
    [[nodiscard]] QRect swatchRect(int index) const { return rects_[size_t(index)]; }
    // The swatch under a point of the grid, or -1 outside every swatch.
    // Where neighbours overlap the later one is on top.
    [[nodiscard]] int indexAt(QPoint position) const;
    // The swatch that has the focus while the grid has it, and that gets it
    // when the grid gets it.
    [[nodiscard]] int current() const { return current_; }

    // What screen readers see of each swatch.
    [[nodiscard]] virtual QObject *swatchObject(int index) const = 0;
    [[nodiscard]] virtual QString swatchName(int index) const = 0;
    [[nodiscard]] virtual QString swatchDescription(int index) const = 0;
    [[nodiscard]] virtual bool swatchSelected(int index) const = 0;
    // Whether more than one swatch can be selected at a time.
    [[nodiscard]] virtual bool multiSelectable() const { return false; }
    // The index of a swatch object of this grid, or -1.
    [[nodiscard]] int indexOfSwatch(const QObject *swatch) const;

    // Called when a swatch's colour or its selection has changed: repaints it
    // and tells screen readers.
    void swatchColorChanged(int index);
    void swatchSelectionChanged(int index);

protected:
    // swatchTwips: where each swatch lies in twips in the parent; the grid
    // takes the place they cover together.
    SwatchGridWidget(const std::array<QRect, Count> &swatchTwips, QWidget *parent);

    void setCurrent(int index);
    // Moves the focus on a plain arrow, Home or End key; false for any other.
    bool moveCurrentByKey(const QKeyEvent *event);
    // The focus ring in the swatch `index` of that colour, while the grid
    // has the focus and the swatch is the current one: a dotted ring inside
    // the swatch, in black or white, whichever stands out from its colour.
    void paintFocusRing(QPainter &painter, int index, const QColor &fill) const;

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void announceFocus();

    std::array<QRect, Count> rects_ {};
    int current_ = 0;
};

} // namespace kit
