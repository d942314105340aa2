/*
 * Reads a whole file through POSIX calls into one of three outcomes. The path is opened once, and
 * the type check, the size check and the reading all use that descriptor, so they concern the same
 * file even if the path is replaced meanwhile. The size seen only sets the first buffer; the end
 * of the file is where read returns 0.
 */
#include "RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

RegularFileRead refused(QString reason)
{
    return { RegularFileRead::Outcome::Refused, {}, std::move(reason) };
}

QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // Copied at once, as later library calls may change errno.
        const int error = errno;
        if (error == ENOENT)
            return { RegularFileRead::Outcome::Missing, {}, reasonFor(error) };
        return refused(reasonFor(error));
    }
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return refused(reasonFor(errno));
    if (!S_ISREG(info.st_mode))
        return refused(QStringLiteral("it is not a regular file"));
    const auto tooLong = [maxBytes] {
        return refused(QStringLiteral("it is longer than %1 bytes").arg(maxBytes));
    };
    if (info.st_size > maxBytes)
        return tooLong();

    // Read to the end, one byte past the size seen, so that a file that grows
    // meanwhile is still held to the bound.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            // Must come before the resize: a buffer already at maxBytes + 1 would not grow, and
            // the read of 0 bytes that followed would pass for the end of the file.
            if (used > maxBytes)
                return tooLong();
            // With maxBytes 10000 and a file first seen at 1000 bytes, the buffer goes from 1001
            // to 6098 and then to 10001, where the bound stops it.
            bytes.resize(qsizetype(std::min<qint64>(2 * qint64(used) + 4096, maxBytes + 1)));
        }
        const ssize_t n = ::read(fd.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            // A signal came before any data was read, so the same read is made again.
            if (errno == EINTR)
                continue;
            return refused(reasonFor(errno));
        }
        if (n == 0)
            break;
        used += n;
    }
    if (used > maxBytes)
        return tooLong();
    bytes.truncate(used);
    return { RegularFileRead::Outcome::Read, std::move(bytes), {} };
}

} // namespace kit
