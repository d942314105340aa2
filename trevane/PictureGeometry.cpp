#include "PictureGeometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace trevane {

float zoomedIn(float zoom)
{
    float z = static_cast<float>(double(zoom) - 0.1);
    if (z < 0.1f)
        z = 0.1f;
    return z;
}

float zoomedOut(float zoom, int width, int height)
{
    float z = static_cast<float>(double(zoom) + 0.1);
    if (double(width) / double(z) < 319 || double(height) / double(z) < 239)
        z = static_cast<float>(double(z) - 0.1);
    return z;
}

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Held at 0 and, after that, at most size - shown z.
float held(float p, float zoom, int size, int shown)
{
    if (p < 0)
        p = 0;
    const double upper = double(size) - double(shown) * double(zoom);
    if (double(p) > upper)
        p = static_cast<float>(upper);
    return p;
}

float clamped(float pan, int step, float zoom, int size, int shown)
{
    return held(pan - float(2 * step), zoom, size, shown);
}

// The stretch paints a source rectangle of whole picture pixels onto 4860 x
// 3660 view pixels: its extent is that many view pixels times z, rounded.
constexpr int StretchWidth = 4860;
constexpr int StretchHeight = 3660;

// The picture coordinate of each view coordinate along one axis; -1 where it
// falls outside the picture. The scale is the rounded source extent over the
// destination's, so that a z a little off 0.5 in single precision still shows
// every picture pixel two view pixels wide.
std::vector<int> sourceIndices(int count, double pan, double zoom, int stretch, int size)
{
    const double extent = std::nearbyint(double(stretch) * zoom);
    std::vector<int> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double s = std::floor(pan + double(i) * extent / double(stretch));
        out[size_t(i)] = (s >= 0 && s < size) ? int(s) : -1;
    }
    return out;
}

} // namespace

Pan dragged(Pan pan, int dx, int dy, float zoom, int width, int height)
{
    return { clamped(pan.x, sign(dx), zoom, width, ViewWidth),
        clamped(pan.y, sign(dy), zoom, height, ViewHeight) };
}

Pan panned(Pan pan, int dx, int dy, float zoom, int width, int height)
{
    // Whole picture pixels, as a drag moves, and at least one.
    const auto moved = [zoom](float p, int d) {
        if (d == 0)
            return p;
        const double step = std::max(1.0, std::nearbyint(std::abs(double(d)) * double(zoom)));
        return static_cast<float>(double(p) + (d > 0 ? step : -step));
    };
    return { held(moved(pan.x, dx), zoom, width, ViewWidth),
        held(moved(pan.y, dy), zoom, height, ViewHeight) };
}

void stretchInto(QImage &canvas, const QImage &picture, float zoom, Pan pan)
{
    if (picture.isNull() || picture.format() != QImage::Format_Indexed8)
        return;
    const std::vector<int> columns
        = sourceIndices(canvas.width(), pan.x, zoom, StretchWidth, picture.width());
    const std::vector<int> rows
        = sourceIndices(canvas.height(), pan.y, zoom, StretchHeight, picture.height());
    const QList<QRgb> table = picture.colorTable();
    QRgb colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = i < table.size() ? (table[i] | 0xFF000000u) : 0xFF000000u;
    for (int y = 0; y < canvas.height(); ++y) {
        if (rows[size_t(y)] < 0)
            continue;
        const uchar *source = picture.constScanLine(rows[size_t(y)]);
        auto *target = reinterpret_cast<QRgb *>(canvas.scanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            if (columns[size_t(x)] >= 0)
                target[x] = colors[source[columns[size_t(x)]]];
    }
}

void clearInto(QImage &canvas, const QImage &picture, QRgb background)
{
    canvas.fill(background);
    stretchInto(canvas, picture, 1.0f, Pan {});
}

} // namespace trevane
