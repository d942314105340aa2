#include "PictureView.h"

#include "PictureGeometry.h"

#include <QMouseEvent>
#include <QPainter>

namespace trevane {

PictureView::PictureView(int number, QWidget *parent)
    : QFrame(parent), canvas_(ViewWidth, ViewHeight, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Picture%1").arg(number));
    setAccessibleName(QStringLiteral("Picture %1").arg(number));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    canvas_.fill(palette().color(QPalette::Window));
}

void PictureView::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.drawImage(area.topLeft(), canvas_);
}

QPoint PictureView::viewPosition(const QMouseEvent *event) const
{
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
