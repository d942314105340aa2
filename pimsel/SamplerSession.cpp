/*
 * Chooses how the program reaches the screen and builds the platform object for it. The windowing
 * system found becomes a SamplerSession, and that value then decides Qt's own windowing, the line
 * of description and the platform class. startSampling comes last, as it needs both the platform
 * and the window.
 */
#include "SamplerSession.h"

#include "QtSamplerPlatform.h"
#include "Unit1.h"

#ifdef PIMSEL_HAVE_PORTAL
#include "WaylandSamplerPlatform.h"
#endif

namespace pimsel {

SamplerSession samplerSessionFor(kit::Windowing windowing)
{
    switch (windowing) {
    case kit::Windowing::X11: return SamplerSession::X11;
    // Also under Qt's offscreen platform (tests) the real screen is beside it.
    case kit::Windowing::Windows: return SamplerSession::Windows;
    case kit::Windowing::Wayland:
#ifdef PIMSEL_HAVE_PORTAL
        return SamplerSession::WaylandPicture;
#else
        // An unset DISPLAY counts as empty too: with no X server named there is nothing for the
        // X11 way to connect to.
        return qEnvironmentVariableIsEmpty("DISPLAY") ? SamplerSession::Other : SamplerSession::X11;
#endif
    case kit::Windowing::Other: break;
    }
    return SamplerSession::Other;
}

kit::Windowing qtWindowingFor(SamplerSession session, kit::Windowing windowing)
{
    // The two differ for a Wayland session sampled through Xwayland: windowing is Wayland there,
    // but Qt must start on X11 as well.
    return session == SamplerSession::X11 ? kit::Windowing::X11 : windowing;
}

QString describeSamplerSession(SamplerSession session)
{
    switch (session) {
    case SamplerSession::X11: return QStringLiteral("Screen: X11, the live screen and pointer.");
    case SamplerSession::Windows:
        return QStringLiteral("Screen: Windows, the live screen and pointer.");
    case SamplerSession::WaylandPicture:
        return QStringLiteral("Screen: Wayland, a still picture through the desktop's Screenshot "
                              "portal (F11 takes it again, Esc leaves it).");
    case SamplerSession::Other: break;
    }
    return QStringLiteral("Screen: no desktop session, Qt's own screens.");
}

std::unique_ptr<SamplerPlatform> makeSamplerPlatform(SamplerSession session)
{
#ifdef PIMSEL_HAVE_PORTAL
    if (session == SamplerSession::WaylandPicture)
        return std::make_unique<WaylandSamplerPlatform>();
#else
    Q_UNUSED(session);
#endif
    return std::make_unique<QtSamplerPlatform>();
}

void startSampling(SamplerPlatform &platform, TForm1 &sampler)
{
#ifdef PIMSEL_HAVE_PORTAL
    // The cast gives null for a QtSamplerPlatform, which needs no window handed over.
    if (auto *wayland = dynamic_cast<WaylandSamplerPlatform *>(&platform)) {
        // The handler holds sampler by reference, so sampler must outlive its last call. Keys
        // pressed on the picture run the same commands as in the sampler's window.
        wayland->attach(&sampler, [&sampler](int key, Qt::KeyboardModifiers modifiers) {
            return sampler.FormKeyDown(key, modifiers);
        });
    }
#else
    Q_UNUSED(platform);
    Q_UNUSED(sampler);
#endif
}

} // namespace pimsel
