#pragma once

#include <QSize>

class QWidget;

namespace mosswick {

// The client size that gives a window the wanted outer size when its frame
// (title bar and borders) adds frameExtra, but never less than minimumClient,
// the room its controls need: a thick frame must not cut controls off.
[[nodiscard]] QSize clientSizeForOuter(QSize outer, QSize frameExtra, QSize minimumClient);

// Holds a top-level window in its normal state at a fixed outer size, sizes in
// pixels. Called from the window's show, move and resize events, since the
// frame the window manager adds is only known once the window is on screen.
void keepOuterSize(QWidget *window, QSize outer, QSize minimumClient);

// Moves a window so that its outer size is centred on its screen.
void centreOnScreen(QWidget *window, QSize outer);

} // namespace mosswick
