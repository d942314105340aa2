#pragma once

#include <QFont>
#include <QIcon>
#include <QString>

namespace mosswick {

inline constexpr int VersionMajor = 1;
inline constexpr int VersionMinor = 3;
inline constexpr int VersionRevision = 0;

// The program title, used as window caption, About title and message title.
[[nodiscard]] QString programTitle();
// "Version 1.3.0" from the three version numbers.
[[nodiscard]] QString versionText(int major, int minor, int revision);
// The font of the windows: MS Sans Serif 8.25 where it is installed, else
// Arial or the face that fontconfig offers in its place (a metric twin).
[[nodiscard]] QFont formFont();
// The program's icon, embedded in its resources.
[[nodiscard]] QIcon programIcon();

} // namespace mosswick
