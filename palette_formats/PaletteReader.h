#pragma once

#include "PaletteTypes.h"

class QIODevice;

namespace palfmt {

// Reads the 256 entries of a palette of the given kind from the start of the
// device. Fixed layouts read past the end of a short file are no error: the
// entries (or components) that lie beyond the end are black. A JASC text
// passes over its first 21 bytes (the three header lines) unread and fails on
// a bad colour line or an end before 256 lines.
[[nodiscard]] Result<Palette> readPalette(QIODevice &device, SourceKind kind);

// Opens the file and reads it as the given kind.
[[nodiscard]] Result<Palette> readPaletteFile(const QString &path, SourceKind kind);

struct LoadedPalette {
    SourceKind kind;
    Palette palette;
};

// Recognition and reading in one: the whole load of a palette source.
[[nodiscard]] Result<LoadedPalette> loadPaletteFile(const QString &path);

} // namespace palfmt
