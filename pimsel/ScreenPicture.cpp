/*
 * Shows a still picture of one output and lets the user sample from it as if it were the live
 * screen. Mouse events store the pointer's place, pass it to the platform and ask for a repaint;
 * paintEvent then draws the picture with a grab of the sampler's window on top. Keys go to the
 * platform as well.
 */
#include "ScreenPicture.h"

#include "WaylandSamplerPlatform.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace pimsel {

ScreenPicture::ScreenPicture(WaylandSamplerPlatform &platform, QScreen *screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , platform_(platform)
    , screen_(screen)
{
    setObjectName(QStringLiteral("ScreenPicture"));
    setWindowTitle(QStringLiteral("Pimsel: picture of the screen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a mouse button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // Redraws the panel 25 times a second, so that its changes show even while the pointer rests.
    repaint_.setInterval(40);
    connect(&repaint_, &QTimer::timeout, this, [this] {
        if (pointerInside_ && panel_)
            update();
    });
}

void ScreenPicture::setPicture(const QImage &picture, const QString &message)
{
    picture_ = picture;
    message_ = message;
    update();
}

void ScreenPicture::showOnScreen()
{
    // A full-screen window goes to the output of its screen, not to the one
    // the compositor would choose.
    if (screen_) {
        setScreen(screen_);
        setGeometry(screen_->geometry());
    }
    showFullScreen();
    repaint_.start();
}

// For a pointer at (1900, 500), a panel of 229 x 108 and a window of 1920 x 1080, x = 1924 would
// overflow and becomes 1900 - 24 - 229 = 1647, while y = 524 fits and stays.
QPoint ScreenPicture::panelPlace(QPoint local, QSize panel, QSize window)
{
    int x = local.x() + PanelGap;
    int y = local.y() + PanelGap;
    if (x + panel.width() > window.width())
        x = local.x() - PanelGap - panel.width();
    if (y + panel.height() > window.height())
        y = local.y() - PanelGap - panel.height();
    // Where neither side has room, the panel's top-left corner stays inside the window.
    return { std::max(0, x), std::max(0, y) };
}

void ScreenPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (picture_.isNull()) {
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(
            rect().adjusted(40, 40, -40, -40), Qt::AlignCenter | Qt::TextWordWrap, message_);
        return;
    }
    // One picture pixel on each device pixel.
    QImage shown = picture_;
    // A picture 3840 wide in a window 1920 wide gets ratio 2; the max keeps a zero width from
    // dividing.
    shown.setDevicePixelRatio(qreal(picture_.width()) / std::max(1, width()));
    painter.drawImage(QPointF(0, 0), shown);
    // The platform must also name this window as the pointer's, so at most one output draws the
    // panel.
    if (pointerInside_ && panel_ && platform_.pointerWindow_ == this) {
        const QPixmap drawn = panel_->grab();
        const QSize size = drawn.deviceIndependentSize().toSize();
        const QPoint at = panelPlace(pointer_.toPoint(), size, this->size());
        painter.drawPixmap(at, drawn);
        painter.setPen(Qt::black);
        // The outline lies just outside the panel and covers none of it.
        painter.drawRect(QRect(at, size).adjusted(-1, -1, 0, 0));
    }
}

void ScreenPicture::mouseMoveEvent(QMouseEvent *event)
{
    pointerInside_ = true;
    pointer_ = event->position();
    platform_.pointerMoved(this, pointer_);
    update();
}

void ScreenPicture::enterEvent(QEnterEvent *event)
{
    // Entering sets the place at once, as no move need follow.
    pointerInside_ = true;
    pointer_ = event->position();
    platform_.pointerMoved(this, pointer_);
    update();
}

void ScreenPicture::leaveEvent(QEvent *)
{
    pointerInside_ = false;
    update();
}

void ScreenPicture::keyPressEvent(QKeyEvent *event)
{
    if (!platform_.keyPressed(event->key(), event->modifiers()))
        event->ignore();
}

} // namespace pimsel
