/*
 * Lays out a grid of swatches given in twips, finds the swatch at a point, moves a current swatch
 * by key and shows the grid to screen readers as a list. A key goes through moveCurrentByKey() and
 * movedSwatchIndex() to setCurrent(), which repaints and announces the focus. For accessibility
 * each swatch is stood for by a QObject child of the grid. Qt passes such objects to
 * accessibleOf(), and the interfaces made there read names, states and places back from the grid.
 */
#include "SwatchGridWidget.h"

#include "Twips.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace kit {

// Rows are 16 wide. Left and Right step through the indices and so cross row ends, while Up and
// Down stay put when no row lies that way: last - 16 is 239, so 239 moves to 255 and 240 stays. A
// result equal to index still means the key was a move key; an empty optional means it was not.
std::optional<int> movedSwatchIndex(int index, int key)
{
    constexpr int last = SwatchGridWidget::Count - 1;
    switch (key) {
    case Qt::Key_Left: return std::max(index - 1, 0);
    case Qt::Key_Right: return std::min(index + 1, last);
    case Qt::Key_Up: return index >= 16 ? index - 16 : index;
    case Qt::Key_Down: return index <= last - 16 ? index + 16 : index;
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return last;
    default: return std::nullopt;
    }
}

namespace {

// ---- what screen readers see: the grid as a list of its 256 swatches

class SwatchAccessible final : public QAccessibleObject {
public:
    SwatchAccessible(QObject *swatch, SwatchGridWidget *grid, int index)
        : QAccessibleObject(swatch)
        , grid_(grid)
        , index_(index)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(grid_);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QWindow *window() const override { return grid_->window()->windowHandle(); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return grid_->swatchName(index_);
        case QAccessible::Description: return grid_->swatchDescription(index_);
        default: return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // The keyboard focus belongs to the grid widget, so a swatch counts as focused only while
        // the grid has it and the swatch is current.
        state.focused = grid_->hasFocus() && grid_->current() == index_;
        state.selectable = true;
        state.selected = grid_->swatchSelected(index_);
        state.invisible = !grid_->isVisible();
        return state;
    }
    QRect rect() const override
    {
        const QRect box = grid_->swatchRect(index_);
        // swatchRect() is in the grid's coordinates, but accessibility clients expect screen
        // coordinates.
        return { grid_->mapToGlobal(box.topLeft()), box.size() };
    }

private:
    SwatchGridWidget *grid_;
    int index_;
};

class GridAccessible final : public QAccessibleWidget {
public:
    explicit GridAccessible(SwatchGridWidget *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {
    }

    [[nodiscard]] SwatchGridWidget *grid() const
    {
        return static_cast<SwatchGridWidget *>(widget());
    }

    int childCount() const override { return SwatchGridWidget::Count; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= SwatchGridWidget::Count)
            return nullptr;
        // The query leads to accessibleOf(), which finds the index again with indexOfSwatch().
        return QAccessible::queryAccessibleInterface(grid()->swatchObject(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? grid()->indexOfSwatch(child->object()) : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates and is mapped into the grid; a gap between
        // swatches gives no child.
        const int index = grid()->indexAt(grid()->mapFromGlobal(QPoint(x, y)));
        return index < 0 ? nullptr : child(index);
    }
    QAccessibleInterface *focusChild() const override
    {
        return grid()->hasFocus() ? child(grid()->current()) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiSelectable = grid()->multiSelectable();
        return state;
    }
};

// Asked with each class name of an object in turn, down to QObject's: the
// grid by its own, a swatch (a plain object of its grid) by QObject's.
QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (className == QLatin1String("kit::SwatchGridWidget"))
        return new GridAccessible(static_cast<SwatchGridWidget *>(object));
    if (className == QLatin1String("QObject")) {
        // Other plain QObjects arrive here too, so both the parent and the index are checked
        // before a swatch interface is made.
        if (auto *grid = qobject_cast<SwatchGridWidget *>(object->parent())) {
            if (const int index = grid->indexOfSwatch(object); index >= 0)
                return new SwatchAccessible(object, grid, index);
        }
    }
    // Null lets Qt go on to other factories and the next base class.
    return nullptr;
}

} // namespace

SwatchGridWidget::SwatchGridWidget(const std::array<QRect, Count> &swatchTwips, QWidget *parent)
    : QWidget(parent)
{
    // The static local runs the installation once, with the first grid, however many are created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleOf);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true); // readouts follow the pointer without a button
    QRect area;
    for (int i = 0; i < Count; ++i) {
        const QRect &t = swatchTwips[size_t(i)];
        // Each rectangle is rounded to pixels on its own, and area grows to enclose them all,
        // starting from a null rectangle that the union ignores.
        rects_[size_t(i)] = twipsRect(t.left(), t.top(), t.width(), t.height());
        area |= rects_[size_t(i)];
    }
    // Up to here the rectangles are in the parent's coordinates. With area at (10, 20), a swatch
    // at (12, 25) becomes (2, 5) in the widget, and setGeometry() puts the widget itself at (10,
    // 20).
    for (QRect &r : rects_)
        r.translate(-area.topLeft());
    setGeometry(area);
}

SwatchGridWidget::~SwatchGridWidget() = default;

int SwatchGridWidget::indexAt(QPoint position) const
{
    // Searching from the end lets the higher index win where rectangles overlap.
    for (int i = Count - 1; i >= 0; --i)
        if (rects_[size_t(i)].contains(position))
            return i;
    return -1;
}

int SwatchGridWidget::indexOfSwatch(const QObject *swatch) const
{
    if (!swatch || swatch->parent() != this)
        return -1;
    for (int i = 0; i < Count; ++i)
        if (swatchObject(i) == swatch)
            return i;
    return -1;
}

void SwatchGridWidget::swatchColorChanged(int index)
{
    update(rects_[size_t(index)]);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(swatchObject(index), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGridWidget::swatchSelectionChanged(int index)
{
    update(rects_[size_t(index)]);
    if (QAccessible::isActive()) {
        // The event carries which state bits changed, not their new values, so selected is set for
        // a deselection as well. The listener reads the present value through
        // SwatchAccessible::state(), so the selection must be updated before this call.
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(swatchObject(index), changed);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGridWidget::setCurrent(int index)
{
    if (index == current_)
        return;
    // The old swatch is marked for repainting before current_ is overwritten, so that its focus
    // ring goes away. The index must be from 0 to Count - 1, as it is used unchecked.
    update(rects_[size_t(current_)]);
    current_ = index;
    update(rects_[size_t(current_)]);
    announceFocus();
}

bool SwatchGridWidget::moveCurrentByKey(const QKeyEvent *event)
{
    // Only these four modifiers block a move. The keypad modifier is masked out, since arrow keys
    // can carry it.
    const Qt::KeyboardModifiers keys = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (keys != Qt::NoModifier)
        return false;
    const std::optional<int> to = movedSwatchIndex(current_, event->key());
    if (!to)
        return false;
    setCurrent(*to);
    // Also true when the index stayed at an edge, so the key counts as used there.
    return true;
}

void SwatchGridWidget::paintFocusRing(QPainter &painter, int index, const QColor &fill) const
{
    if (!hasFocus() || index != current_)
        return;
    // A light fill gets a black ring and a dark one white: pure yellow has a grey value of 215,
    // pure blue 39.
    painter.setPen(QPen(qGray(fill.rgb()) > 127 ? Qt::black : Qt::white, 1, Qt::DotLine));
    // drawRect() with a one-pixel pen reaches one pixel beyond the width and height, so -4 leaves
    // the same 3-pixel margin as on the left and top.
    painter.drawRect(rects_[size_t(index)].adjusted(3, 3, -4, -4));
}

void SwatchGridWidget::announceFocus()
{
    // Tested at the time of the call, because the timer in focusInEvent() may fire after the focus
    // has left again.
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(swatchObject(current_), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGridWidget::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update(rects_[size_t(current_)]);
    // The focus event for the grid itself goes out after this one returns;
    // the swatch's follows it, so that a screen reader ends on the swatch.
    QTimer::singleShot(0, this, &SwatchGridWidget::announceFocus);
}

void SwatchGridWidget::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The ring is drawn only with focus, so the current swatch must be repainted without it.
    update(rects_[size_t(current_)]);
}

} // namespace kit
