#include "FileSystem.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace glimmet {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString NewFile::createExclusive(const QString &path, bool &alreadyExists)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        alreadyExists = error == EEXIST;
        return systemReason(error);
    }
    handle_ = fd;
    path_ = path;
    return {};
}

// Carries on after short writes: writing on makes the system say why the
// rest does not fit.
QString NewFile::writeAll(const char *data, qsizetype left)
{
    while (left > 0) {
        const ssize_t written = ::write(int(handle_), data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return systemReason(errno);
        }
        data += written;
        left -= written;
    }
    return {};
}

// At most IOV_MAX parts and about GatherBytes a call; a short write carries
// on inside the part it cut. A single call of several MiB into a new file
// takes the system three times as long as the same bytes in calls of 1 MiB.
QString NewFile::writeAllGathered(std::span<const QByteArrayView> parts)
{
    constexpr size_t GatherBytes = size_t(1) << 20;
    std::vector<iovec> vectors;
    vectors.reserve(std::min<size_t>(parts.size(), IOV_MAX));
    size_t next = 0; // the part, and how much of it is written
    size_t nextDone = 0;
    while (next < parts.size()) {
        vectors.clear();
        size_t bytes = 0;
        while (next < parts.size() && vectors.size() < IOV_MAX && bytes < GatherBytes) {
            const size_t left = size_t(parts[next].size()) - nextDone;
            const size_t taken = std::min(left, GatherBytes - bytes);
            if (taken > 0)
                vectors.push_back({ const_cast<char *>(parts[next].data()) + nextDone, taken });
            bytes += taken;
            nextDone += taken;
            if (nextDone == size_t(parts[next].size())) {
                ++next;
                nextDone = 0;
            }
        }
        iovec *at = vectors.data();
        int left = int(vectors.size());
        while (left > 0) {
            const ssize_t written = ::writev(int(handle_), at, left);
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return systemReason(errno);
            }
            auto done = size_t(written);
            while (left > 0 && done >= at->iov_len) {
                done -= at->iov_len;
                ++at;
                --left;
            }
            if (left > 0) {
                at->iov_base = static_cast<char *>(at->iov_base) + done;
                at->iov_len -= done;
            }
        }
    }
    return {};
}

QString NewFile::flushAndClose()
{
    QString reason;
    if (::fsync(int(handle_)) != 0)
        reason = systemReason(errno);
    const int fd = int(handle_);
    handle_ = -1;
    if (::close(fd) != 0 && reason.isEmpty() && errno != EINTR)
        reason = systemReason(errno);
    if (reason.isEmpty())
        path_.clear(); // finished: the file stays
    return reason;
}

void NewFile::closeAndRemove()
{
    if (handle_ != -1)
        ::close(int(handle_));
    handle_ = -1;
    if (!path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    path_.clear();
}

bool pathTaken(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    // Free, or unknown (the folder cannot be searched): the exclusive create
    // decides, and it never replaces anything.
    return false;
}

} // namespace glimmet
