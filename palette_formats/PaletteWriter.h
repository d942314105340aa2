#pragma once

#include "PaletteTypes.h"

#include <QByteArray>

namespace palfmt {

// The exact bytes of a palette in one of the four formats.
[[nodiscard]] QByteArray paletteBytes(const Palette &palette, SaveFormat format);

// Writes bytes to a file, replacing it whole and atomically: on failure an
// older file at that path is left as it was.
[[nodiscard]] Result<void> writeBytes(const QString &path, const QByteArray &bytes);

[[nodiscard]] Result<void> writePaletteFile(
    const QString &path, const Palette &palette, SaveFormat format);

} // namespace palfmt
