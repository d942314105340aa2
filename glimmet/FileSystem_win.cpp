#include "FileSystem.h"

#include "SystemError.h"

#include <QDir>

#include <windows.h>

namespace glimmet {

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Writes all bytes to the file, carrying on after short writes; 0 or the error.
DWORD writeAll(HANDLE file, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(qMin<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        data += written;
        left -= written;
    }
    return 0;
}

} // namespace

BmpWrite writeNewFile(const QString &path, const QByteArray &bytes)
{
    // CREATE_NEW fails on anything at the name. FILE_FLAG_OPEN_REPARSE_POINT
    // keeps a symbolic link or junction there from being followed: without
    // it, a dangling link would create its target.
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)
            return { BmpWrite::Result::AlreadyExists, kit::windowsErrorText(error) };
        return { BmpWrite::Result::Failed, kit::windowsErrorText(error) };
    }
    // What was opened must be the plain file just made, never a link.
    FILE_ATTRIBUTE_TAG_INFO made {};
    DWORD error = 0;
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &made, sizeof made))
        error = GetLastError();
    else if (made.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        return { BmpWrite::Result::AlreadyExists, kit::windowsErrorText(ERROR_FILE_EXISTS) };
    }
    if (error == 0)
        error = writeAll(file, bytes);
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    if (error != 0) {
        // Removes the file this handle made, whatever happened to its name
        // meanwhile: a partial bitmap is no use to anybody.
        FILE_DISPOSITION_INFO remove { TRUE };
        SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
        CloseHandle(file);
        return { BmpWrite::Result::Failed, kit::windowsErrorText(error) };
    }
    if (!CloseHandle(file))
        return { BmpWrite::Result::Failed, kit::windowsErrorText(GetLastError()) };
    return { BmpWrite::Result::Written, {} };
}

bool pathTaken(const QString &path)
{
    // GetFileAttributesW does not follow a link at the name: a dangling link
    // has attributes of its own. A failure to look counts as free, and the
    // exclusive create then decides; it never replaces anything.
    return GetFileAttributesW(nativePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace glimmet
