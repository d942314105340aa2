#pragma once

#include <QGroupBox>

namespace mosswick {

// A frame with its caption standing on its top edge: the border runs
// through the middle of the caption's line, so that controls placed below
// the caption stand inside it, whatever the style. The caption has the size
// the style gives a group box's title.
class CaptionFrame final : public QGroupBox {
    Q_OBJECT
public:
    CaptionFrame(const QString &caption, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace mosswick
