#pragma once

#include "SamplerPlatform.h"

#include <QPointer>
#include <QRegion>

#include <memory>

namespace pimsel {

class HelpWindow;

// A square of the screen as grabScreen answers it, before anything is copied:
// rect.size() big and black, so that whatever of rect lies beyond the
// desktop's edge stays black (left unfilled when all of rect is on the
// desktop, as all of it is copied in). onDesktop is the part of rect on the
// desktop (the union of the monitors, in device pixels): what a platform
// copies in.
struct ScreenSquare {
    ScreenSquare(const QRect &rect, const QRegion &desktop);
    QImage image;
    QRegion onDesktop;
};

// The real outside world, in device pixels whatever scaling Qt applies. On
// X11 the screen and the pointer are read and set through xcb on the root
// window; on Windows through Win32 (GDI for the screen); elsewhere Qt's
// screens and cursor serve.
class QtSamplerPlatform final : public SamplerPlatform {
public:
    QtSamplerPlatform();
    ~QtSamplerPlatform() override;

    QPoint pointerPos() override;
    void setPointerPos(QPoint pos) override;
    bool watchPointerMotion(std::function<void()> moved) override;
    void awaitPointerMotion() override;
    bool takePointerMotion() override;
    QImage grabScreen(const QRect &rect) override;
    std::optional<QString> setClipboardText(const QString &text) override;
    std::optional<QString> setClipboardImage(const QImage &image) override;
    void showHelpContents(QWidget *parent, const QString &helpFile) override;
    void showHelpTopic(QWidget *parent, const QString &helpFile, int context) override;
    void waitProcessingEvents(int ms) override;
    void setShaded(QWidget *window, bool shaded) override;
    void watchShading(QWidget *window, std::function<void(bool shaded)> changed) override;

    // Whether screen and pointer go through xcb (false: Qt's own calls).
    [[nodiscard]] bool usesX11() const;
    // Whether the X server reports the pointer's motion (XInput 2.1 or later).
    [[nodiscard]] bool reportsPointerMotion() const;
    // The requests sent so far on the platform's own X connection, not
    // counting those this call sends to learn it; none without that connection.
    [[nodiscard]] std::optional<unsigned> requestsSent();

private:
    struct Native; // the platform's own part
    std::unique_ptr<Native> native_;
    QPointer<HelpWindow> help_;
};

} // namespace pimsel
