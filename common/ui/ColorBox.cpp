/*
 * Paints a box in its colour, then calls the subclass hook; a changed colour schedules a repaint.
 */
#include "ColorBox.h"

#include <QPainter>

namespace kit {

ColorBox::ColorBox(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent() fills the whole rectangle, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColorBox::setColor(ColorValue color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void ColorBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(color_));
    paintOver(painter);
}

void ColorBox::paintOver(QPainter &) { }

} // namespace kit
