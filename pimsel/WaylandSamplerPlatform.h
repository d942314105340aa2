#pragma once

#include "SamplerPlatform.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QScreen;

namespace pimsel {

class QtSamplerPlatform;
class ScreenPicture;
class ScreenshotPortal;

// The outside world of a Wayland session. No Wayland desktop tells a client
// where the pointer is outside its own windows, nor lets it read the screen,
// so the sampler works on a still picture of the desktop taken through the
// Screenshot portal: each output shows its part full-screen in a window of
// the program's own (a ScreenPicture), and the pointer is followed over those
// windows. The sampler's window is hidden meanwhile and drawn inside the
// picture beside the pointer, since a compositor need not keep any window
// above a full-screen one. F11 takes the picture again; Esc leaves it.
//
// Desktop coordinates are device pixels: an output at logical position p with
// scale s covers the device pixels p + (0 .. its size in device pixels), and
// the logical position p + l on it is the device pixel p + floor(l * s).
// Clipboard, help and shading are Qt's (QtSamplerPlatform).
class WaylandSamplerPlatform final : public QObject, public SamplerPlatform {
    Q_OBJECT
public:
    WaylandSamplerPlatform();
    ~WaylandSamplerPlatform() override;

    // The sampler's window, drawn into the picture, and its key handler (true:
    // consumed), for the keys pressed while the picture has the focus. Takes
    // the first picture.
    void attach(QWidget *sampler, std::function<bool(int key, Qt::KeyboardModifiers)> keys);

    // Takes the picture again and shows it (F11).
    void takePicture();
    // Hides the picture and shows the sampler's window again (Esc).
    void leavePicture();

    [[nodiscard]] bool isTaking() const;
    [[nodiscard]] bool isShowingPicture() const { return showing_; }
    // Why the last picture could not be taken; empty after a picture.
    [[nodiscard]] QString error() const { return error_; }
    // The picture windows, one per output.
    [[nodiscard]] QList<ScreenPicture *> pictureWindows() const;

    QPoint pointerPos() override;
    void setPointerPos(QPoint pos) override;
    // The pointer over the picture windows is learnt from their own events;
    // no motion is reported here, so the sampler looks at every tick.
    bool watchPointerMotion(std::function<void()>) override { return false; }
    void awaitPointerMotion() override { }
    [[nodiscard]] bool takePointerMotion() override { return true; }
    QImage grabScreen(const QRect &rect) override;
    std::optional<QString> setClipboardText(const QString &text) override;
    std::optional<QString> setClipboardImage(const QImage &image) override;
    void showHelpContents(QWidget *parent, const QString &helpFile) override;
    void showHelpTopic(QWidget *parent, const QString &helpFile, int context) override;
    void waitProcessingEvents(int ms) override;
    void setShaded(QWidget *window, bool shaded) override;
    void watchShading(QWidget *window, std::function<void(bool shaded)> changed) override;

    // An output's share of a desktop picture that covers layout (logical) at
    // picture.width() / layout.width() pixels per logical unit, as device
    // pixels of an output at logical geometry with scale.
    [[nodiscard]] static QImage outputPicture(
        const QImage &picture, const QRect &layout, const QRect &geometry, qreal scale);
    // The device pixel at a logical position local inside an output.
    [[nodiscard]] static QPoint devicePixel(QPoint origin, QPointF local, qreal scale);

signals:
    // A picture has been taken (or refused: error()) and is shown.
    void pictureShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ScreenPicture;
    struct Output {
        QPointer<QScreen> screen;
        QRect geometry; // logical
        qreal scale = 1;
        QImage picture; // device pixels
        ScreenPicture *window = nullptr;
    };

    void pictureTaken(const QImage &picture, const QString &error);
    void pointerMoved(ScreenPicture *window, QPointF local);
    // A key pressed in a picture window; true when consumed.
    bool keyPressed(int key, Qt::KeyboardModifiers modifiers);
    void clearOutputs();

    std::unique_ptr<QtSamplerPlatform> qt_;
    std::unique_ptr<ScreenshotPortal> portal_;
    QList<Output> outputs_;
    QPointer<QWidget> sampler_;
    std::function<bool(int, Qt::KeyboardModifiers)> keys_;
    bool showing_ = false;
    QString error_;
    QPoint pointer_;
    QPointer<ScreenPicture> pointerWindow_;
    QPointF pointerLocal_;
};

} // namespace pimsel
