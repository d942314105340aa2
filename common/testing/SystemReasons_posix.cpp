/*
 * Builds each reason from strerror, decoded with the locale's 8-bit encoding; a missing file and a
 * missing folder share ENOENT's text.
 */
#include "SystemReasons.h"

#include <cerrno>
#include <cstring>

namespace kit {

QString missingFileReason()
{
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

QString missingFolderReason()
{
    return QString::fromLocal8Bit(std::strerror(ENOENT));
}

QString folderInTheWayReason()
{
    return QString::fromLocal8Bit(std::strerror(EISDIR));
}

QString fileTooLargeReason()
{
    return QString::fromLocal8Bit(std::strerror(EFBIG));
}

} // namespace kit
