#include "AtomicFile.h"

#include "SystemError.h"

#include <QDir>
#include <QRandomGenerator>

#include <utility>

#include <windows.h>

namespace kit {

namespace {

std::wstring nativePath(const QByteArray &path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toStdWString();
}

HANDLE handleOf(qintptr handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// The file a write through a symbolic link at path ends at, when the link
// leads to an existing file; path itself otherwise. A dangling link is
// replaced by the file.
QByteArray followedPath(const QByteArray &path)
{
    const std::wstring native = nativePath(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const HANDLE file
        = CreateFileW(native.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::wstring final(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()), 0);
    if (length >= final.size()) {
        final.resize(length + 1);
        length = GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()), 0);
    }
    CloseHandle(file);
    if (length == 0 || length >= final.size())
        return path;
    final.resize(length);
    return QString::fromStdWString(final).toUtf8();
}

} // namespace

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("the file can only be opened once, for writing"));
        return false;
    }
    failed_ = false;
    target_ = path_.toUtf8();
    if (links_ == LinkPolicy::Follow)
        target_ = followedPath(target_);

    // A new name each try: CREATE_NEW never opens anything planted there, and
    // FILE_FLAG_OPEN_REPARSE_POINT follows no link.
    DWORD error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = target_ + '.'
            + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16)
                  .rightJustified(6, '0');
        const HANDLE file = CreateFileW(nativePath(temporary_).c_str(), GENERIC_WRITE | DELETE, 0,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        error = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
        if (file != INVALID_HANDLE_VALUE)
            handle_ = reinterpret_cast<qintptr>(file);
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    if (handle_ == -1) {
        temporary_.clear();
        setErrorString(windowsErrorText(error));
        return false;
    }
    return QIODevice::open(mode | Unbuffered);
}

qint64 AtomicFile::writeData(const char *data, qint64 size)
{
    if (failed_ || handle_ == -1)
        return -1;
    qint64 done = 0;
    // A short write is not a failure of its own: writing on makes the system
    // say why the rest does not fit.
    while (done < size) {
        const DWORD chunk = DWORD(qMin<qint64>(size - done, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handleOf(handle_), data + done, chunk, &written, nullptr)) {
            fail(int(GetLastError()));
            return -1;
        }
        if (written == 0) {
            fail(ERROR_WRITE_FAULT);
            return -1;
        }
        done += written;
    }
    return done;
}

bool AtomicFile::commit()
{
    if (!isOpen() || handle_ == -1) {
        if (!failed_)
            setErrorString(QStringLiteral("the file is not open"));
        return false;
    }
    if (failed_) {
        discard();
        return false;
    }
    if (!FlushFileBuffers(handleOf(handle_))) {
        fail(int(GetLastError()));
        discard();
        return false;
    }
    if (!CloseHandle(handleOf(std::exchange(handle_, -1)))) {
        fail(int(GetLastError()));
        discard();
        return false;
    }
    // One rename puts the whole new file in place of the old one; on failure
    // the old file stays. Under Replace a link at the name is what is
    // replaced.
    if (!MoveFileExW(nativePath(temporary_).c_str(), nativePath(target_).c_str(),
            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fail(int(GetLastError()));
        discard();
        return false;
    }
    temporary_.clear();
    QIODevice::close();
    return true;
}

void AtomicFile::fail(int error)
{
    failed_ = true;
    setErrorString(windowsErrorText(DWORD(error)));
}

void AtomicFile::discard()
{
    if (handle_ != -1) {
        // Removed through its own handle: nothing else can be hit.
        FILE_DISPOSITION_INFO remove { TRUE };
        if (SetFileInformationByHandle(
                handleOf(handle_), FileDispositionInfo, &remove, sizeof remove))
            temporary_.clear();
        CloseHandle(handleOf(std::exchange(handle_, -1)));
    }
    if (!temporary_.isEmpty()) {
        DeleteFileW(nativePath(temporary_).c_str());
        temporary_.clear();
    }
    if (isOpen()) {
        // The reason of a failure outlives the closing.
        const QString reason = errorString();
        QIODevice::close();
        setErrorString(reason);
    }
}

} // namespace kit
