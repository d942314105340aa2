#pragma once

#include <QLabel>

namespace pimsel {

// A label for one line of plain text, left-aligned and standing on its bottom,
// that looks as a QLabel does but draws its text in one step: QLabel lays its
// text out as a paragraph at every repaint, and the readouts are repainted at
// every sample while the pointer moves.
class Readout final : public QLabel {
    Q_OBJECT
public:
    explicit Readout(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace pimsel
