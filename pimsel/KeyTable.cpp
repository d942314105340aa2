/*
 * Maps a Qt key code to a sampler command with one stateless switch; modifiers are not passed in,
 * so a caller that needs Alt for the arrows must test it itself.
 */
#include "KeyTable.h"

namespace pimsel {

KeyCommand keyCommandFor(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Control: return KeyCommand::TogglePause;
    case Qt::Key_Escape: return KeyCommand::Close;
    case Qt::Key_Left: return KeyCommand::PointerLeft;
    case Qt::Key_Up: return KeyCommand::PointerUp;
    case Qt::Key_Right: return KeyCommand::PointerRight;
    case Qt::Key_Down: return KeyCommand::PointerDown;
    // Shift can change which code a key reports, so both codes of the pair zoom.
    case Qt::Key_Plus:
    case Qt::Key_Equal: return KeyCommand::ZoomIn;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return KeyCommand::ZoomOut;
    case Qt::Key_F1: return KeyCommand::CopyHtmlCode;
    case Qt::Key_F2: return KeyCommand::CopyColorName;
    case Qt::Key_F3: return KeyCommand::CopyDecimal;
    case Qt::Key_F4: return KeyCommand::CopyTColor;
    case Qt::Key_F5: return KeyCommand::CopyPosition;
    case Qt::Key_F9: return KeyCommand::CopyPicture;
    case Qt::Key_F12: return KeyCommand::ColorBank;
    default: return KeyCommand::None;
    }
}

} // namespace pimsel
