/*
 * Creates FIFOs and identifies directory entries with POSIX calls, on paths encoded as Qt encodes
 * file names.
 */
#include "HostileFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace kit {

const char *fifosUnavailable()
{
    return nullptr;
}

bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

std::optional<FileIdentity> identityOf(const QString &path)
{
    // lstat describes a link itself, where stat would follow it.
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // S_IFMT keeps the file type and drops the permission bits, so a chmod leaves the identity
    // equal.
    return FileIdentity { int(info.st_mode & S_IFMT), qint64(info.st_size), quint64(info.st_ino) };
}

} // namespace kit
