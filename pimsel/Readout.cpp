#include "Readout.h"

#include <QPainter>

namespace pimsel {

Readout::Readout(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // The font's line is taller than a readout: standing on the bottom, the
    // descenders stay inside and the capitals still clear the top.
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
}

void Readout::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = contentsRect();
    const QFontMetricsF metrics(font());
    // Where QLabel puts the baseline of a line at the bottom of its area.
    const qreal baseline = area.top() + area.height() - metrics.descent();
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(QPointF(area.left(), baseline), text());
}

} // namespace pimsel
