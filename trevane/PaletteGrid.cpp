/*
 * Draws a panel's swatches in one widget and turns mouse and keyboard input into the pressed and
 * hovered signals. The colour, mark and name are read from the Swatch objects whenever they are
 * needed, so the grid keeps no copies of them. The base class maps points to swatches and tracks
 * the current one, which the keys act on.
 */
#include "PaletteGrid.h"

#include "Swatch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace trevane {

// Index 37 is column 5, row 2, so it lies at left + 1200, top + 480. The 230 twip size leaves a
// gap of 10 between neighbours.
QRect swatchTwips(int left, int top, int index)
{
    return { left + 240 * (index % 16), top + 240 * (index / 16), 230, 230 };
}

namespace {

std::array<QRect, kit::SwatchGridWidget::Count> allSwatchTwips(int left, int top)
{
    std::array<QRect, kit::SwatchGridWidget::Count> twips;
    for (int i = 0; i < kit::SwatchGridWidget::Count; ++i)
        twips[size_t(i)] = swatchTwips(left, top, i);
    return twips;
}

} // namespace

PaletteGrid::PaletteGrid(int panel, int left, int top, QWidget *parent)
    : SwatchGridWidget(allSwatchTwips(left, top), parent)
    , panel_(panel)
{
    const QString n = QString::number(panel);
    setObjectName(QLatin1String("Pal") + n);
    setAccessibleName(QLatin1String("Palette ") + n);
    for (int i = 0; i < Count; ++i)
        swatches_[size_t(i)] = new Swatch(panel, i, this);
}

PaletteGrid::~PaletteGrid() = default;

QObject *PaletteGrid::swatchObject(int index) const
{
    return swatch(index);
}

QString PaletteGrid::swatchName(int index) const
{
    return swatch(index)->accessibleName();
}

bool PaletteGrid::swatchSelected(int index) const
{
    return swatch(index)->marked();
}

QString PaletteGrid::swatchDescription(int index) const
{
    QString text = kit::toQColor(swatch(index)->color()).name(QColor::HexRgb).toUpper();
    // Without a table the description is the colour alone.
    if (surfaceTable_)
        text += QLatin1String(", ") + (*surfaceTable_)[size_t(index)];
    return text;
}

void PaletteGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    for (int i = 0; i < Count; ++i) {
        const QRect box = swatchRect(i);
        // Swatches outside the area to repaint are skipped, so a small update does not redraw the
        // whole grid.
        if (!box.intersects(dirty))
            continue;
        const QColor fill = kit::toQColor(swatches_[size_t(i)]->color());
        painter.fillRect(box, fill);
        if (swatches_[size_t(i)]->marked()) {
            // A black line with a white one inside it, so that the mark shows
            // on black and on white swatches alike.
            painter.setPen(Qt::black);
            // A one-pixel outline covers one pixel more than its rectangle's width and height, so
            // the -1 keeps the line inside the swatch.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            painter.setPen(Qt::white);
            painter.drawRect(box.adjusted(1, 1, -2, -2));
        }
        // The focus ring lies well inside the mark's lines.
        paintFocusRing(painter, i, fill);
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
    // The swatch becomes current before the signal goes out, so a receiver that asks for current()
    // gets the pressed one.
    setCurrent(index);
    emit pressed(index, event->button(), event->modifiers());
}

void PaletteGrid::mouseMoveEvent(QMouseEvent *event)
{
    const int index = indexAt(event->position().toPoint());
    // Over a gap no signal is sent, so receivers are not told that the pointer left a swatch.
    if (index >= 0)
        emit hovered(index);
}

void PaletteGrid::keyPressEvent(QKeyEvent *event)
{
    // Movement keys are tried first; the keys below act on the current swatch without moving it.
    if (moveCurrentByKey(event)) {
        emit hovered(current());
        return;
    }
    // Masking drops the keypad flag, which the keypad's Enter carries and which would otherwise
    // make it fail the NoModifier test.
    const Qt::KeyboardModifiers keys = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int focused = current();
    switch (event->key()) {
    case Qt::Key_Space:
        // With Shift, Ctrl or Alt as the click with that key.
        emit pressed(focused, Qt::LeftButton, keys);
        return;
    // Insert stands for an Alt click with the left button; with a modifier held it goes to the
    // base handler instead.
    case Qt::Key_Insert:
        if (keys == Qt::NoModifier) {
            emit pressed(focused, Qt::LeftButton, Qt::AltModifier);
            return;
        }
        break;
    // Either Enter key stands for a plain right click, again only without modifiers.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (keys == Qt::NoModifier) {
            emit pressed(focused, Qt::RightButton, Qt::NoModifier);
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

// Reports the current swatch at once, so that arriving by keyboard has the same effect as pointing
// at it.
void PaletteGrid::focusInEvent(QFocusEvent *event)
{
    SwatchGridWidget::focusInEvent(event);
    emit hovered(current());
}

} // namespace trevane
