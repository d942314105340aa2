#include "WindowGeometry.h"

#include <algorithm>

namespace pimsel {

QPoint placeableWindowPosition(QPoint saved)
{
    return { std::clamp(saved.x(), -WindowCoordinateLimit, WindowCoordinateLimit),
        std::clamp(saved.y(), -WindowCoordinateLimit, WindowCoordinateLimit) };
}

QSize showableWindowSize(QSize saved, QSize minimum, QSize available)
{
    const int widest = available.isEmpty() ? WindowCoordinateLimit
                                           : std::min(available.width(), WindowCoordinateLimit);
    const int highest = available.isEmpty() ? WindowCoordinateLimit
                                            : std::min(available.height(), WindowCoordinateLimit);
    return { std::max(std::min(saved.width(), widest), minimum.width()),
        std::max(std::min(saved.height(), highest), minimum.height()) };
}

} // namespace pimsel
