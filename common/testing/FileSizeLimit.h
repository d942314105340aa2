#pragma once

#include <sys/resource.h>

namespace kit {

// While alive, this process cannot write a file past the given size: a write
// beyond it fails with EFBIG, as on a full disk. Lets tests make a save fail
// even when they run as root, where folder permissions do not stop writes.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

} // namespace kit
