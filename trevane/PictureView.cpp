/*
 * Keeps a picture as a canvas inside a sunken frame and turns mouse and key events into signals.
 * The owner paints into canvas() and calls canvasChanged(), which schedules the repaint in which
 * paintEvent copies the canvas to the screen. Panning and zooming are asked for by signal and
 * carried out by the receiver, which then paints the canvas anew.
 */
#include "PictureView.h"

#include "PictureGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace trevane {

PictureView::PictureView(int number, QWidget *parent)
    : QFrame(parent)
    , canvas_(ViewWidth, ViewHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Picture%1").arg(number));
    setAccessibleName(QStringLiteral("Picture %1").arg(number));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::TabFocus);
    // A new QImage holds uninitialised pixels, so it is filled before the first repaint.
    canvas_.fill(palette().color(QPalette::Window));
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.drawImage(area.topLeft(), canvas_);
    if (hasFocus()) {
        // The focus: a dotted line over the border, which leaves the picture whole.
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // One pixel in from each edge, on the inner ring of the 2-pixel frame: drawRect with a
        // 1-pixel pen reaches one pixel past the rectangle's width and height, hence -2 and not
        // -1.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

void PictureView::keyPressEvent(QKeyEvent *event)
{
    constexpr int step = 16;
    // The keypad modifier is not in the mask, so the keypad's arrows pan too.
    if ((event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left: emit panKey(-step, 0); return;
        case Qt::Key_Right: emit panKey(step, 0); return;
        case Qt::Key_Up: emit panKey(0, -step); return;
        case Qt::Key_Down: emit panKey(0, step); return;
        case Qt::Key_PageUp: emit panKey(0, -ViewHeight); return;
        case Qt::Key_PageDown: emit panKey(0, ViewHeight); return;
        default: break;
        }
    }
    // + and - as typed, whatever Shift it took.
    if (event->text() == QLatin1String("+")) {
        emit zoomInKey();
        return;
    }
    if (event->text() == QLatin1String("-")) {
        emit zoomOutKey();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PictureView::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    update();
}

void PictureView::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

QPoint PictureView::viewPosition(const QMouseEvent *event) const
{
    // With the 2-pixel frame, a press at (10, 12) in the widget is (8, 10) on the canvas.
    return event->position().toPoint() - contentsRect().topLeft();
}

void PictureView::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->buttons(), viewPosition(event));
}

void PictureView::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event->buttons(), viewPosition(event));
}

void PictureView::mouseReleaseEvent(QMouseEvent *event)
{
    emit released(event->buttons(), viewPosition(event));
}

} // namespace trevane
