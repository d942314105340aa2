#pragma once

#include "ColorReadouts.h"

#include <QPalette>

#include <optional>

namespace pimsel {

// The desktop colour scheme taken from a Qt palette: each scheme entry is the
// palette colour that plays its part (entry 15, the button face, is the
// palette's Button colour, which the program's windows also use as their
// background).
class PaletteColorScheme final : public ColorScheme {
public:
    // Follows the application's palette as it is at each lookup.
    PaletteColorScheme() = default;
    // A fixed palette.
    explicit PaletteColorScheme(const QPalette &palette)
        : fixed_(palette)
    {
    }

    [[nodiscard]] kit::ColorValue entry(int index) const override;

private:
    std::optional<QPalette> fixed_;
};

} // namespace pimsel
