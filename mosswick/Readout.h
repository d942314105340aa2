#pragma once

#include "ColorValue.h"

#include <QString>

namespace mosswick {

// The five texts of the colour readout for one swatch.
struct Readout {
    QString red;
    QString green;
    QString blue;
    QString index;
    QString hex; // RRGGBB, upper case, two digits each
    friend bool operator==(const Readout &, const Readout &) = default;
};

[[nodiscard]] Readout readoutOf(kit::ColorValue color, int index);

} // namespace mosswick
