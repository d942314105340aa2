#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kit {

// Writes bytes to a file, replacing it whole and atomically (written beside
// it, then renamed): on failure an older file at that path is left as it was.
// Returns the system's reason on failure, nothing on success.
[[nodiscard]] std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

} // namespace kit
