/*
 * Paints an outline and a filled strip as widgets that let mouse events through to what lies
 * beneath.
 */
#include "Shapes.h"

#include <QPainter>

namespace mosswick {

RectangleShape::RectangleShape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RectangleShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor(Qt::black));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height: a 10x10 widget
    // needs 9x9.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

LineShape::LineShape(const QColor &color, QWidget *parent)
    : QWidget(parent)
    , color_(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), color_);
}

} // namespace mosswick
