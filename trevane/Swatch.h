#pragma once

#include "ColorBox.h"

namespace trevane {

// One palette entry of a panel: a box filled with the entry's colour, which
// is the palette of record. The selection mark is a single-line border.
class Swatch final : public kit::ColorBox {
    Q_OBJECT
public:
    Swatch(int panel, int index, QWidget *parent);

    [[nodiscard]] int index() const { return index_; }
    [[nodiscard]] bool marked() const { return marked_; }
    void setMarked(bool marked);

signals:
    void pressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void hovered(int index);

protected:
    void paintOver(QPainter &painter) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int index_;
    bool marked_ = false;
};

} // namespace trevane
