/*
 * Holds a window at a fixed outer size by measuring its frame and fixing the client area to what
 * remains.
 */
#include "FixedFrame.h"

#include <QScreen>
#include <QWidget>

namespace mosswick {

QSize clientSizeForOuter(QSize outer, QSize frameExtra, QSize minimumClient)
{
    // Outer 400x300 less a frame of 8x30 leaves 392x270; a minimum of 380x280 raises only the
    // height, giving 392x280.
    return (outer - frameExtra).expandedTo(minimumClient);
}

void keepOuterSize(QWidget *window, QSize outer, QSize minimumClient)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    const QSize frameExtra = window->frameGeometry().size() - window->geometry().size();
    const QSize client = clientSizeForOuter(outer, frameExtra, minimumClient);
    // Skipping an unchanged size keeps the resize event this causes from setting it again.
    if (window->minimumSize() != client || window->maximumSize() != client)
        window->setFixedSize(client);
}

void centreOnScreen(QWidget *window, QSize outer)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.x() + (area.width() - outer.width()) / 2,
        area.y() + (area.height() - outer.height()) / 2);
}

} // namespace mosswick
