#include "AtomicFileSystem.h"

#include "SystemError.h"

#include <QDir>

#include <utility>

#include <windows.h>

namespace kit::atomic {

namespace {

std::wstring nativePath(const QByteArray &path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toStdWString();
}

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

} // namespace

QString reason(int error)
{
    return windowsErrorText(DWORD(error));
}

QByteArray encodedName(const QString &path)
{
    return path.toUtf8();
}

// Under Follow, the file a symbolic link at the name leads to, when that file
// exists; a dangling link is replaced by the file.
int resolveTarget(QByteArray &target, LinkPolicy links)
{
    if (links == LinkPolicy::Replace)
        return 0;
    const std::wstring native = nativePath(target);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 0;
    const HANDLE file
        = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()), 0);
    }
    CloseHandle(file);
    if (length == 0 || length >= final.size())
        return 0;
    final.resize(length);
    target = QString::fromStdWString(final).toUtf8();
    return 0;
}

// The new file takes the folder's permissions, as Windows gives them.
Inherited inherited(const QByteArray &, LinkPolicy)
{
    return {};
}

// FILE_FLAG_OPEN_REPARSE_POINT follows no link planted at the name.
Creation createExclusive(const QByteArray &name, const Inherited &, qintptr &handle, int &error)
{
    const HANDLE file = CreateFileW(nativePath(name).c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
        CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = int(GetLastError());
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? Creation::NameTaken
                                                                           : Creation::Failed;
    }
    handle = reinterpret_cast<qintptr>(file);
    return Creation::Created;
}

int writeSome(qintptr handle, const char *data, qint64 size, qint64 &written)
{
    const DWORD chunk = DWORD(qMin<qint64>(size, 1 << 30));
    DWORD done = 0;
    if (!WriteFile(handleOf(handle), data, chunk, &done, nullptr))
        return int(GetLastError());
    if (done == 0)
        return ERROR_WRITE_FAULT;
    written = done;
    return 0;
}

int flushAndClose(qintptr &handle)
{
    if (!FlushFileBuffers(handleOf(handle)))
        return int(GetLastError());
    if (!CloseHandle(handleOf(std::exchange(handle, noHandle))))
        return int(GetLastError());
    return 0;
}

// Under Replace a link at the name is what is replaced; on failure the old
// file stays.
int replace(const QByteArray &temporary, const QByteArray &target)
{
    if (!MoveFileExW(nativePath(temporary).c_str(), nativePath(target).c_str(),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return int(GetLastError());
    return 0;
}

void removeTemporary(qintptr &handle, QByteArray &temporary)
{
    if (handle != noHandle) {
        // Removed through its own handle: nothing else can be hit.
        FILE_DISPOSITION_INFO remove { TRUE };
        if (SetFileInformationByHandle(
                handleOf(handle), FileDispositionInfo, &remove, sizeof remove))
            temporary.clear();
        CloseHandle(handleOf(std::exchange(handle, noHandle)));
    }
    if (!temporary.isEmpty()) {
        DeleteFileW(nativePath(temporary).c_str());
        temporary.clear();
    }
}

} // namespace kit::atomic
