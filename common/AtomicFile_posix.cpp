#include "AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

QString reasonFor(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {};
    return path.first(slash + 1);
}

// The name a write through links ends at: each link is replaced by its target
// (relative to the link's folder) until the name is no link, or missing.
bool resolveLinks(QByteArray &path, int &error)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info { };
        if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0) {
            error = errno;
            return false;
        }
        target.truncate(length);
        path = target.startsWith('/') ? target : folderOf(path) + target;
    }
    error = ELOOP;
    return false;
}

} // namespace

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("the file can only be opened once, for writing"));
        return false;
    }
    failed_ = false;
    target_ = QFile::encodeName(path_);
    int error = 0;
    if (links_ == LinkPolicy::Follow && !resolveLinks(target_, error)) {
        setErrorString(reasonFor(error));
        return false;
    }
    // Under Replace a link at the name is the thing replaced, so its target's
    // permissions do not count.
    struct stat old { };
    const bool exists = (links_ == LinkPolicy::Follow ? ::stat(target_.constData(), &old)
                                                      : ::lstat(target_.constData(), &old))
            == 0
        && S_ISREG(old.st_mode);

    // A new name each try; O_EXCL never opens anything planted there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = target_ + '.'
            + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16)
                  .rightJustified(6, '0');
        handle_ = ::open(
            temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle_ >= 0 || errno != EEXIST)
            break;
    }
    if (handle_ < 0) {
        setErrorString(reasonFor(errno));
        return false;
    }
    if (exists)
        (void)::fchmod(int(handle_), old.st_mode & 07777);
    return QIODevice::open(mode | Unbuffered);
}

qint64 AtomicFile::writeData(const char *data, qint64 size)
{
    if (failed_ || handle_ < 0)
        return -1;
    qint64 done = 0;
    // A short write is not a failure of its own: writing on makes the system
    // say why the rest does not fit.
    while (done < size) {
        const ssize_t n = ::write(int(handle_), data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return -1;
        }
        if (n == 0) {
            fail(EIO);
            return -1;
        }
        done += n;
    }
    return done;
}

bool AtomicFile::commit()
{
    if (!isOpen() || handle_ < 0) {
        if (!failed_)
            setErrorString(QStringLiteral("the file is not open"));
        return false;
    }
    if (failed_) {
        discard();
        return false;
    }
    if (::fdatasync(int(handle_)) != 0) {
        fail(errno);
        discard();
        return false;
    }
    const int fd = int(std::exchange(handle_, -1));
    if (::close(fd) != 0 && errno != EINTR) {
        fail(errno);
        discard();
        return false;
    }
    if (::rename(temporary_.constData(), target_.constData()) != 0) {
        fail(errno);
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
    setErrorString(reasonFor(error));
}

void AtomicFile::discard()
{
    if (handle_ >= 0)
        ::close(int(std::exchange(handle_, -1)));
    if (!temporary_.isEmpty()) {
        ::unlink(temporary_.constData());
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
