#pragma once

#include "PaletteTypes.h"

#include <QByteArray>

#include <optional>

namespace palfmt {

// The exact bytes of a palette in one of the four formats.
[[nodiscard]] QByteArray paletteBytes(const Palette &palette, SaveFormat format);

// Writes bytes to a file, replacing it whole and atomically: on failure an
// older file at that path is left as it was. Empty optional: written.
[[nodiscard]] std::optional<Error> writeBytes(const QString &path, const QByteArray &bytes);

[[nodiscard]] std::optional<Error> writePaletteFile(const QString &path, const Palette &palette,
                                                    SaveFormat format);

} // namespace palfmt
