#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace pimsel {

// The outside world of the sampler: screen, pointer, clipboard, help viewer
// and the window manager's shading. Coordinates are device pixels of the
// whole desktop (negative left of or above the primary monitor).
class SamplerPlatform {
public:
    virtual ~SamplerPlatform() = default;

    [[nodiscard]] virtual QPoint pointerPos() = 0;
    virtual void setPointerPos(QPoint pos) = 0;

    // Pointer motion as the window system reports it: the pointing devices
    // moving the pointer (XInput 2 raw motion on X11; a warp by a program is
    // no device motion). Registers moved and tells whether motion is reported
    // here at all; where it is not, the sampler asks for the position at
    // every tick.
    virtual bool watchPointerMotion(std::function<void()> moved) = 0;
    // Asks for one report: moved runs once, at the next motion, or within
    // this call when the pointer has moved since the last report. Reports
    // that nobody asked for are folded into the next one.
    virtual void awaitPointerMotion() = 0;
    // Whether the pointer has moved since the last report or take, found
    // without waiting and without asking the window system; withdraws a
    // report asked for. Until the next awaitPointerMotion the platform need
    // not wake the program for motion: the caller takes again soon.
    [[nodiscard]] virtual bool takePointerMotion() = 0;

    // The screen's pixels inside rect, rect.size() big; pixels beyond the
    // desktop's edge are black. A null image when the screen cannot be read.
    [[nodiscard]] virtual QImage grabScreen(const QRect &rect) = 0;

    // Each replaces the whole clipboard; the reason when that fails.
    virtual std::optional<QString> setClipboardText(const QString &text) = 0;
    virtual std::optional<QString> setClipboardImage(const QImage &image) = 0;

    // Help viewer: the contents of a help file, or one topic by its context number.
    virtual void showHelpContents(QWidget *parent, const QString &helpFile) = 0;
    virtual void showHelpTopic(QWidget *parent, const QString &helpFile, int context) = 0;

    // Waits at least ms milliseconds, handling pending events meanwhile.
    virtual void waitProcessingEvents(int ms) = 0;

    // Rolls a top-level window up to its caption bar (shaded) or down again
    // through the window manager. watchShading reports changes the window
    // manager makes on its own (the user's shade command).
    virtual void setShaded(QWidget *window, bool shaded) = 0;
    virtual void watchShading(QWidget *window, std::function<void(bool shaded)> changed) = 0;
};

} // namespace pimsel
