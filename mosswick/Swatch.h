#pragma once

#include "ColorValue.h"

#include <QWidget>

namespace mosswick {

// One picture box of the swatch grid: shows its colour as its background and
// reports the pointer events the window handles, each with its index.
class Swatch : public QWidget {
    Q_OBJECT
public:
    Swatch(int index, QWidget *parent);

    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] kit::ColorValue color() const { return color_; }
    void setColor(kit::ColorValue color);

signals:
    // A left press and release inside the swatch; not sent for the second
    // click of a double click.
    void clicked(int index);
    void doubleClicked(int index);
    void mouseDown(int index, Qt::MouseButton button, QPoint globalPos);
    void mouseMoved(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int index_;
    kit::ColorValue color_ = 0;
    bool leftPressed_ = false;
};

} // namespace mosswick
