/*
 * Declines to make FIFOs, and identifies an entry by opening a handle to it and querying that.
 */
#include "HostileFiles.h"

#include <QDir>

#include <windows.h>

namespace kit {

const char *fifosUnavailable()
{
    return "Windows has no FIFO that can be planted in a folder";
}

bool makeFifo(const QString &)
{
    return false;
}

std::optional<FileIdentity> identityOf(const QString &path)
{
    // Access 0 is enough to query attributes. The reparse flag opens a link instead of its target,
    // and the backup flag is what lets a folder be opened at all.
    const HANDLE file = CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(), 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info {};
    const bool known = GetFileInformationByHandle(file, &info);
    // Closed before the result is checked, so that the early return leaks no handle.
    CloseHandle(file);
    if (!known)
        return std::nullopt;
    // Other attributes, such as read-only or archive, are masked out, so changing them leaves the
    // identity equal.
    const int kind = int(info.dwFileAttributes
        & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
    return FileIdentity { kind, (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
        (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow };
}

} // namespace kit
