/*
 * Ends the process with status 3 unless the Watchdog is destroyed within its limit.
 */
#include "HostileFiles.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

Watchdog::Watchdog(std::chrono::seconds limit)
    : thread_([this, limit] {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wake-ups and a destructor that ran before the wait began.
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "watchdog: still running after %lld s\n",
                static_cast<long long>(limit.count()));
            std::_Exit(3);
        }
    })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_one();
    thread_.join();
}

} // namespace kit
