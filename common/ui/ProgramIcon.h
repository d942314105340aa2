#pragma once

#include <QIcon>
#include <QString>

namespace kit {

// The program's icon from a PNG file (or resource), read as the PNG it is:
// QIcon's own loader first asks every image plugin what the file is and
// reads it then, which at start costs more than the rest of the window.
[[nodiscard]] QIcon pngIcon(const QString &path);

} // namespace kit
