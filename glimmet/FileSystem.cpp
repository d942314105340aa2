/*
 * Collects small writes to a newly made file and turns their outcome into one result. Bytes pass
 * through buffer_ to the platform's write calls, and the first failure stays in failure_, which
 * blocks later writes until finish() reports it. create() must come first, and without a
 * successful finish() the destructor removes the file.
 */
#include "FileSystem.h"

namespace glimmet {

NewFile::~NewFile()
{
    // After a successful finish() handle_ is -1 and path_ is empty, so nothing is removed.
    closeAndRemove();
}

kit::Result<void> NewFile::create(const QString &path)
{
    bool alreadyExists = false;
    const QString reason = createExclusive(path, alreadyExists);
    if (!reason.isEmpty())
        return kit::Error {
            alreadyExists ? kit::ErrorCode::AlreadyExists : kit::ErrorCode::CannotWrite, reason
        };
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return {};
}

qint64 NewFile::writeData(const char *data, qint64 size)
{
    if (!failure_.isEmpty() || handle_ == -1)
        return -1;
    buffer_.append(data, size);
    // The buffer may pass 65536 for a moment: 65000 bytes held plus 1000 new ones go out as 66000.
    if (buffer_.size() >= BufferSize) {
        failure_ = writeAll(buffer_.constData(), buffer_.size());
        buffer_.clear();
        if (!failure_.isEmpty())
            return -1;
    }
    return size;
}

bool NewFile::writeGathered(std::span<const QByteArrayView> parts)
{
    if (!failure_.isEmpty() || handle_ == -1)
        return false;
    if (!buffer_.isEmpty()) {
        failure_ = writeAll(buffer_.constData(), buffer_.size());
        buffer_.clear();
    }
    if (failure_.isEmpty())
        failure_ = writeAllGathered(parts);
    return failure_.isEmpty();
}

kit::Result<void> NewFile::finish(const QString &unfinishedReason)
{
    if (failure_.isEmpty() && !buffer_.isEmpty())
        failure_ = writeAll(buffer_.constData(), buffer_.size());
    buffer_.clear();
    QString reason = !failure_.isEmpty() ? failure_ : unfinishedReason;
    // With a reason already known flushAndClose() is skipped, so path_ stays set for
    // closeAndRemove().
    if (reason.isEmpty())
        reason = flushAndClose();
    QIODevice::close();
    if (!reason.isEmpty()) {
        // The file is ours, made a moment ago: a partial bitmap is no use to anybody.
        closeAndRemove();
        return kit::Error { kit::ErrorCode::CannotWrite, reason };
    }
    return {};
}

} // namespace glimmet
