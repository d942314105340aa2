#include "DesktopSession.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kit {

Windowing detectWindowing()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        // "wayland;xcb" tries the first one first; "xcb:option" carries options.
        QByteArray first = platform.split(';').first();
        first = first.split(':').first().trimmed();
        if (first == "xcb")
            return Windowing::X11;
        if (first.startsWith("wayland"))
            return Windowing::Wayland;
        return Windowing::Other;
    }
    // On Windows the desktop is Windows' own, whatever DISPLAY a Unix tool
    // (an X server for Windows, Wine) has left in the environment.
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Windowing::Wayland;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return Windowing::X11;
#endif
    return Windowing::Other;
}

void useWindowing(Windowing windowing)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (windowing == Windowing::X11)
        qputenv("QT_QPA_PLATFORM", "xcb");
    else if (windowing == Windowing::Wayland)
        qputenv("QT_QPA_PLATFORM", "wayland;xcb"); // Xwayland when the plugin is missing
}

QString windowingName(Windowing windowing)
{
    switch (windowing) {
    case Windowing::X11: return QStringLiteral("X11");
    case Windowing::Wayland: return QStringLiteral("Wayland");
    case Windowing::Other: break;
    }
    return QStringLiteral("no desktop session");
}

} // namespace kit
