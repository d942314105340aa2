// Reads arbitrary bytes as a bitmap file, as trevane does: through the file
// reader with the program's own bound of 2^27 pixels. A file-size field larger
// than the input makes the file that long, the rest a hole, so that pixel
// offsets gigabytes past the headers are reached with a few bytes of input.
// Where the file is small enough to hold in memory, the file reader must give
// what the decoder gives on the same bytes.
#include "Bmp8.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace {

// One file per fuzzing process, removed when it ends.
struct FuzzFile {
    const QString path
        = QDir::temp().filePath(QStringLiteral("fuzz_bmp8_file.%1.bmp").arg(::getpid()));
    ~FuzzFile() { QFile::remove(path); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FuzzFile fuzzFile;
    const QString &path = fuzzFile.path;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qint64 declared = size >= 6 ? qFromLittleEndian<std::uint32_t>(data + 2) : 0;
    const qint64 length = std::max<qint64>(declared, qint64(size));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(bytes) != bytes.size() || !file.resize(length))
            return 0; // no room for the file: nothing to read
    }
    const auto read = kit::readBmp8File(path);
    if (length <= qint64(1) << 20) {
        const auto decoded
            = kit::decodeBmp8(bytes + QByteArray(qsizetype(length) - bytes.size(), '\0'));
        if (read.ok() != decoded.ok())
            __builtin_trap();
        if (read) {
            if (read->image != decoded->image || read->table != decoded->table)
                __builtin_trap();
        } else if (read.error().code != decoded.error().code) {
            __builtin_trap();
        }
    }
    return 0;
}
