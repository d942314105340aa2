#pragma once

#include <Qt>

namespace pimsel {

// The sampler window's keyboard commands.
enum class KeyCommand {
    None,
    TogglePause,
    Close,
    PointerLeft, // arrow keys: consumed; they move the pointer only with Alt
    PointerUp,
    PointerRight,
    PointerDown,
    ZoomIn,
    ZoomOut,
    CopyHtmlCode,
    CopyColorName,
    CopyDecimal,
    CopyTColor,
    CopyPosition,
    CopyPicture,
    ColorBank,
};

// The command of a key press. Modifiers do not matter, so Ctrl+F1 copies
// like F1; the plus and minus keys of the main keyboard count with or
// without Shift, as do those of the keypad.
[[nodiscard]] KeyCommand keyCommandFor(int qtKey);

[[nodiscard]] constexpr bool isArrow(KeyCommand c)
{
    return c == KeyCommand::PointerLeft || c == KeyCommand::PointerUp
        || c == KeyCommand::PointerRight || c == KeyCommand::PointerDown;
}

} // namespace pimsel
