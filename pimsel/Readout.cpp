#include "Readout.h"

#include <QPainter>

namespace pimsel {

Readout::Readout(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

void Readout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = contentsRect();
    const QFontMetricsF metrics(font());
    // Where QLabel puts the baseline of a line centred in its area.
    const qreal top = area.top() + (area.height() - metrics.height()) / 2;
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
        foregroundRole()));
    painter.drawText(QPointF(area.left(), top + metrics.ascent()), text());
}

} // namespace pimsel
