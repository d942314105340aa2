/*
 * Runs the work in a forked child and carries its answer back through a pipe. The parent reads
 * until the child's end closes, then collects its status and returns the text or the signal that
 * ended it.
 */
#include "MemoryHeadroom.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <new>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kit {

QString runWithMemoryHeadroom(
    qint64 headroom, bool limitAddressSpace, const std::function<QByteArray()> &work)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("pipe failed");
    const pid_t child = ::fork();
    if (child == 0) {
        // The test library's crash handler is not for the child: an abort
        // there ends it at once.
        for (int signal = 1; signal < NSIG; ++signal)
            std::signal(signal, SIG_DFL);
        ::close(channel[0]);
        if (limitAddressSpace) {
            QFile statm(QStringLiteral("/proc/self/statm"));
            statm.open(QIODevice::ReadOnly);
            // The first field of statm is the total virtual size in pages: 1000 pages of 4096
            // bytes give 4096000. RLIMIT_AS counts what is already mapped, so the headroom goes on
            // top of that.
            const rlim_t used = statm.readAll().split(' ').value(0).toULongLong()
                * rlim_t(::sysconf(_SC_PAGESIZE));
            const rlimit limit { used + rlim_t(headroom), used + rlim_t(headroom) };
            ::setrlimit(RLIMIT_AS, &limit);
        }
        QByteArray text;
        // An exception must become an answer here, or it would unwind into the caller's code
        // inside the child.
        try {
            text = work();
        } catch (const std::bad_alloc &) {
            text = "reader ran out of memory";
        } catch (...) {
            text = "reader threw";
        }
        const bool sent = ::write(channel[1], text.constData(), size_t(text.size())) == text.size();
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[512];
    // Reading comes before waitpid, since a child with more text than the pipe holds would block
    // in write and never end. End of file arrives only because the parent has closed its own write
    // end above.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        text.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return QStringLiteral("reader ended by signal %1").arg(WTERMSIG(status));
    return QString::fromUtf8(text);
}

} // namespace kit
