#pragma once

#include <QString>

namespace kit {

// Takes away the write permission of folder and tells whether that now stops
// this process from creating a file in it. It does not for root, nor on
// Windows, where a folder's read-only attribute guards nothing; then the
// folder is left writable again and the test skips its case.
[[nodiscard]] bool makeFolderReadOnly(const QString &folder);

} // namespace kit
