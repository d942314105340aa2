#pragma once

#include <QString>

#include <optional>

class QMimeData;

namespace kit {

// The file a drag carries when it carries exactly one existing local file
// (not a folder); the windows take nothing else.
[[nodiscard]] std::optional<QString> droppedFile(const QMimeData *data);

} // namespace kit
