/*
 * Runs the sampler on a still desktop picture instead of the live screen. A request hides the
 * windows and goes to the portal, whose signal ends in pictureTaken, which rebuilds outputs_ with
 * one cut and one window per screen. Those windows report back through pointerMoved and
 * keyPressed, while grabScreen reads the stored cuts, so pointer and pixels share the same device
 * coordinates. A refusal takes the same path with null cuts and an error text. Until attach has
 * supplied the sampler and its key handler, the code that uses them skips them.
 */
#include "WaylandSamplerPlatform.h"

#include "QtSamplerPlatform.h"
#include "ScreenPicture.h"
#include "ScreenshotPortal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace pimsel {

WaylandSamplerPlatform::WaylandSamplerPlatform()
    : qt_(std::make_unique<QtSamplerPlatform>())
    , portal_(std::make_unique<ScreenshotPortal>())
{
    // The portal's answer arrives only through this signal, so it is connected before any request
    // can be made.
    connect(portal_.get(), &ScreenshotPortal::taken, this, &WaylandSamplerPlatform::pictureTaken);
}

WaylandSamplerPlatform::~WaylandSamplerPlatform()
{
    // The picture windows are raw pointers held in outputs_ and were given a reference to this
    // object, so they are deleted while its members still exist.
    clearOutputs();
}

void WaylandSamplerPlatform::attach(
    QWidget *sampler, std::function<bool(int, Qt::KeyboardModifiers)> keys)
{
    sampler_ = sampler;
    keys_ = std::move(keys);
    // F11 in the sampler's own window (to whichever control has the focus)
    // takes a new picture too.
    qApp->installEventFilter(this);
    // Comes last because takePicture hides sampler_, which must be set by then.
    takePicture();
}

bool WaylandSamplerPlatform::isTaking() const
{
    return portal_->isTaking();
}

QList<ScreenPicture *> WaylandSamplerPlatform::pictureWindows() const
{
    QList<ScreenPicture *> windows;
    for (const Output &output : outputs_)
        windows.append(output.window);
    return windows;
}

void WaylandSamplerPlatform::clearOutputs()
{
    // Deleting a window also clears pointerWindow_, a QPointer, so pointerMoved cannot update a
    // window that is gone. pointer_ keeps its last value.
    for (Output &output : outputs_)
        delete output.window;
    outputs_.clear();
    showing_ = false;
}

void WaylandSamplerPlatform::takePicture()
{
    // A request made while another is running is dropped, not queued.
    if (portal_->isTaking())
        return;
    // Neither the old picture nor the sampler belongs in the new one.
    for (Output &output : outputs_)
        output.window->hide();
    showing_ = false;
    if (sampler_)
        sampler_->hide();
    portal_->take();
}

void WaylandSamplerPlatform::leavePicture()
{
    // The windows are hidden, not deleted: outputs_ keeps its pictures, so grabScreen still
    // answers from them after the picture is left.
    for (Output &output : outputs_)
        output.window->hide();
    showing_ = false;
    if (sampler_) {
        sampler_->show();
        sampler_->activateWindow();
    }
}

QImage WaylandSamplerPlatform::outputPicture(
    const QImage &picture, const QRect &layout, const QRect &geometry, qreal scale)
{
    // A refused picture or an empty layout gives a null image, which grabScreen skips; the width
    // test also guards the division below.
    if (picture.isNull() || layout.width() <= 0)
        return {};
    // One factor, taken from the widths, serves both axes. Take outputs of 1920x1080 at scale 1
    // and, to its right, 1280x720 at scale 2: the layout is 3200 wide, and a 6400 pixel picture
    // gives 2 per unit. The first part is 3840x2160 and shrinks to 1920x1080; the second starts at
    // x 3840 and is already 2560x1440.
    const qreal perUnit = qreal(picture.width()) / layout.width();
    // The layout's corner need not be at 0,0, while the picture's pixels count from its own
    // corner.
    const QPoint offset = geometry.topLeft() - layout.topLeft();
    const QRect part(qRound(offset.x() * perUnit), qRound(offset.y() * perUnit),
        qRound(geometry.width() * perUnit), qRound(geometry.height() * perUnit));
    const QSize device(qRound(geometry.width() * scale), qRound(geometry.height() * scale));
    // The loop below reads scan lines as QRgb, which needs this 32-bit format whatever the picture
    // came in.
    const QImage cut = picture.copy(part).convertToFormat(QImage::Format_RGB32);
    if (cut.size() == device || device.isEmpty())
        return cut;
    // A portal draws an output of a smaller scale enlarged and smoothed: the
    // picture pixel at each device pixel's centre holds most of that device
    // pixel's own colour (all of it where the colours change gently).
    QImage result(device, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y) {
        // The half step aims at the pixel's centre: shrinking 2160 rows to 1080 reads row 1 for y
        // = 0 and row 2159 for y = 1079. The minimum keeps the index on the last row.
        const int sy = std::min(cut.height() - 1, int((y + 0.5) * cut.height() / device.height()));
        const auto *from = reinterpret_cast<const QRgb *>(cut.constScanLine(sy));
        auto *to = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < device.width(); ++x)
            to[x] = from[std::min(cut.width() - 1, int((x + 0.5) * cut.width() / device.width()))];
    }
    return result;
}

