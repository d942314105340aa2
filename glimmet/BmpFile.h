#pragma once

#include "Result.h"

#include <QImage>
#include <QString>

namespace glimmet {

// Writes the picture as a standard Windows bitmap to a new file at path: 24
// bits per pixel, or 8 with its colour table for an indexed picture (of any
// number of colours, 1-bit pictures too). The file
// is created exclusively and a link there is never followed, so nothing that
// exists at path is ever replaced: that fails with AlreadyExists. The file is
// on disk (synced) when the write succeeds; any other failure is CannotWrite
// with the system's reason, and a partly written file is removed.
[[nodiscard]] kit::Result<void> writeNewBmpFile(const QString &path, const QImage &picture);

// The bytes of that bitmap, or empty when the picture cannot be encoded.
[[nodiscard]] QByteArray encodeBmp(const QImage &picture);

// Whether a bitmap of that size, written with that many bits per pixel,
// stays within the 2 GiB that a bitmap file's signed 32-bit size fields
// can give (24 bits: about 715 million pixels).
[[nodiscard]] bool bmpFileCanHold(QSize size, int bitsPerPixel = 24);

} // namespace glimmet
