/*
 * Makes links through QFile::link, which creates real symbolic links on POSIX systems.
 */
#include "SymbolicLink.h"

#include <QFile>

namespace kit {

const char *symbolicLinksUnavailable()
{
    return nullptr;
}

bool makeSymbolicLink(const QString &target, const QString &link)
{
    return QFile::link(target, link);
}

} // namespace kit
