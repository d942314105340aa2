/*
 * Works out the windowing system from the build and the environment, and hands it to Qt through
 * QT_QPA_PLATFORM. useWindowing has an effect only before the application object exists, since Qt
 * reads the variable then.
 */
#include "DesktopSession.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace kit {

Windowing detectWindowing()
{
#ifdef Q_OS_WIN
    return Windowing::Windows;
#else
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty()) {
        // "wayland;xcb" tries the first one first; "xcb:option" carries options.
        QByteArray first = platform.split(';').first();
        first = first.split(':').first().trimmed();
        if (first == "xcb")
            return Windowing::X11;
        // A prefix test, so that variants such as "wayland-egl" count too; "xcb" must match whole.
        if (first.startsWith("wayland"))
            return Windowing::Wayland;
        return Windowing::Other;
    }
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return Windowing::Wayland;
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return Windowing::X11;
    return Windowing::Other;
#endif
}

void useWindowing(Windowing windowing)
{
    // A platform already asked for stands; detectWindowing goes by the same variable, so the two
    // agree.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    // Windows and Other set nothing, which leaves the choice to Qt.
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
    case Windowing::Windows: return QStringLiteral("Windows");
    case Windowing::Other: break;
    }
    return QStringLiteral("no desktop session");
}

} // namespace kit
