// Feeds arbitrary bytes to the 8-bit bitmap reader and writes back what it
// decoded.
#include "Bmp8.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)kit::bmpColorTable(bytes);
    // A smaller bound than the program's keeps each run quick; fuzz_bmp8_file
    // runs the file reader with the program's own bound.
    auto decoded = kit::decodeBmp8(bytes, std::int64_t(1) << 18);
    if (decoded) {
        const QByteArray encoded = kit::encodeBmp8(decoded->image);
        const auto again = kit::decodeBmp8(encoded, std::int64_t(1) << 18);
        if (!again || again->image != decoded->image)
            __builtin_trap();
    }
    return 0;
}
