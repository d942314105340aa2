/*
 * Carries out the steps of an atomic write with POSIX calls, on names already in the file system's
 * encoding. The handle is a file descriptor, set to noHandle as it is closed so that no later
 * cleanup closes it again. Failures come back as errno values, which reason() turns into text.
 */
#include "AtomicFileSystem.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit::atomic {

namespace {

// Keeps the slash so that a relative link can be appended: "/a/b" gives "/a/", and a bare "b"
// gives an empty folder.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {};
    return path.first(slash + 1);
}

} // namespace

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray encodedName(const QString &path)
{
    return QFile::encodeName(path);
}

// Under Follow each link is replaced by its target (relative to the link's
// folder) until the name is no link, or missing.
int resolveTarget(QByteArray &target, LinkPolicy links)
{
    if (links == LinkPolicy::Replace)
        return 0;
    // The limit ends a circle of links, such as a to b to a, with ELOOP.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info { };
        if (::lstat(target.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(target.constData(), link.data(), size_t(link.size()));
        if (length < 0)
            return errno;
        // readlink() adds no terminator and returns the length, so the unused rest of the buffer
        // is cut off.
        link.truncate(length);
        target = link.startsWith('/') ? link : folderOf(target) + link;
    }
    return ELOOP;
}

// Under Replace a link at the name is the thing replaced, so its target's
// permissions do not count.
Inherited inherited(const QByteArray &target, LinkPolicy links)
{
    struct stat old { };
    const int status = links == LinkPolicy::Follow ? ::stat(target.constData(), &old)
                                                   : ::lstat(target.constData(), &old);
    if (status != 0 || !S_ISREG(old.st_mode))
        return {};
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits:
    // 0100640 becomes 0640.
    return { true, unsigned(old.st_mode & 07777) };
}

Creation createExclusive(const QByteArray &name, const Inherited &from, qintptr &handle, int &error)
{
    const int fd
        = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
        return error == EEXIST ? Creation::NameTaken : Creation::Failed;
    }
    // The umask narrows the 0666 given to open() but does not affect fchmod(), so the old mode is
    // set exactly. If that fails, the write goes on with the mode from the create.
    if (from.exists)
        (void)::fchmod(fd, mode_t(from.mode));
    handle = fd;
    return Creation::Created;
}

int writeSome(qintptr handle, const char *data, qint64 size, qint64 &written)
{
    for (;;) {
        const ssize_t n = ::write(int(handle), data, size_t(size));
        if (n > 0) {
            written = n;
            return 0;
        }
        // Reporting no progress as an error keeps the caller's loop from running forever; size
        // must therefore be above zero.
        if (n == 0)
            return EIO;
        if (errno != EINTR)
            return errno;
    }
}

int flushAndClose(qintptr &handle)
{
    if (::fdatasync(int(handle)) != 0)
        return errno;
    // The handle is cleared before the result is known, since a descriptor must not be closed
    // twice: its number may already belong to another file. EINTR is accepted because the data was
    // flushed above.
    if (::close(int(std::exchange(handle, noHandle))) != 0 && errno != EINTR)
        return errno;
    return 0;
}

int replace(const QByteArray &temporary, const QByteArray &target)
{
    return ::rename(temporary.constData(), target.constData()) == 0 ? 0 : errno;
}

void removeTemporary(qintptr &handle, QByteArray &temporary)
{
    if (handle != noHandle)
        ::close(int(std::exchange(handle, noHandle)));
    // Also reached with the handle already closed, as after a failed rename.
    if (!temporary.isEmpty()) {
        ::unlink(temporary.constData());
        temporary.clear();
    }
}

} // namespace kit::atomic
