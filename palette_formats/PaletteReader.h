#pragma once

#include "PaletteTypes.h"

#include <QByteArrayView>

class QIODevice;

namespace palfmt {

// Reads the 256 entries of a palette of the given kind from the start of the
// device. Fixed layouts read past the end of a short file are no error: the
// entries (or components) that lie beyond the end are black. A JASC text
// passes over its three header lines unread, whatever their line ends (LF,
// CR LF or CR), and fails on a bad colour line or an end before 256 lines.
[[nodiscard]] Result<Palette> readPalette(QIODevice &device, SourceKind kind);

// Where a bitmap's colour table starts, from the file's first 18 bytes: after
// the info header when the file starts with "BM" and the header's size field
// names one of its versions (40, 52, 56, 108 or 124 bytes), else at 54.
[[nodiscard]] qint64 bitmapColourTableOffset(QByteArrayView head);

// Opens the file and reads it as the given kind.
[[nodiscard]] Result<Palette> readPaletteFile(const QString &path, SourceKind kind);

struct LoadedPalette {
    SourceKind kind;
    Palette palette;
};

// Recognition and reading in one: the whole load of a palette source.
[[nodiscard]] Result<LoadedPalette> loadPaletteFile(const QString &path);

} // namespace palfmt
