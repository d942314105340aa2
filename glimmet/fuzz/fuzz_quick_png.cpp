// Feeds arbitrary bytes to the quick PNG reader and writes what it read as a
// bitmap.
#include "BmpFile.h"
#include "QuickPng.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // A smaller bound than the program's keeps each run quick.
    const std::optional<QImage> picture = glimmet::readCommonPng(bytes, qint64(1) << 18);
    if (picture) {
        const QByteArray bitmap = glimmet::encodeBmp(*picture);
        const qsizetype rowBytes = (qsizetype(picture->width()) * 3 + 3) / 4 * 4;
        if (bitmap.size() != 54 + rowBytes * picture->height())
            __builtin_trap();
    }
    return 0;
}
