#pragma once

#include <QImage>

namespace trevane {

// Zoom, drag and painting arithmetic of a picture view, apart from any widget.
// The zoom z is the number of picture pixels per view pixel.

// The view's drawing area in pixels.
inline constexpr int ViewWidth = 320;
inline constexpr int ViewHeight = 240;

// z - 0.1 (in double, stored as float), but never below 0.1.
[[nodiscard]] float zoomedIn(float zoom);

// z + 0.1, taken back when the picture would then no longer fill 319 x 239
// view pixels (width / z < 319 or height / z < 239).
[[nodiscard]] float zoomedOut(float zoom, int width, int height);

struct Pan {
    float x = 0; // the picture pixel at the view's top-left corner
    float y = 0;
};

// One drag move: the picture moves two picture pixels in the direction the
// pointer moved (dx, dy: the pointer's move in view pixels), then the offset
// is held at 0 and, after that, at most width - 320 z (height - 240 z); for a
// picture smaller than the shown area it thus ends negative.
[[nodiscard]] Pan dragged(Pan pan, int dx, int dy, float zoom, int width, int height);

// One step of the view's keys: the shown area moves dx, dy view pixels over
// the picture (dx z, dy z picture pixels rounded to whole ones, at least one;
// positive: towards the right and the bottom), then the offset is held as
// after a drag move.
[[nodiscard]] Pan panned(Pan pan, int dx, int dy, float zoom, int width, int height);

// Paints the picture stretched into the view's canvas: canvas pixel (x, y)
// takes picture pixel (pan.x + x z, pan.y + y z), rounded down, with z taken
// as the stretch's whole-pixel source extent over its 4860 x 3660 view pixels. Canvas pixels
// whose picture pixel lies outside the picture keep what they held. The work
// is one look-up per canvas pixel, whatever the picture's size.
void stretchInto(QImage &canvas, const QImage &picture, float zoom, Pan pan);

// The picture at its natural size from the canvas's top-left corner over the
// background colour: what a cleared view shows.
void clearInto(QImage &canvas, const QImage &picture, QRgb background);

} // namespace trevane
