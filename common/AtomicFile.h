#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace kit {

// Writes bytes to a file, replacing it whole and atomically (written beside
// it, then renamed): on failure an older file at that path is left as it was.
// A failure is CannotWrite with the system's reason.
[[nodiscard]] Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace kit
