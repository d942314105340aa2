#pragma once

// Pieces the kit's benchmarks share: the floor programs their figures are
// set beside, a process's CPU time and memory, the time from a program's
// start to its window shown, the X requests a program sends, and a pointer
// moved by the server's test device. They run inside the Xvfb of ./kit bench.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QProcess;

namespace kitbench {

// A bare Qt window; a bare Qt window that reads the pointer every 50 ms.
[[nodiscard]] QString floorWindowProgram();
[[nodiscard]] QString floorPollProgram();

// CPU seconds a running process has used so far, all its threads together.
[[nodiscard]] double cpuSeconds(qint64 pid);
// Its resident memory in KiB.
[[nodiscard]] long residentKiB(qint64 pid);

// Starts program in process and returns the milliseconds from the start to
// its first window shown: listed by the window manager (also when it starts
// minimised), or mapped where no window manager runs. None when no window
// came within timeoutMs; the process is left running either way.
std::optional<double> startUntilWindowShown(QProcess &process, const QString &program,
    const QStringList &arguments = {}, int timeoutMs = 10000);

// The X requests per second that program sends with its window shown, the
// pointer still, counted over seconds after settle seconds at a proxy display
// (xtrace). None when the proxy or the program does not start.
std::optional<double> requestsPerSecond(
    const QString &program, const QStringList &arguments, double seconds, double settle = 2.0);

// CPU time used by a running process over seconds of wall time, in per cent
// of one core, while during runs (moving the pointer, for one) or, without
// it, while nothing happens.
[[nodiscard]] double cpuPercentOver(qint64 pid, double seconds);
[[nodiscard]] double cpuPercentWhile(qint64 pid, const std::function<void()> &during);

// Moves the pointer round a circle of radius pixels, 60 steps a second, for
// seconds, through the server's test device as a mouse does (the server
// reports device motion; a warp it would not). Returns when done.
void moveInCircle(double seconds, int radius = 100);
// Puts the pointer at pos (a warp); the server has it there on return.
void putPointer(int x, int y);

[[nodiscard]] double median(std::vector<double> values);

// "1.23 x" for a / floor, or "-" where floor is 0.
[[nodiscard]] QString ratio(double value, double floor);

} // namespace kitbench
