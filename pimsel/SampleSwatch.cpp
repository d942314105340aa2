/*
 * Draws the sampler's bordered colour box: Qt fills the background first, then paintEvent lays the
 * outline over it through drawBox.
 */
#include "SampleSwatch.h"

#include <QPainter>

namespace pimsel {

SampleSwatch::SampleSwatch(QWidget *parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void drawBox(QPainter &painter, const QRect &rect, const QColor &color)
{
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    // The sides skip the corner rows, which the top and bottom lines cover: in a box 19 pixels
    // high they run from row 1 to row 17.
    painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), color);
    painter.fillRect(QRect(rect.right(), rect.top() + 1, 1, rect.height() - 2), color);
}

void SampleSwatch::paintEvent(QPaintEvent *)
{
    // The background is filled already; the frame is the outermost pixels.
    QPainter painter(this);
    drawBox(painter, rect(), palette().color(QPalette::WindowText));
}

} // namespace pimsel
