#pragma once

#include <QPoint>
#include <QRect>

#include <array>
#include <optional>

namespace trevane {

// Where a file dropped on the track editor's window goes: a picture dropped
// on picture view 1 or 2 loads into that view, a palette dropped on panel 1
// or 2 into that panel. Everywhere else a drop is refused.
struct DropTarget {
    enum class Kind { Picture, Palette };
    Kind kind;
    int number; // 1 or 2

    friend bool operator==(const DropTarget &, const DropTarget &) = default;
};

// views: the two picture views, panels: the area of each panel's 256
// swatches, all in the window's coordinates.
[[nodiscard]] std::optional<DropTarget> dropTargetAt(
    QPoint position, const std::array<QRect, 2> &views, const std::array<QRect, 2> &panels);

} // namespace trevane
