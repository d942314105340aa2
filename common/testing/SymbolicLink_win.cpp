#include "SymbolicLink.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <windows.h>

namespace kit {

// QFile::link makes a shell shortcut on Windows, an ordinary file: the file
// system's own links come from CreateSymbolicLinkW.
bool makeSymbolicLink(const QString &target, const QString &link)
{
    const std::wstring native = QDir::toNativeSeparators(link).toStdWString();
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (QFileInfo(target).isDir())
        flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    if (!CreateSymbolicLinkW(
            native.c_str(), QDir::toNativeSeparators(target).toStdWString().c_str(), flags))
        return false;
    // Some systems answer success and make nothing: only a reparse point
    // at the name counts.
    const DWORD attributes = GetFileAttributesW(native.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

const char *symbolicLinksUnavailable()
{
    static const bool available = [] {
        QTemporaryDir dir;
        return dir.isValid() && makeSymbolicLink(dir.filePath("target"), dir.filePath("link"));
    }();
    return available ? nullptr
                     : "this Windows makes no symbolic link for this process (it needs Developer "
                       "Mode or the privilege; Wine makes none)";
}

} // namespace kit
