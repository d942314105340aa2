/*
 * Does the same reading through Windows calls, with the same three outcomes. One handle serves the
 * type check, the size check and the reading, and closes itself on every return. The size seen
 * only sets the first buffer; the loop ends when ReadFile succeeds with 0 bytes.
 */
#include "RegularFile.h"

#include "SystemError.h"

#include <QDir>

#include <algorithm>

#include <windows.h>

namespace kit {

namespace {

RegularFileRead refused(QString reason)
{
    return { RegularFileRead::Outcome::Refused, {}, std::move(reason) };
}

class FileHandle {
public:
    explicit FileHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    ~FileHandle()
    {
        // A failed CreateFileW gives INVALID_HANDLE_VALUE, not null.
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    [[nodiscard]] HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    // Opening never waits; a folder cannot be opened this way, a device or a
    // pipe is no disk file.
    const FileHandle file(CreateFileW(QDir::toNativeSeparators(path).toStdWString().c_str(),
        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        // Fetched before any other call can replace it.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return { RegularFileRead::Outcome::Missing, {}, windowsErrorText(error) };
        return refused(windowsErrorText(error));
    }
    BY_HANDLE_FILE_INFORMATION info {};
    if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return refused(QStringLiteral("it is not a regular file"));
    const auto tooLong = [maxBytes] {
        return refused(QStringLiteral("it is longer than %1 bytes").arg(maxBytes));
    };
    // The size comes in two 32-bit halves, and the high one is widened before the shift: high 1
    // and low 0 give 4294967296.
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > maxBytes)
        return tooLong();

    // Read to the end, one byte past the size seen, so that a file that grows
    // meanwhile is still held to the bound.
    QByteArray bytes(qsizetype(size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // Without this test a buffer already at maxBytes + 1 would not grow, and the empty
            // read after it would look like the end of the file.
            if (used > maxBytes)
                return tooLong();
            bytes.resize(qsizetype(std::min<qint64>(2 * qint64(used) + 4096, maxBytes + 1)));
        }
        DWORD read = 0;
        // ReadFile takes a 32-bit count, so a larger rest is read in pieces of at most 1 GiB by
        // further rounds of the loop.
        const DWORD wanted = DWORD(std::min<qsizetype>(bytes.size() - used, 1 << 30));
        if (!ReadFile(file.get(), bytes.data() + used, wanted, &read, nullptr))
            return refused(windowsErrorText(GetLastError()));
        if (read == 0)
            break;
        used += read;
    }
    if (used > maxBytes)
        return tooLong();
    bytes.truncate(used);
    return { RegularFileRead::Outcome::Read, std::move(bytes), {} };
}

} // namespace kit
