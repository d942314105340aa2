#pragma once

#include "Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace kit {

// What a write does when the name it is given is a symbolic link.
enum class LinkPolicy {
    // The link's target is replaced and the link kept (a dangling link gets its
    // target created): for files the user chose or linked elsewhere on purpose.
    Follow,
    // The link itself is replaced by the new file and its target left alone:
    // for files written under a fixed name, where a link may have been planted.
    Replace,
};

// A file written beside its final place and put there by a rename, so that the
// path shows either the old file or the whole new one. Nothing changes at the
// path until commit() succeeds; a failed or abandoned write removes what it
// wrote. An existing file's permissions are kept. Every failure leaves the
// system's reason in errorString() ("No space left on device"), also when a
// write was short: the rest is written until the system refuses it.
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(QString path, LinkPolicy links = LinkPolicy::Follow);
    ~AtomicFile() override;
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Write-only; creates the file beside the final one.
    bool open(OpenMode mode) override;
    // Puts the file in place; false, with the reason, when that or any earlier
    // write failed.
    [[nodiscard]] bool commit();
    void cancelWriting();
    // Closing without a commit abandons the write.
    void close() override;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(int error);
    void discard();

    QString path_;
    LinkPolicy links_;
    QByteArray target_; // the name that is replaced, links resolved as the policy says
    QByteArray temporary_; // the file being written
    qintptr handle_ = -1; // a file descriptor, or a Windows handle
    bool failed_ = false;
};

// Writes bytes to a file, replacing it whole and atomically (written beside
// it, then renamed): on failure an older file at that path is left as it was.
// A failure is CannotWrite with the system's reason.
[[nodiscard]] Result<void> writeFileAtomically(
    const QString &path, const QByteArray &bytes, LinkPolicy links = LinkPolicy::Follow);

} // namespace kit
