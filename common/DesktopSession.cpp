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
#ifdef Q_OS_WIN
    // Qt for Windows draws through Win32 alone; a DISPLAY that an X server
    // for Windows (or Wine, from the Unix side) leaves in the environment
    // names nothing it can use.
    return Windowing::Other;
#endif
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Windowing::Wayland;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return Windowing::X11;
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
