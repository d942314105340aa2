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

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

QString NewFile::createExclusive(const QString &path, bool &alreadyExists)
{
    // CREATE_NEW fails on anything at the name. FILE_FLAG_OPEN_REPARSE_POINT
    // keeps a symbolic link or junction there from being followed: without
    // it, a dangling link would create its target.
    const HANDLE file = CreateFileW(nativePath(path).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        alreadyExists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return kit::windowsErrorText(error);
    }
    // What was opened must be the plain file just made, never a link.
    FILE_ATTRIBUTE_TAG_INFO made {};
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &made, sizeof made)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return kit::windowsErrorText(error);
    }
    if (made.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        alreadyExists = true;
        return kit::windowsErrorText(ERROR_FILE_EXISTS);
    }
    handle_ = reinterpret_cast<qintptr>(file);
    path_ = path;
    return {};
}

QString NewFile::writeAll(const char *data, qsizetype left)
{
    while (left > 0) {
        const DWORD chunk = DWORD(qMin<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), data, chunk, &written, nullptr))
            return kit::windowsErrorText(GetLastError());
        if (written == 0)
            return kit::windowsErrorText(ERROR_WRITE_FAULT);
        data += written;
        left -= written;
    }
    return {};
}

// Windows gathers only page-aligned buffers of whole pages (WriteFileGather):
// each part is written by itself.
QString NewFile::writeAllGathered(std::span<const QByteArrayView> parts)
{
    for (const QByteArrayView part : parts)
        if (QString reason = writeAll(part.data(), part.size()); !reason.isEmpty())
            return reason;
    return {};
}

QString NewFile::flushAndClose()
{
    // Kept open when the flush fails, so that the file is removed through
    // its own handle.
    if (!FlushFileBuffers(handleOf(handle_)))
        return kit::windowsErrorText(GetLastError());
    const HANDLE file = handleOf(handle_);
    handle_ = -1;
    if (!CloseHandle(file))
        return kit::windowsErrorText(GetLastError());
    path_.clear(); // finished: the file stays
    return {};
}

void NewFile::closeAndRemove()
{
    if (handle_ != -1) {
        // Removes the file this handle made, whatever happened to its name
        // meanwhile.
        FILE_DISPOSITION_INFO remove { TRUE };
        const bool removed = SetFileInformationByHandle(
            handleOf(handle_), FileDispositionInfo, &remove, sizeof remove);
        CloseHandle(handleOf(handle_));
        handle_ = -1;
        if (removed)
            path_.clear();
    }
    if (!path_.isEmpty())
        DeleteFileW(nativePath(path_).c_str());
    path_.clear();
}

bool pathTaken(const QString &path)
{
    // GetFileAttributesW does not follow a link at the name: a dangling link
    // has attributes of its own. A failure to look counts as free, and the
    // exclusive create then decides; it never replaces anything.
    return GetFileAttributesW(nativePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace glimmet
