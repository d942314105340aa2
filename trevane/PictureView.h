#pragma once

#include <QFrame>
#include <QImage>

namespace trevane {

// A picture view: a 320 x 240 drawing area inside a thin border that keeps
// what is painted into it (the canvas) and shows it on every repaint. As a
// tab stop it takes the keys that pan and zoom its picture.
class PictureView final : public QFrame {
    Q_OBJECT
public:
    PictureView(int number, QWidget *parent);

    // What the view shows, in view pixels.
    [[nodiscard]] const QImage &canvas() const { return canvas_; }
    [[nodiscard]] QImage &canvas() { return canvas_; }
    // Shows the canvas after it was painted into.
    void canvasChanged() { update(contentsRect()); }

signals:
    // Positions in view pixels, from the drawing area's top-left.
    void pressed(Qt::MouseButtons buttons, QPoint position);
    void moved(Qt::MouseButtons buttons, QPoint position);
    void released(Qt::MouseButtons buttons, QPoint position);
    // The arrows (16 view pixels) and Page Up / Page Down (the view's height):
    // the shown area is to move by dx, dy view pixels over the picture.
    void panKey(int dx, int dy);
    // + and -.
    void zoomInKey();
    void zoomOutKey();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPoint viewPosition(const QMouseEvent *event) const;
    QImage canvas_;
};

} // namespace trevane
