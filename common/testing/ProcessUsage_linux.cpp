#include "ProcessUsage.h"

#include <QFile>
#include <QList>

#include <ctime>
#include <unistd.h>

namespace kit {

ProcessUsage processUsage(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!stat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = stat.readAll().split(')').value(1).split(' ');
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    const double ticks = fields.value(12).toDouble() + fields.value(13).toDouble();
    qint64 rss = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            rss = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    ProcessUsage usage { ticks / double(sysconf(_SC_CLK_TCK)), rss };
    // This process's own time to the nanosecond, not in clock ticks.
    timespec own {};
    if (pid == getpid() && clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &own) == 0)
        usage.cpuSeconds = double(own.tv_sec) + double(own.tv_nsec) / 1e9;
    return usage;
}

} // namespace kit
