/*
 * Stateless arithmetic that turns saved or current window rectangles into usable ones. Saved
 * positions and sizes are limited separately, and placeClearOf moves one window off another, using
 * within to hold it on the screen. An empty screen area is accepted and means that no screen
 * bounds apply.
 */
#include "WindowGeometry.h"

#include <algorithm>
#include <iterator>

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
    // The minimum is applied last and so wins over the screen: saved 300, available 400 and
    // minimum 420 give 420.
    return { std::max(std::min(saved.width(), widest), minimum.width()),
        std::max(std::min(saved.height(), highest), minimum.height()) };
}

namespace {

// The start of a span of length within [low, low + room), or low when it is longer.
int within(int start, int length, int low, int room)
{
    // With low 0 and room 1080, start 900 and length 300 give 780; length 1200 gives 0.
    return std::max(low, std::min(start, low + room - length));
}

} // namespace

QPoint placeClearOf(QRect bank, QRect sampler, QRect screen)
{
    // A bank that is already clear keeps its place, even one outside the screen.
    if (!bank.intersects(sampler))
        return bank.topLeft();
    const QSize size = bank.size();
    if (screen.isEmpty())
        return { sampler.right() + 1, sampler.top() };
    // The order is the preference: right, left, below, above. QRect's right and bottom are the
    // last pixels inside, hence the + 1: a sampler over columns 100 to 299 on a screen ending at
    // 1919 puts the bank at 300 with room 1620.
    const struct {
        QPoint place;
        int room;
    } sides[] = {
        { { sampler.right() + 1,
              within(sampler.top(), size.height(), screen.top(), screen.height()) },
            screen.right() - sampler.right() },
        { { sampler.left() - size.width(),
              within(sampler.top(), size.height(), screen.top(), screen.height()) },
            sampler.left() - screen.left() },
        { { within(sampler.left(), size.width(), screen.left(), screen.width()),
              sampler.bottom() + 1 },
            screen.bottom() - sampler.bottom() },
        { { within(sampler.left(), size.width(), screen.left(), screen.width()),
              sampler.top() - size.height() },
            sampler.top() - screen.top() },
    };
    for (const auto &side : sides)
        if (screen.contains(QRect(side.place, size)))
            return side.place;
    // No side fits whole, so the bank is pulled back onto the screen from the roomiest one and may
    // overlap the sampler. Equal rooms keep the earlier side.
    const auto *roomiest = std::max_element(std::begin(sides), std::end(sides),
        [](const auto &a, const auto &b) { return a.room < b.room; });
    return { within(roomiest->place.x(), size.width(), screen.left(), screen.width()),
        within(roomiest->place.y(), size.height(), screen.top(), screen.height()) };
}

} // namespace pimsel
