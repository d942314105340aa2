#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace pimsel {

// The control of a window by its object name; ends the test run when the
// window has none of that name and type, so that a renamed control shows at once.
template <typename T> T *control(const QObject *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace pimsel
