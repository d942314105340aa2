/*
 * Takes the reasons from windowsErrorText; a missing file and a missing folder have separate error
 * codes on Windows, unlike on POSIX.
 */
#include "SystemReasons.h"

#include "SystemError.h"

#include <windows.h>

namespace kit {

QString missingFileReason()
{
    return windowsErrorText(ERROR_FILE_NOT_FOUND);
}

QString missingFolderReason()
{
    return windowsErrorText(ERROR_PATH_NOT_FOUND);
}

QString folderInTheWayReason()
{
    return windowsErrorText(ERROR_ACCESS_DENIED);
}

QString fileTooLargeReason()
{
    return {};
}

} // namespace kit
