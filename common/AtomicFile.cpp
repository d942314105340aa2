/*
 * Bytes go to a randomly named file beside the target and reach the target's name only through the
 * rename in commit(). open() settles the target, creates the temporary file and keeps its handle,
 * which writeData() then fills. handle_ and temporary_ record what still has to be cleaned up, and
 * failed_ makes a write error stick so that a later commit() refuses. cancelWriting(), close() and
 * the destructor all end in discard().
 */
#include "AtomicFile.h"

#include "AtomicFileSystem.h"

#include <QRandomGenerator>

#include <utility>

// The steps of the atomic write, the same on every system; the system's own
// calls are in AtomicFileSystem_posix.cpp and AtomicFileSystem_win.cpp.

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

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) {
        setErrorString(QStringLiteral("the file can only be opened once, for writing"));
        return false;
    }
    failed_ = false;
    target_ = atomic::encodedName(path_);
    if (const int error = atomic::resolveTarget(target_, links_)) {
        setErrorString(atomic::reason(error));
        return false;
    }
    const atomic::Inherited from = atomic::inherited(target_, links_);

    // A new name each try; the exclusive create never opens anything planted
    // there.
    int error = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name stays in the target's folder, so the rename never crosses file systems. The
        // random part is 24 bits as six hex digits: 0x2af becomes ".0002af".
        temporary_ = target_ + '.'
            + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16)
                  .rightJustified(6, '0');
        const atomic::Creation made = atomic::createExclusive(temporary_, from, handle_, error);
        // Unbuffered hands each write straight to writeData(), so an error shows in that write and
        // not later.
        if (made == atomic::Creation::Created)
            return QIODevice::open(mode | Unbuffered);
        if (made == atomic::Creation::Failed)
            break;
    }
    // The name was never created by this object, so it is forgotten before discard() could delete
    // someone else's file.
    temporary_.clear();
    setErrorString(atomic::reason(error));
    return false;
}

qint64 AtomicFile::readData(char *, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char *data, qint64 size)
{
    if (failed_ || handle_ == atomic::noHandle)
        return -1;
    // A short write is not a failure of its own: writing on makes the system
    // say why the rest does not fit.
    qint64 done = 0;
    // If 6 of 10 bytes are taken, the next call gets data + 6 and the remaining 4. A size of 0
    // returns 0 without a system call.
    while (done < size) {
        qint64 written = 0;
        if (const int error = atomic::writeSome(handle_, data + done, size - done, written)) {
            fail(error);
            return -1;
        }
        done += written;
    }
    return done;
}

bool AtomicFile::commit()
{
    if (!isOpen() || handle_ == atomic::noHandle) {
        if (!failed_)
            setErrorString(QStringLiteral("the file is not open"));
        return false;
    }
    int error = 0;
    // The order matters: the data is flushed before the rename gives it the final name. After an
    // earlier failure none of this runs and error stays 0, which keeps the first reason.
    if (!failed_ && !(error = atomic::flushAndClose(handle_))
        && !(error = atomic::replace(temporary_, target_))) {
        temporary_.clear();
        QIODevice::close();
        return true;
    }
    if (error)
        fail(error);
    discard();
    return false;
}

void AtomicFile::cancelWriting()
{
    discard();
}

void AtomicFile::close()
{
    discard();
}

void AtomicFile::fail(int error)
{
    failed_ = true;
    setErrorString(atomic::reason(error));
}

void AtomicFile::discard()
{
    // Either one is enough: after a failed rename the handle is already closed but the temporary
    // file is still there.
    if (handle_ != atomic::noHandle || !temporary_.isEmpty())
        atomic::removeTemporary(handle_, temporary_);
    if (isOpen()) {
        // The reason of a failure outlives the closing.
        const QString reason = errorString();
        QIODevice::close();
        setErrorString(reason);
    }
}

Result<void> writeFileAtomically(const QString &path, const QByteArray &bytes, LinkPolicy links)
{
    AtomicFile file(path, links);
    if (!file.open(QIODevice::WriteOnly))
        return Error { ErrorCode::CannotWrite, file.errorString() };
    // Empty bytes pass this check, and commit() then puts an empty file in place.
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
