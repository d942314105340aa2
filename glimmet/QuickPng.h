#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace glimmet {

// The most pixels the quick reader takes: beyond, Qt's reader, which needs
// less memory at a time, reads the picture.
inline constexpr qint64 QuickPngMostPixels = qint64(1) << 26;

// Reads the kind of PNG that programs put on the clipboard most (8 bits a
// channel, RGB or RGBA, not interlaced) into a Format_BGR888 picture, whose
// rows are laid out as a 24-bit bitmap's; alpha is dropped, as a bitmap has
// no place for it. It gives the pixels Qt's reader gives, several times
// faster: Qt's inflater copies the long runs of one value that flat pictures
// are made of byte by byte. Nothing for any other PNG, for a damaged one and
// for one of more than maxPixels: Qt's reader has its say on those.
[[nodiscard]] std::optional<QImage> readCommonPng(
    QByteArrayView bytes, qint64 maxPixels = QuickPngMostPixels);

// False in a build without libdeflate (the Windows one): readCommonPng then
// gives nothing, and Qt's reader reads every PNG.
[[nodiscard]] bool quickPngReaderBuilt();

} // namespace glimmet
