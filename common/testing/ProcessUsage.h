#pragma once

#include <QtGlobal>

namespace kit {

struct ProcessUsage {
    double cpuSeconds = 0; // user and system time together
    qint64 residentKiB = 0; // memory in use now
};

// What a running process (this one or a child) has used so far; zeros when
// the system does not tell. For the benchmarks' figures.
[[nodiscard]] ProcessUsage processUsage(qint64 pid);

} // namespace kit
