#pragma once

#include "ColorValue.h"

#include <QWidget>

class QPainter;

namespace kit {

// A box filled with one colour value: the swatches and samples of the kit.
// The fill colour is the value of record; subclasses add their pointer
// handling and draw marks over the fill in paintOver().
class ColorBox : public QWidget {
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    [[nodiscard]] ColorValue color() const { return color_; }
    void setColor(ColorValue color);

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void paintOver(QPainter &painter);

private:
    ColorValue color_ = 0;
};

} // namespace kit
