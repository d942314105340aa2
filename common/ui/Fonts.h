#pragma once

#include <QFont>
#include <QString>

namespace kit {

// A font of the given family and pixel size. Where the family is missing (the
// Windows faces the layouts name are on few other systems), font matching
// falls back to the desktop's sans-serif face.
[[nodiscard]] QFont namedFont(const QString &family, int pixels);

} // namespace kit
