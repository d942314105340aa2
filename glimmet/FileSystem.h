#pragma once

#include "BmpFile.h"

#include <QByteArray>
#include <QString>

namespace glimmet {

// The saver's two calls into the file system, one implementation per
// platform (FileSystem_posix.cpp, FileSystem_win.cpp), with the same
// guarantees on each.

// Creates a new file at path exclusively, writes all bytes, flushes them to
// the disk and closes it. Anything already at path, a link (also a dangling
// one) included, is left alone and gives AlreadyExists; no link there is
// ever followed. On a failure after the file was made, it is removed again.
[[nodiscard]] BmpWrite writeNewFile(const QString &path, const QByteArray &bytes);

// True when anything at all exists at path: a file of any kind, a folder,
// a link (also a dangling one). Only "no such entry" counts as free; any
// other failure to look counts as free too, so that the write that follows
// reports the real reason instead of a full series.
[[nodiscard]] bool pathTaken(const QString &path);

} // namespace glimmet
