#pragma once

#include <QtGlobal>

namespace kit {

// While alive, this process cannot write a file past the given size: a write
// beyond it fails with EFBIG, as on a full disk. Lets tests make a save fail
// even when they run as root, where folder permissions do not stop writes.
// Windows has no such limit: there the object changes nothing, and a test
// skips its case with unavailableReason().
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // Why this platform cannot limit the file size; null where it can.
    [[nodiscard]] static const char *unavailableReason();

private:
    quint64 savedLimit_ = 0;
    void (*savedHandler_)(int) = nullptr;
};

} // namespace kit
