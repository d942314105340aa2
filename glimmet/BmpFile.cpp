#include "BmpFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace glimmet {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes all bytes to fd, carrying on after short writes.
int writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= written;
    }
    return 0;
}

} // namespace

QByteArray encodeBmp(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Qt's writer keeps 1-bit and 8-bit pictures with their colour tables and
    // writes everything else as 24-bit; alpha has no place in the file.
    QImage image = picture;
    const QImage::Format format = image.format();
    const bool ownTable = format == QImage::Format_Indexed8 || format == QImage::Format_Mono
        || format == QImage::Format_MonoLSB;
    if (!ownTable || image.colorCount() == 0)
        image = image.convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        return {};
    return bytes;
}

kit::Result<void> writeNewBmpFile(const QString &path, const QImage &picture)
{
    const QByteArray bytes = encodeBmp(picture);
    if (bytes.isEmpty())
        return kit::Error { kit::ErrorCode::CannotWrite,
            QStringLiteral("the picture cannot be written as a bitmap") };

    const QByteArray name = QFile::encodeName(path);
    const int fd
        = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return kit::Error { kit::ErrorCode::AlreadyExists, systemReason(error) };
        return kit::Error { kit::ErrorCode::CannotWrite, systemReason(error) };
    }
    int error = writeAll(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error != 0) {
        // The file is ours, made a moment ago: a partial bitmap is no use to anybody.
        ::unlink(name.constData());
        return kit::Error { kit::ErrorCode::CannotWrite, systemReason(error) };
    }
    return {};
}

} // namespace glimmet
