#pragma once

#include "DesktopSession.h"

#include <QString>

#include <memory>

namespace glimmet {

class CaptureSystem;

// How the clipboard is watched in the session the program starts in.
enum class CaptureSession {
    X11, // a probe on an X connection of its own
    WaylandDataControl, // the data-control protocol of wlroots compositors and KDE
    WaylandClosed, // a Wayland desktop without data-control: nothing can be watched
    Windows, // Qt's clipboard, whose change notices Windows sends
    QtOnly, // elsewhere Qt's clipboard, asked directly
};

// The way for a windowing system; on Wayland the compositor is asked whether
// it offers data-control.
[[nodiscard]] CaptureSession detectCaptureSession(kit::Windowing windowing);
// One line for --help: "Clipboard: Wayland, through data-control."
[[nodiscard]] QString describeCaptureSession(CaptureSession session);
// The outside world for that way.
[[nodiscard]] std::unique_ptr<CaptureSystem> makeCaptureSystem(CaptureSession session);

} // namespace glimmet
