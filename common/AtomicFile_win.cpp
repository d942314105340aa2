#include "AtomicFile.h"

#include "SystemError.h"

#include <QDir>
#include <QRandomGenerator>

#include <windows.h>

namespace kit {

namespace {

std::wstring nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// Writes all bytes, carrying on after short writes; 0 or the error.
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

std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    // The new bytes go to a file of their own beside the old one, made with a
    // fresh name each try: CREATE_NEW never opens anything planted there, and
    // FILE_FLAG_OPEN_REPARSE_POINT follows no link.
    HANDLE file = INVALID_HANDLE_VALUE;
    std::wstring temporary;
    DWORD error = 0;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        temporary = nativePath(path
            + QStringLiteral(".%1.tmp").arg(
                QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16, QLatin1Char('0')));
        file = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    if (file == INVALID_HANDLE_VALUE)
        return windowsErrorText(error);

    error = writeAll(file, bytes);
    if (error == 0 && !FlushFileBuffers(file))
        error = GetLastError();
    if (error != 0) {
        // Removed through its own handle: nothing else can be hit.
        FILE_DISPOSITION_INFO remove { TRUE };
        SetFileInformationByHandle(file, FileDispositionInfo, &remove, sizeof remove);
        CloseHandle(file);
        return windowsErrorText(error);
    }
    if (!CloseHandle(file)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return windowsErrorText(error);
    }
    // One rename puts the whole new file in place of the old one (a link at
    // the name is replaced, not followed); on failure the old file stays.
    if (!MoveFileExW(temporary.c_str(), nativePath(path).c_str(),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return windowsErrorText(error);
    }
    return std::nullopt;
}

} // namespace kit
