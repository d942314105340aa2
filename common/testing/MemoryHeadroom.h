#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace kit {

// Runs work where its memory is bounded, for tests of readers that must never
// hold more than a file's own data needs: on POSIX in a child process whose
// address space may grow by at most headroom bytes (unbounded in a sanitizer
// build, whose shadow memory is reserved up front), so that work that takes
// more ends there ("reader ran out of memory") instead of taking the
// machine's memory. Windows cannot fork: there work runs in this process,
// unbounded, and only its answer is checked. Gives work's answer, or what
// ended it.
[[nodiscard]] QString runWithMemoryHeadroom(
    qint64 headroom, bool limitAddressSpace, const std::function<QByteArray()> &work);

} // namespace kit
