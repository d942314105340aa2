#pragma once

#include <QLabel>

class QPainter;

namespace pimsel {

// A static box with a single-line border, filled with its palette's window
// colour: a QLabel with a plain one-pixel box frame, which it draws itself
// instead of through the style. It is repainted at every sample whose colour
// differs.
class SampleSwatch final : public QLabel {
    Q_OBJECT
public:
    explicit SampleSwatch(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A one-pixel outline just inside rect, drawn as four filled rectangles.
void drawBox(QPainter &painter, const QRect &rect, const QColor &color);

} // namespace pimsel
