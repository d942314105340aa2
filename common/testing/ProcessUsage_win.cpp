/*
 * Opens the process by its id and reads its processor times and working set; a figure whose query
 * fails stays zero.
 */
#include "ProcessUsage.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace kit {

ProcessUsage processUsage(qint64 pid)
{
    const HANDLE process
        = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, DWORD(pid));
    if (!process)
        return {};
    ProcessUsage usage;
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // FILETIME counts 100 ns steps.
        auto seconds = [](const FILETIME &t) {
            // The two halves form one 64-bit count, and 1e7 steps of 100 ns make a second:
            // 25,000,000 steps give 2.5.
            return double((quint64(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
        };
        usage.cpuSeconds = seconds(kernel) + seconds(user);
    }
    PROCESS_MEMORY_COUNTERS memory {};
    // The working set is given in bytes, and the division drops a started KiB.
    if (GetProcessMemoryInfo(process, &memory, sizeof memory))
        usage.residentKiB = qint64(memory.WorkingSetSize / 1024);
    CloseHandle(process);
    return usage;
}

} // namespace kit
