#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class QScreen;

namespace pimsel {

class WaylandSamplerPlatform;

// One output's part of a still picture of the desktop, full-screen on that
// output, with the sampler's window drawn beside the pointer. Pointer motion
// and keys go to the platform that shows it.
class ScreenPicture final : public QWidget {
    Q_OBJECT
public:
    ScreenPicture(WaylandSamplerPlatform &platform, QScreen *screen);

    // The picture in the output's device pixels; a null one shows message.
    void setPicture(const QImage &picture, const QString &message = {});
    [[nodiscard]] const QImage &picture() const { return picture_; }
    [[nodiscard]] QString message() const { return message_; }
    // The sampler's window, drawn beside the pointer while it is over this output.
    void setPanel(QWidget *panel) { panel_ = panel; }
    void showOnScreen();

    // Where the panel goes for a pointer at local (logical): below and right
    // of it, on the other side where that would leave the window.
    [[nodiscard]] static QPoint panelPlace(QPoint local, QSize panel, QSize window);
    static constexpr int PanelGap = 24;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    WaylandSamplerPlatform &platform_;
    QPointer<QScreen> screen_;
    QImage picture_;
    QString message_;
    QPointer<QWidget> panel_;
    bool pointerInside_ = false;
    QPointF pointer_;
    QTimer repaint_; // the panel changes with every sample
};

} // namespace pimsel
