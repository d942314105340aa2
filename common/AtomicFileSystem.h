#pragma once

#include "AtomicFile.h"

#include <QByteArray>
#include <QString>

// The system calls under AtomicFile, one file per system
// (AtomicFileSystem_posix.cpp, AtomicFileSystem_win.cpp). Each call that can
// fail returns 0 or the system's error code, which reason() puts in words.

namespace kit::atomic {

inline constexpr qintptr noHandle = -1;

[[nodiscard]] QString reason(int error);
// A file name as the system's calls take it.
[[nodiscard]] QByteArray encodedName(const QString &path);

// The name that the write replaces: path itself under Replace; under Follow
// the file a link at path leads to.
[[nodiscard]] int resolveTarget(QByteArray &target, LinkPolicy links);

// What the new file takes over from the one it replaces (its permissions),
// read before the write begins.
struct Inherited {
    bool exists = false;
    unsigned mode = 0;
};
[[nodiscard]] Inherited inherited(const QByteArray &target, LinkPolicy links);

enum class Creation { Created, NameTaken, Failed };
// Creates name for writing, only when nothing is there (and never through a
// link planted there); handle is set when it was created.
[[nodiscard]] Creation createExclusive(
    const QByteArray &name, const Inherited &from, qintptr &handle, int &error);

// Writes the start of data, at least one byte when it succeeds; written is
// how much.
[[nodiscard]] int writeSome(qintptr handle, const char *data, qint64 size, qint64 &written);
// Has the file's data on the disk, then closes it. Where flushing fails the
// handle stays open, for removeTemporary.
[[nodiscard]] int flushAndClose(qintptr &handle);
// Puts temporary in place of target in one rename.
[[nodiscard]] int replace(const QByteArray &temporary, const QByteArray &target);
// Removes a file that is still being written (handle may be noHandle) and
// clears both.
void removeTemporary(qintptr &handle, QByteArray &temporary);

} // namespace kit::atomic
