#include "Swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace trevane {

Swatch::Swatch(int panel, int index, QWidget *parent) : kit::ColorBox(parent), index_(index)
{
    setObjectName(QStringLiteral("Pal%1_%2").arg(panel).arg(index));
    setAccessibleName(QStringLiteral("Palette %1 entry %2").arg(panel).arg(index));
    setMouseTracking(true); // the hover readout follows the pointer without a button
}

void Swatch::setMarked(bool marked)
{
    if (marked == marked_)
        return;
    marked_ = marked;
    update();
}

void Swatch::paintOver(QPainter &painter)
{
    const QRect box = rect();
    if (marked_) {
        // A black line with a white one inside it, so that the mark shows on
        // black and on white swatches alike.
        painter.setPen(Qt::black);
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawRect(box.adjusted(1, 1, -2, -2));
    }
}

void Swatch::mousePressEvent(QMouseEvent *event)
{
    emit pressed(index_, event->button(), event->modifiers());
}

void Swatch::mouseMoveEvent(QMouseEvent *)
{
    emit hovered(index_);
}

} // namespace trevane
