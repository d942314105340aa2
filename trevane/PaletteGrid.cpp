#include "PaletteGrid.h"

#include "Swatch.h"
#include "Twips.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace trevane {

QRect swatchTwips(int left, int top, int index)
{
    return { left + 240 * (index % 16), top + 240 * (index / 16), 230, 230 };
}

std::optional<int> movedIndex(int index, int key)
{
    switch (key) {
    case Qt::Key_Left: return std::max(index - 1, 0);
    case Qt::Key_Right: return std::min(index + 1, 255);
    case Qt::Key_Up: return index >= 16 ? index - 16 : index;
    case Qt::Key_Down: return index <= 255 - 16 ? index + 16 : index;
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return 255;
    default: return std::nullopt;
    }
}

// ---- what screen readers see: the grid as a list of its 256 swatches

namespace {

class SwatchAccessible final : public QAccessibleObject {
public:
    explicit SwatchAccessible(Swatch *swatch)
        : QAccessibleObject(swatch)
    {
    }

    [[nodiscard]] Swatch *swatch() const { return static_cast<Swatch *>(object()); }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(swatch()->grid());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QWindow *window() const override { return swatch()->grid()->window()->windowHandle(); }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: return swatch()->accessibleName();
        case QAccessible::Description:
            return swatch()->grid()->swatchDescription(swatch()->index());
        default: return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        const PaletteGrid *grid = swatch()->grid();
        QAccessible::State state;
        state.focusable = true;
        state.focused = grid->hasFocus() && grid->current() == swatch()->index();
        state.selectable = true;
        state.selected = swatch()->marked();
        state.invisible = !grid->isVisible();
        return state;
    }
    QRect rect() const override
    {
        const PaletteGrid *grid = swatch()->grid();
        const QRect box = swatch()->rect();
        return { grid->mapToGlobal(box.topLeft()), box.size() };
    }
};

class GridAccessible final : public QAccessibleWidget {
public:
    explicit GridAccessible(PaletteGrid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {
    }

    [[nodiscard]] PaletteGrid *grid() const { return static_cast<PaletteGrid *>(widget()); }

    int childCount() const override { return 256; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index > 255)
            return nullptr;
        return QAccessible::queryAccessibleInterface(grid()->swatch(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *swatch = child ? qobject_cast<const Swatch *>(child->object()) : nullptr;
        return swatch && swatch->grid() == grid() ? swatch->index() : -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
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
        state.multiSelectable = true;
        return state;
    }
};

QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (className == QLatin1String("trevane::PaletteGrid"))
        return new GridAccessible(static_cast<PaletteGrid *>(object));
    if (className == QLatin1String("trevane::Swatch"))
        return new SwatchAccessible(static_cast<Swatch *>(object));
    return nullptr;
}

} // namespace

// ---- the grid

PaletteGrid::PaletteGrid(int panel, int left, int top, QWidget *parent)
    : QWidget(parent)
    , panel_(panel)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleOf);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    const QString n = QString::number(panel);
    setObjectName(QLatin1String("Pal") + n);
    setAccessibleName(QLatin1String("Palette ") + n);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true); // the hover readout follows the pointer without a button

    QRect area;
    for (int i = 0; i < 256; ++i) {
        const QRect t = swatchTwips(left, top, i);
        rects_[size_t(i)] = kit::twipsRect(t.left(), t.top(), t.width(), t.height());
        area |= rects_[size_t(i)];
    }
    for (QRect &r : rects_)
        r.translate(-area.topLeft());
    setGeometry(area);
    for (int i = 0; i < 256; ++i)
        swatches_[size_t(i)] = new Swatch(panel, i, this);
}

PaletteGrid::~PaletteGrid() = default;

int PaletteGrid::indexAt(QPoint position) const
{
    for (int i = 0; i < 256; ++i)
        if (rects_[size_t(i)].contains(position))
            return i;
    return -1;
}

QString PaletteGrid::swatchDescription(int index) const
{
    QString text = kit::toQColor(swatch(index)->color()).name(QColor::HexRgb).toUpper();
    if (surfaceTable_)
        text += QLatin1String(", ") + (*surfaceTable_)[size_t(index)];
    return text;
}

void PaletteGrid::swatchColorChanged(int index)
{
    update(rects_[size_t(index)]);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(swatch(index), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void PaletteGrid::swatchMarkChanged(int index)
{
    update(rects_[size_t(index)]);
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(swatch(index), changed);
        QAccessible::updateAccessibility(&event);
    }
}

void PaletteGrid::setCurrent(int index)
{
    if (index == current_)
        return;
    update(rects_[size_t(current_)]);
    current_ = index;
    update(rects_[size_t(current_)]);
    announceFocus();
}

void PaletteGrid::announceFocus()
{
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(swatch(current_), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void PaletteGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    const bool focused = hasFocus();
    for (int i = 0; i < 256; ++i) {
        const QRect box = rects_[size_t(i)];
        if (!box.intersects(dirty))
            continue;
        const QColor fill = kit::toQColor(swatches_[size_t(i)]->color());
        painter.fillRect(box, fill);
        if (swatches_[size_t(i)]->marked()) {
            // A black line with a white one inside it, so that the mark shows
            // on black and on white swatches alike.
            painter.setPen(Qt::black);
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::white);
            painter.drawRect(box.adjusted(1, 1, -2, -2));
        }
        if (focused && i == current_) {
            // The focus: a dotted ring well inside the mark's lines, in black
            // or white, whichever stands out from the swatch's colour.
            painter.setPen(QPen(qGray(fill.rgb()) > 127 ? Qt::black : Qt::white, 1, Qt::DotLine));
            painter.drawRect(box.adjusted(3, 3, -4, -4));
        }
    }
}

void PaletteGrid::mousePressEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index < 0) {
        // Between two swatches the press is the window's, as if the grid
        // were not there.
        event->ignore();
        return;
    }
    setCurrent(index);
    emit pressed(index, event->button(), event->modifiers());
}

void PaletteGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index >= 0)
        emit hovered(index);
}

void PaletteGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers keys = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (keys == Qt::NoModifier) {
        if (const auto to = movedIndex(current_, event->key())) {
            setCurrent(*to);
            emit hovered(current_);
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // With Shift, Ctrl or Alt as the click with that key.
        emit pressed(current_, Qt::LeftButton, keys);
        return;
    case Qt::Key_Insert:
        if (keys == Qt::NoModifier) {
            emit pressed(current_, Qt::LeftButton, Qt::AltModifier);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (keys == Qt::NoModifier) {
            emit pressed(current_, Qt::RightButton, Qt::NoModifier);
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void PaletteGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update(rects_[size_t(current_)]);
    emit hovered(current_);
    // The focus event for the grid itself goes out after this one returns;
    // the swatch's follows it, so that a screen reader ends on the swatch.
    QTimer::singleShot(0, this, &PaletteGrid::announceFocus);
}

void PaletteGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update(rects_[size_t(current_)]);
}

} // namespace trevane
