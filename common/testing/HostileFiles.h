#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace kit {

// Pieces for tests that plant odd things where a program opens a file, one
// implementation per platform (HostileFiles_posix.cpp, HostileFiles_win.cpp).

// Why this system has no FIFO to plant in a folder; null where it has.
[[nodiscard]] const char *fifosUnavailable();
[[nodiscard]] bool makeFifo(const QString &path);

// What stands at a name, a link there not followed: its kind, size and the
// system's number for it. Equal identities are the same entry, unchanged in
// kind and size.
struct FileIdentity {
    int kind = 0;
    qint64 size = 0;
    quint64 number = 0;
    bool operator==(const FileIdentity &) const = default;
};
[[nodiscard]] std::optional<FileIdentity> identityOf(const QString &path);

// Ends the process with a message when it is still alive after the given
// time: a read that waits or reads without end fails the run instead of
// hanging it.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace kit
