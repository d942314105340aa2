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

// Six upper-case hexadecimal digits, red first: red 10, green 0, blue 255 give "0A00FF".
[[nodiscard]] QString hexCode(kit::ColorValue color);
[[nodiscard]] Readout readoutOf(kit::ColorValue color, int index);

} // namespace mosswick
