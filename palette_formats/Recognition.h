#pragma once

#include "PaletteTypes.h"

#include <QByteArrayView>

namespace palfmt {

// The kind of a file from its first four bytes and its length, by the first
// rule that holds: "JASC"; "RIFF"; exactly 1024 bytes long; "BM" anywhere in
// the four bytes; "GIF8"; otherwise a raw animation palette. Byte-exact and
// case-sensitive; the file name plays no part. signature must be 4 bytes.
[[nodiscard]] SourceKind recognise(QByteArrayView signature, qint64 fileLength);

// Opens the file, reads its signature and recognises it. Fails when the file
// cannot be opened or is shorter than four bytes.
[[nodiscard]] Result<SourceKind> recogniseFile(const QString &path);

} // namespace palfmt
