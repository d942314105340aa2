#include "SwatchGrid.h"

#include "Swatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace mosswick {

QRect swatchTwips(int index)
{
    return { 120 + 240 * (index % 16), 120 + 240 * (index / 16), 255, 255 };
}

namespace {

std::array<QRect, SwatchCount> allSwatchTwips()
{
    std::array<QRect, SwatchCount> twips;
    for (int i = 0; i < SwatchCount; ++i)
        twips[size_t(i)] = swatchTwips(i);
    return twips;
}

} // namespace

SwatchGrid::SwatchGrid(QWidget *parent)
    : SwatchGridWidget(allSwatchTwips(), parent)
{
    setObjectName(QStringLiteral("Picture1"));
    setAccessibleName(QStringLiteral("Palette"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < SwatchCount; ++i)
        swatches_[size_t(i)] = new Swatch(i, this);
}

SwatchGrid::~SwatchGrid() = default;

QObject *SwatchGrid::swatchObject(int index) const
{
    return swatch(index);
}

QString SwatchGrid::swatchName(int index) const
{
    return swatch(index)->accessibleName();
}

QString SwatchGrid::swatchDescription(int index) const
{
    return swatch(index)->accessibleDescription();
}

void SwatchGrid::setSelected(int index)
{
    if (index == selected_)
        return;
    const int before = selected_;
    selected_ = index;
    for (int changed : { before, index })
        if (changed >= 0)
            swatchSelectionChanged(changed);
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
        const QRect box = swatchRect(i);
        if (!box.intersects(dirty))
            continue;
        painter.fillRect(box, kit::toQColor(swatches_[size_t(i)]->color()));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    // The selection's marker is a solid frame outside the focus ring.
    const int focused = current();
    paintFocusRing(painter, focused, kit::toQColor(swatches_[size_t(focused)]->color()));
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
    if (swatchRect(index).contains(event->position().toPoint()))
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
    if (moveCurrentByKey(event)) {
        emit mouseMoved(current());
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool plain = keys == Qt::NoModifier;
    const int focused = current();
    const int key = event->key();
    if (plain && key == Qt::Key_Space) {
        emit clicked(focused);
    } else if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // A double click: its first click selects the swatch.
        emit clicked(focused);
        emit doubleClicked(focused);
    } else if ((plain && key == Qt::Key_Menu)
        || (keys == Qt::ShiftModifier && key == Qt::Key_F10)) {
        emit mouseDown(focused, Qt::RightButton, mapToGlobal(swatchRect(focused).center()));
    } else if (plain && key == Qt::Key_Escape) {
        emit escapePressed();
    } else {
        QWidget::keyPressEvent(event);
    }
}

void SwatchGrid::focusInEvent(QFocusEvent *event)
{
    SwatchGridWidget::focusInEvent(event);
    // The focus moved onto the swatch; coming back from a popup, a dialog or
    // another window it did not.
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason: emit mouseMoved(current()); break;
    default: break;
    }
}

} // namespace mosswick
