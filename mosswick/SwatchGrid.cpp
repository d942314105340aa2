#include "SwatchGrid.h"

#include "Swatch.h"
#include "Twips.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace mosswick {

namespace {

// ---- what screen readers see: the grid as a list of its 256 swatches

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
        case QAccessible::Description: return swatch()->accessibleDescription();
        default: return {};
        }
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        const SwatchGrid *grid = swatch()->grid();
        QAccessible::State state;
        state.focusable = true;
        state.focused = grid->hasFocus() && grid->current() == swatch()->index();
        state.selectable = true;
        state.selected = grid->selected() == swatch()->index();
        state.invisible = !grid->isVisible();
        return state;
    }
    QRect rect() const override
    {
        const SwatchGrid *grid = swatch()->grid();
        const QRect box = swatch()->rect();
        return { grid->mapToGlobal(box.topLeft()), box.size() };
    }
};

class GridAccessible final : public QAccessibleWidget {
public:
    explicit GridAccessible(SwatchGrid *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {
    }

    [[nodiscard]] SwatchGrid *grid() const { return static_cast<SwatchGrid *>(widget()); }

    int childCount() const override { return SwatchCount; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= SwatchCount)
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
};

QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    if (className == QLatin1String("mosswick::SwatchGrid"))
        return new GridAccessible(static_cast<SwatchGrid *>(object));
    if (className == QLatin1String("mosswick::Swatch"))
        return new SwatchAccessible(static_cast<Swatch *>(object));
    return nullptr;
}

} // namespace

QRect swatchTwips(int index)
{
    return { 120 + 240 * (index % 16), 120 + 240 * (index / 16), 255, 255 };
}

std::optional<int> movedIndex(int index, int key)
{
    switch (key) {
    case Qt::Key_Left: return std::max(index - 1, 0);
    case Qt::Key_Right: return std::min(index + 1, SwatchCount - 1);
    case Qt::Key_Up: return index >= 16 ? index - 16 : index;
    case Qt::Key_Down: return index < SwatchCount - 16 ? index + 16 : index;
    case Qt::Key_Home: return 0;
    case Qt::Key_End: return SwatchCount - 1;
    default: return std::nullopt;
    }
}

SwatchGrid::SwatchGrid(QWidget *parent)
    : QWidget(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleOf);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    setObjectName(QStringLiteral("Picture1"));
    setAccessibleName(QStringLiteral("Palette"));
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true); // the readout follows the pointer without a button
    setAttribute(Qt::WA_OpaquePaintEvent);

    QRect area;
    for (int i = 0; i < SwatchCount; ++i) {
        const QRect t = swatchTwips(i);
        rects_[size_t(i)] = kit::twipsRect(t.left(), t.top(), t.width(), t.height());
        area |= rects_[size_t(i)];
    }
    for (QRect &r : rects_)
        r.translate(-area.topLeft());
    setGeometry(area);
    for (int i = 0; i < SwatchCount; ++i)
        swatches_[size_t(i)] = new Swatch(i, this);
}

SwatchGrid::~SwatchGrid() = default;

int SwatchGrid::indexAt(QPoint position) const
{
    for (int i = SwatchCount - 1; i >= 0; --i)
        if (rects_[size_t(i)].contains(position))
            return i;
    return -1;
}

void SwatchGrid::setSelected(int index)
{
    if (index == selected_)
        return;
    const int before = selected_;
    selected_ = index;
    if (!QAccessible::isActive())
        return;
    for (int changed : { before, index }) {
        if (changed < 0)
            continue;
        QAccessible::State state;
        state.selected = true;
        QAccessibleStateChangeEvent event(swatch(changed), state);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGrid::swatchColorChanged(int index)
{
    update(rects_[size_t(index)]);
    if (QAccessible::isActive()) {
        QAccessibleEvent event(swatch(index), QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGrid::setCurrent(int index)
{
    if (index == current_)
        return;
    update(rects_[size_t(current_)]);
    current_ = index;
    update(rects_[size_t(current_)]);
    announceFocus();
}

void SwatchGrid::announceFocus()
{
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(swatch(current_), QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    // In index order, so that each swatch's edge covers its left and upper
    // neighbours' last column and row, as when each swatch was a window of
    // its own: single grey lines between the colours.
    painter.setPen(QColor(128, 128, 128));
    for (int i = 0; i < SwatchCount; ++i) {
        const QRect box = rects_[size_t(i)];
        if (!box.intersects(dirty))
            continue;
        painter.fillRect(box, kit::toQColor(swatches_[size_t(i)]->color()));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (hasFocus()) {
        // The focus: a dotted ring inside the swatch, in black or white,
        // whichever stands out from its colour; the selection's marker is a
        // solid frame outside it.
        const QRect box = rects_[size_t(current_)];
        const QColor fill = kit::toQColor(swatches_[size_t(current_)]->color());
        painter.setPen(QPen(qGray(fill.rgb()) > 127 ? Qt::black : Qt::white, 1, Qt::DotLine));
        painter.drawRect(box.adjusted(3, 3, -4, -4));
    }
}

void SwatchGrid::mousePressEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    pressed_ = index;
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    setCurrent(index);
    emit mouseDown(index, event->button(), event->globalPosition().toPoint());
}

void SwatchGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const int index = pressed_;
    if (event->buttons() == Qt::NoButton)
        pressed_ = -1;
    if (event->button() != Qt::LeftButton || !leftPressed_ || index < 0)
        return;
    leftPressed_ = false;
    if (rects_[size_t(index)].contains(event->position().toPoint()))
        emit clicked(index);
}

void SwatchGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    // The first click of the pair has already been reported; the release
    // that ends this one is no click of its own.
    leftPressed_ = false;
    emit doubleClicked(index);
}

void SwatchGrid::mouseMoveEvent(QMouseEvent *event)
{
    // While a button is held the swatch it was pressed on keeps the pointer.
    const bool held = event->buttons() != Qt::NoButton && pressed_ >= 0;
    const int index = held ? pressed_ : indexAt(event->position().toPoint());
    if (index >= 0)
        emit mouseMoved(index);
}

void SwatchGrid::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers keys = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool plain = keys == Qt::NoModifier;
    if (plain) {
        if (const std::optional<int> to = movedIndex(current_, event->key())) {
            setCurrent(*to);
            emit mouseMoved(current_);
            return;
        }
    }
    const int key = event->key();
    if (plain && key == Qt::Key_Space) {
        emit clicked(current_);
    } else if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // A double click: its first click selects the swatch.
        emit clicked(current_);
        emit doubleClicked(current_);
    } else if ((plain && key == Qt::Key_Menu)
        || (keys == Qt::ShiftModifier && key == Qt::Key_F10)) {
        emit mouseDown(current_, Qt::RightButton, mapToGlobal(rects_[size_t(current_)].center()));
    } else if (plain && key == Qt::Key_Escape) {
        emit escapePressed();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SwatchGrid::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update(rects_[size_t(current_)]);
    // The focus moved onto the swatch; coming back from a popup, a dialog or
    // another window it did not.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: emit mouseMoved(current_); break;
    default: break;
    }
    // The focus event for the grid itself goes out after this one returns;
    // the swatch's follows it, so that a screen reader ends on the swatch.
    QTimer::singleShot(0, this, &SwatchGrid::announceFocus);
}

void SwatchGrid::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update(rects_[size_t(current_)]);
}

} // namespace mosswick
