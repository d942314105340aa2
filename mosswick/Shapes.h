#pragma once

#include <QColor>
#include <QWidget>

namespace mosswick {

// A rectangle outline, transparent inside and to the pointer.
class RectangleShape : public QWidget {
    Q_OBJECT
public:
    explicit RectangleShape(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A straight line drawn as a strip of one colour filling the widget.
class LineShape : public QWidget {
    Q_OBJECT
public:
    LineShape(const QColor &color, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor color_;
};

} // namespace mosswick
