/*
 * Tests view 1, panel 1, view 2, then panel 2; the first rectangle holding the point wins, and a
 * point in none gives nullopt.
 */
#include "DropTargets.h"

namespace trevane {

std::optional<DropTarget> dropTargetAt(
    QPoint position, const std::array<QRect, 2> &views, const std::array<QRect, 2> &panels)
{
    for (int i = 0; i < 2; ++i) {
        if (views[size_t(i)].contains(position))
            return DropTarget { DropTarget::Kind::Picture, i + 1 };
        if (panels[size_t(i)].contains(position))
            return DropTarget { DropTarget::Kind::Palette, i + 1 };
    }
    return std::nullopt;
}

} // namespace trevane
