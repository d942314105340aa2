#pragma once

#include <QString>

namespace kit {

// The windowing system a program of the kit runs on. It is chosen once, at
// start, before the application object exists, so that Qt's platform and the
// program's own ways to the screen and the clipboard agree.
enum class Windowing {
    X11, // an X server (also Xwayland, when asked for with QT_QPA_PLATFORM=xcb)
    Wayland, // a Wayland compositor
    Windows, // Windows' own desktop: every program built for Windows
    Other, // neither, or a platform of Qt's own (offscreen, ...)
};

// QT_QPA_PLATFORM, when set, decides by its first plugin (xcb, wayland or
// anything else). Otherwise a Wayland session (WAYLAND_DISPLAY) is taken as
// such even where DISPLAY names its X11 compatibility server; DISPLAY alone is
// X11. A program built for Windows is always on Windows' desktop, whatever
// those variables say (an X server for Windows, or Wine, leaves DISPLAY set).
[[nodiscard]] Windowing detectWindowing();

// Starts Qt on that windowing system: sets QT_QPA_PLATFORM where it is unset.
void useWindowing(Windowing windowing);

// "X11", "Wayland" or "no desktop session".
[[nodiscard]] QString windowingName(Windowing windowing);

} // namespace kit
