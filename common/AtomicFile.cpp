#include "AtomicFile.h"

#include <utility>

// The parts of the atomic write that are the same on every system; the
// system's own calls are in AtomicFile_posix.cpp and AtomicFile_win.cpp.

namespace kit {

AtomicFile::AtomicFile(QString path, LinkPolicy links)
    : path_(std::move(path))
    , links_(links)
{
}

AtomicFile::~AtomicFile()
{
    discard();
}

qint64 AtomicFile::readData(char *, qint64)
{
    return -1;
}

void AtomicFile::cancelWriting()
{
    discard();
}

void AtomicFile::close()
{
    discard();
}

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, LinkPolicy links)
{
    AtomicFile file(path, links);
    if (!file.open(QIODevice::WriteOnly))
        return Error { ErrorCode::CannotWrite, file.errorString() };
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Error { ErrorCode::CannotWrite, reason };
    }
    if (!file.commit())
        return Error { ErrorCode::CannotWrite, file.errorString() };
    return {};
}

} // namespace kit
