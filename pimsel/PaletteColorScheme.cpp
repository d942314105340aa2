#include "PaletteColorScheme.h"

#include <QGuiApplication>

#include <array>

namespace pimsel {

namespace {

struct Source {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr QPalette::ColorGroup A = QPalette::Active;
constexpr QPalette::ColorGroup I = QPalette::Inactive;
constexpr QPalette::ColorGroup D = QPalette::Disabled;

// In scheme order: scroll bar, desktop, active caption, inactive caption, menu,
// window, window frame, menu text, window text, caption text, active border,
// inactive border, application workspace, highlight, highlighted text, button
// face, button shadow, grey text, button text, inactive caption text, button
// highlight, 3-D dark shadow, 3-D light, tooltip text, tooltip background.
constexpr std::array<Source, ColorScheme::entryCount> sources { {
    { A, QPalette::Midlight },
    { A, QPalette::Dark },
    { A, QPalette::Highlight },
    { I, QPalette::Mid },
    { A, QPalette::Window },
    { A, QPalette::Base },
    { A, QPalette::Shadow },
    { A, QPalette::WindowText },
    { A, QPalette::Text },
    { A, QPalette::HighlightedText },
    { A, QPalette::Window },
    { I, QPalette::Window },
    { A, QPalette::Mid },
    { A, QPalette::Highlight },
    { A, QPalette::HighlightedText },
    { A, QPalette::Button },
    { A, QPalette::Dark },
    { D, QPalette::Text },
    { A, QPalette::ButtonText },
    { I, QPalette::WindowText },
    { A, QPalette::Light },
    { A, QPalette::Shadow },
    { A, QPalette::Midlight },
    { A, QPalette::ToolTipText },
    { A, QPalette::ToolTipBase },
} };

} // namespace

kit::ColorValue PaletteColorScheme::entry(int index) const
{
    if (index < 0 || index >= entryCount)
        return 0;
    const QPalette palette = fixed_ ? *fixed_ : QGuiApplication::palette();
    const Source &source = sources[static_cast<std::size_t>(index)];
    return kit::fromQRgb(palette.color(source.group, source.role).rgb());
}

} // namespace pimsel
