#include "Swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace mosswick {

Swatch::Swatch(int index, QWidget *parent) : kit::ColorBox(parent), index_(index)
{
    setObjectName(QStringLiteral("Picture1_%1").arg(index));
    setAccessibleName(QStringLiteral("Palette entry %1").arg(index));
    setMouseTracking(true);
}

void Swatch::paintOver(QPainter &painter)
{
    // A one-pixel edge; neighbours overlap by one pixel, so the edges form a
    // grid of single lines between the colours.
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Swatch::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    emit mouseDown(index_, event->button(), event->globalPosition().toPoint());
}

void Swatch::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !leftPressed_)
        return;
    leftPressed_ = false;
    if (rect().contains(event->position().toPoint()))
        emit clicked(index_);
}

void Swatch::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click of the pair has already been reported; the release
    // that ends this one is no click of its own.
    leftPressed_ = false;
    emit doubleClicked(index_);
}

void Swatch::mouseMoveEvent(QMouseEvent *)
{
    emit mouseMoved(index_);
}

} // namespace mosswick
