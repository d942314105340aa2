#pragma once

#include <QPoint>
#include <QRect>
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

// Where a window (outer rectangle bank, at its saved place) opens so that it
// does not cover the window sampler (outer rectangle) on screen, the area for
// windows of the sampler's screen. The saved place when the two do not
// overlap; otherwise beside the sampler, right of it, left of it, below or
// above, on the first side where the window fits whole on that screen. Where
// it fits beside on no side, on the side with the most room, moved onto the
// screen as far as it must (covering part of the sampler, which stays above
// it). Without a screen, right of the sampler.
[[nodiscard]] QPoint placeClearOf(QRect bank, QRect sampler, QRect screen);

} // namespace pimsel