QPoint WaylandSamplerPlatform::devicePixel(QPoint origin, QPointF local, qreal scale)
{
    // Only the local part is scaled; the origin stays logical. Rounding down keeps a position
    // inside the pixel it lies on: local x 10.7 at scale 1.5 is 16.05, so origin 1920 gives 1936.
    return origin + QPoint(int(std::floor(local.x() * scale)), int(std::floor(local.y() * scale)));
}

void WaylandSamplerPlatform::pictureTaken(const QImage &picture, const QString &error)
{
    clearOutputs();
    error_ = error;
    QRect layout;
    // The union must be complete before the next loop, since each cut is measured against the
    // whole layout.
    for (QScreen *screen : QGuiApplication::screens())
        layout |= screen->geometry();
    for (QScreen *screen : QGuiApplication::screens()) {
        Output output;
        output.screen = screen;
        output.geometry = screen->geometry();
        output.scale = screen->devicePixelRatio();
        output.picture = outputPicture(picture, layout, output.geometry, output.scale);
        output.window = new ScreenPicture(*this, screen);
        output.window->setPanel(sampler_);
        output.window->setPicture(output.picture,
            error.isEmpty() ? QString()
                            : QStringLiteral("Pimsel cannot see the screen: %1.\n\nOn Wayland "
                                             "it samples a picture that the desktop's Screenshot "
                                             "portal takes. F11 tries again; Esc returns to "
                                             "Pimsel.")
                                  .arg(error));
        outputs_.append(output);
    }
    // Showing waits until outputs_ is filled, so pointerMoved can find whichever window reports
    // first.
    for (Output &output : outputs_)
        output.window->showOnScreen();
    showing_ = true;
    // The first output takes the keys until the pointer goes elsewhere.
    if (!outputs_.isEmpty()) {
        outputs_.first().window->activateWindow();
        outputs_.first().window->setFocus();
    }
    emit pictureShown();
}

void WaylandSamplerPlatform::pointerMoved(ScreenPicture *window, QPointF local)
{
    // A window that is not in outputs_ changes nothing.
    for (const Output &output : outputs_) {
        if (output.window == window) {
            pointer_ = devicePixel(output.geometry.topLeft(), local, output.scale);
            // The panel leaves the output the pointer has left.
            if (pointerWindow_ && pointerWindow_ != window)
                pointerWindow_->update();
            pointerWindow_ = window;
            pointerLocal_ = local;
            return;
        }
    }
}

bool WaylandSamplerPlatform::keyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    // Esc and F11 are handled before keys_, so the sampler's handler never receives them from a
    // picture window.
    if (key == Qt::Key_Escape) {
        leavePicture();
        return true;
    }
    if (key == Qt::Key_F11) {
        takePicture();
        return true;
    }
    return keys_ ? keys_(key, modifiers) : false;
}

bool WaylandSamplerPlatform::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the cast holds only for key events.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F11)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // F11 in the program's other windows passes through untouched.
    if (!sampler_ || !widget || widget->window() != sampler_)
        return false;
    takePicture();
    return true;
}

QPoint WaylandSamplerPlatform::pointerPos()
{
    return pointer_;
}

void WaylandSamplerPlatform::setPointerPos(QPoint pos)
{
    // No Wayland client may move the pointer: the sampling point moves, until
    // the pointer itself moves again.
    pointer_ = pos;
}

QImage WaylandSamplerPlatform::grabScreen(const QRect &rect)
{
    QImage grabbed(rect.size(), QImage::Format_RGB32);
    // Areas that no output covers, or whose picture is null, stay black.
    grabbed.fill(Qt::black);
    QPainter painter(&grabbed);
    for (const Output &output : outputs_) {
        if (!output.picture.isNull())
            painter.drawImage(output.geometry.topLeft() - rect.topLeft(), output.picture);
    }
    return grabbed;
}

std::optional<QString> WaylandSamplerPlatform::setClipboardText(const QString &text)
{
    return qt_->setClipboardText(text);
}

std::optional<QString> WaylandSamplerPlatform::setClipboardImage(const QImage &image)
{
    return qt_->setClipboardImage(image);
}

void WaylandSamplerPlatform::showHelpContents(QWidget *parent, const QString &helpFile)
{
    qt_->showHelpContents(parent, helpFile);
}

void WaylandSamplerPlatform::showHelpTopic(QWidget *parent, const QString &helpFile, int context)
{
    qt_->showHelpTopic(parent, helpFile, context);
}

void WaylandSamplerPlatform::waitProcessingEvents(int ms)
{
    qt_->waitProcessingEvents(ms);
}

void WaylandSamplerPlatform::setShaded(QWidget *window, bool shaded)
{
    qt_->setShaded(window, shaded);
}

void WaylandSamplerPlatform::watchShading(QWidget *window, std::function<void(bool)> changed)
{
    qt_->watchShading(window, std::move(changed));
}

} // namespace pimsel
