#pragma once

#include "ColorBox.h"

namespace mosswick {

// One picture box of the swatch grid: shows its colour as its background and
// reports the pointer events the window handles, each with its index.
class Swatch : public kit::ColorBox {
    Q_OBJECT
public:
    Swatch(int index, QWidget *parent);

    [[nodiscard]] int index() const { return index_; }

signals:
    // A left press and release inside the swatch; not sent for the second
    // click of a double click.
    void clicked(int index);
    void doubleClicked(int index);
    void mouseDown(int index, Qt::MouseButton button, QPoint globalPos);
    void mouseMoved(int index);

protected:
    void paintOver(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int index_;
    bool leftPressed_ = false;
};

} // namespace mosswick
