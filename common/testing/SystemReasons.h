#pragma once

#include <QString>

namespace kit {

// The system's own words for the failures that tests provoke, as the kit's
// file code reports them on this platform.

// A file opened that does not exist.
[[nodiscard]] QString missingFileReason();
// A file created in a folder that does not exist.
[[nodiscard]] QString missingFolderReason();
// A file put by rename where a folder stands.
[[nodiscard]] QString folderInTheWayReason();
// A write past a FileSizeLimit (empty where there is no such limit).
[[nodiscard]] QString fileTooLargeReason();

} // namespace kit
