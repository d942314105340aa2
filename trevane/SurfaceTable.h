#pragma once

#include <QString>

#include <array>

namespace trevane {

// What the racing game draws with each palette index on a track: one text per
// index, the same for both panels.
using SurfaceTable = std::array<QString, 256>;

// The table, filled range by range in ascending order.
[[nodiscard]] SurfaceTable makeSurfaceTable();

// The readout of an index: the index with a blank in its sign place, ": ",
// then the index's surface text (" 5: 0-29 tarmac,...").
[[nodiscard]] QString indexReadout(const SurfaceTable &table, int index);

} // namespace trevane
