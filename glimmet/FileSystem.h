#pragma once

#include "Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <span>

namespace glimmet {

// The saver's calls into the file system, with the same guarantees on each
// platform; the system's own calls are in FileSystem_posix.cpp and
// FileSystem_win.cpp.

// A file made new at its path, written as a device. Creating it never opens
// or replaces anything already there, and a link at the name (also a dangling
// one) is never followed. The system's reason for the first failed write is
// kept: Qt's writer and QFile say "Unknown error" after a short write, and a
// full disk must be named as such.
class NewFile final : public QIODevice {
public:
    NewFile() = default;
    ~NewFile() override; // an unfinished file is removed
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    // Creates the file and opens the device for writing: AlreadyExists when
    // anything is at path, CannotWrite with the system's reason otherwise.
    [[nodiscard]] kit::Result<void> create(const QString &path);
    // Writes what is still buffered, has the file flushed to the disk and
    // closes it. Fails with the reason of that or of any earlier write, or
    // with unfinishedReason when it is given (the content is not whole); on
    // failure the file is removed.
    [[nodiscard]] kit::Result<void> finish(const QString &unfinishedReason = {});
    // Writes parts one after another, after what is still buffered, in as
    // few system calls as the system allows: a bitmap's rows go to the file
    // from the picture itself, without being copied. False after a failed
    // write, whose reason finish() gives.
    bool writeGathered(std::span<const QByteArrayView> parts);

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    static constexpr qsizetype BufferSize = 1 << 16;

    // Per platform: the system's reason of a failure, empty on success.
    QString createExclusive(const QString &path, bool &alreadyExists);
    QString writeAll(const char *data, qsizetype size);
    QString writeAllGathered(std::span<const QByteArrayView> parts);
    QString flushAndClose();
    void closeAndRemove();

    qintptr handle_ = -1; // a file descriptor, or a Windows handle
    QString path_; // the file made, until it is finished or removed
    QString failure_;
    QByteArray buffer_;
};

// True when anything at all exists at path: a file of any kind, a folder,
// a link (also a dangling one). Only "no such entry" counts as free; any
// other failure to look counts as free too, so that the write that follows
// reports the real reason instead of a full series.
[[nodiscard]] bool pathTaken(const QString &path);

} // namespace glimmet
