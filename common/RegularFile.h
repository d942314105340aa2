#pragma once

#include <QByteArray>
#include <QString>

namespace kit {

struct RegularFileRead {
    enum class Outcome {
        Read, // bytes holds the whole file
        Missing, // nothing at the path (or a link to nothing)
        Refused, // it cannot be read, or is no regular file, or too long
    };
    Outcome outcome = Outcome::Refused;
    QByteArray bytes;
    QString reason; // why, when not Read
};

// Reads a whole file that a program opens by a fixed name. Opening never
// waits (a FIFO planted there is refused at once), and only a regular file of
// at most maxBytes is read: a FIFO, a device such as /dev/zero, a folder or a
// longer file is refused with the reason.
[[nodiscard]] RegularFileRead readRegularFile(const QString &path, qint64 maxBytes);

} // namespace kit
