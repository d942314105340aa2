/*
 * Maps the windowing system to a capture session, and that session to its help text and its
 * capture system. The session value is all that passes between the three functions, so a new one
 * needs a place in both describeCaptureSession and makeCaptureSystem.
 */
#include "CaptureSession.h"

#include "QtCaptureSystem.h"

#ifdef GLIMMET_HAVE_WAYLAND
#include "WaylandCaptureSystem.h"
#include "WaylandDataControl.h"
#endif

namespace glimmet {

CaptureSession detectCaptureSession(kit::Windowing windowing)
{
    switch (windowing) {
    case kit::Windowing::X11: return CaptureSession::X11;
    case kit::Windowing::Windows: return CaptureSession::Windows;
    case kit::Windowing::Wayland:
#ifdef GLIMMET_HAVE_WAYLAND
        // The temporary object lives only for this question; the capture system is made separately
        // later.
        return WaylandDataControl({}).isActive() ? CaptureSession::WaylandDataControl
                                                 : CaptureSession::WaylandClosed;
#else
        return CaptureSession::WaylandClosed;
#endif
    case kit::Windowing::Other: break;
    }
    return CaptureSession::QtOnly;
}

QString describeCaptureSession(CaptureSession session)
{
    switch (session) {
    case CaptureSession::X11: return QStringLiteral("Clipboard: X11.");
    case CaptureSession::Windows: return QStringLiteral("Clipboard: Windows.");
    case CaptureSession::WaylandDataControl:
        return QStringLiteral("Clipboard: Wayland, through data-control.");
    case CaptureSession::WaylandClosed:
        return QStringLiteral("Clipboard: Wayland without data-control; this desktop lets no "
                              "background program read the clipboard.");
    case CaptureSession::QtOnly: break;
    }
    return QStringLiteral("Clipboard: no desktop session, asked through Qt.");
}

std::unique_ptr<CaptureSystem> makeCaptureSystem(CaptureSession session)
{
#ifdef GLIMMET_HAVE_WAYLAND
    // WaylandClosed gets the Wayland system too, although nothing can be watched there. In a build
    // without Wayland support the same session gets QtCaptureSystem, as X11, Windows and QtOnly do
    // in every build.
    if (session == CaptureSession::WaylandDataControl || session == CaptureSession::WaylandClosed)
        return std::make_unique<WaylandCaptureSystem>();
#else
    Q_UNUSED(session);
#endif
    return std::make_unique<QtCaptureSystem>();
}

} // namespace glimmet
