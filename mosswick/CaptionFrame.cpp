#include "CaptionFrame.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace mosswick {

CaptionFrame::CaptionFrame(const QString &caption, QWidget *parent)
    : QGroupBox(caption, parent)
{
}

void CaptionFrame::paintEvent(QPaintEvent *)
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Six pixels in from the corner, so that the border shows on both sides.
    const QRect caption
        = style()
              ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this)
              .translated(6, 0);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, caption.center().y(), -1, -1));
    // The caption covers the border where it stands on it.
    painter.fillRect(caption.adjusted(-1, 0, 1, 0), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, title());
}

} // namespace mosswick
