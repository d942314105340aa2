#pragma once

#include "DesktopSession.h"

#include <QString>

#include <memory>

namespace pimsel {

class SamplerPlatform;
class TForm1;

// How the sampler sees the screen in the session the program starts in.
enum class SamplerSession {
    X11, // the live screen and pointer through xcb
    Windows, // the live screen and pointer through Win32
    WaylandPicture, // a still picture through the Screenshot portal
    Other, // Qt's own screens and cursor
};

// The way for a windowing system. Without the portal's support built in, a
// Wayland session with Xwayland goes through X11, as the best there is.
[[nodiscard]] SamplerSession samplerSessionFor(kit::Windowing windowing);
// The windowing system Qt is to start on for that way.
[[nodiscard]] kit::Windowing qtWindowingFor(SamplerSession session, kit::Windowing windowing);
// One line for --help: "Screen: X11, the live screen."
[[nodiscard]] QString describeSamplerSession(SamplerSession session);

[[nodiscard]] std::unique_ptr<SamplerPlatform> makeSamplerPlatform(SamplerSession session);
// Hands the sampler's window to the platform once it exists (on Wayland the
// first picture is taken then).
void startSampling(SamplerPlatform &platform, TForm1 &sampler);

} // namespace pimsel
