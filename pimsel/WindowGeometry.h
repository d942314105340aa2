#pragma once

#include <QPoint>
#include <QSize>

namespace pimsel {

// Window systems keep a window's position and size in 16 bits (X11 does), so
// no window can be placed or sized beyond this in any direction.
inline constexpr int WindowCoordinateLimit = 32767;

// A saved window position as far as a window can be placed: each coordinate
// bounded to +-WindowCoordinateLimit. A place outside every screen but within
// that reach is kept, so the window opens there.
[[nodiscard]] QPoint placeableWindowPosition(QPoint saved);

// A saved outer window size no larger than the screens' available area
// (available; an empty size when there is no screen), then raised to the
// window's minimum, which wins where a screen is smaller still.
[[nodiscard]] QSize showableWindowSize(QSize saved, QSize minimum, QSize available);

} // namespace pimsel
