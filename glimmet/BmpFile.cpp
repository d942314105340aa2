#include "BmpFile.h"

#include "Bmp8.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace glimmet {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

const QString cannotEncode = QStringLiteral("the picture cannot be written as a bitmap");

// A write-only device on a file descriptor that keeps the system's reason
// for the first failed write. Qt's writer and QFile say "Unknown error"
// after a short write; a full disk must be named as such.
class DescriptorDevice final : public QIODevice {
public:
    explicit DescriptorDevice(int fd)
        : fd_(fd)
    {
    }

    // 0 while every byte reached the file.
    [[nodiscard]] int failure() const { return failure_; }

    // Writes what is still buffered.
    bool flushBuffer()
    {
        if (failure_ == 0)
            failure_ = writeAll(buffer_.constData(), buffer_.size());
        buffer_.clear();
        return failure_ == 0;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (failure_ != 0)
            return -1;
        buffer_.append(data, size);
        if (buffer_.size() >= BufferSize && !flushBuffer())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype BufferSize = 1 << 16;

    // Carries on after short writes; the errno of the write that failed.
    int writeAll(const char *data, qsizetype left) const
    {
        while (left > 0) {
            const ssize_t written = ::write(fd_, data, size_t(left));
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

    int fd_;
    int failure_ = 0;
    QByteArray buffer_;
};

// Indexed pictures (1-bit ones too) are written with 8 bits per pixel and
// their colour table, as the kit's 8-bit readers expect; Qt's writer would
// give a picture of up to 16 colours 4 bits.
bool isIndexed(const QImage &picture)
{
    switch (picture.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return picture.colorCount() > 0;
    default: return false;
    }
}

int bitsPerPixelWritten(const QImage &picture)
{
    return isIndexed(picture) ? 8 : 24;
}

bool writeBmp(QIODevice &device, const QImage &picture)
{
    if (picture.isNull() || !bmpFileCanHold(picture.size(), bitsPerPixelWritten(picture)))
        return false;
    if (isIndexed(picture))
        return bool(kit::writeBmp8(device, picture));
    // 32-bit pictures are written as 24-bit (alpha has no place in the
    // file), everything else becomes 32-bit first.
    const bool direct
        = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage image = direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    QImageWriter writer(&device, "bmp");
    return writer.write(image);
}

} // namespace

bool bmpFileCanHold(QSize size, int bitsPerPixel)
{
    if (size.isEmpty())
        return false;
    const qint64 rowBytes = (qint64(size.width()) * bitsPerPixel + 31) / 32 * 4;
    const qint64 headersAndTable = 14 + 40 + (bitsPerPixel <= 8 ? 4 << bitsPerPixel : 0);
    return headersAndTable + rowBytes * size.height() <= std::numeric_limits<qint32>::max();
}

QByteArray encodeBmp(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeBmp(buffer, picture))
        return {};
    return bytes;
}

kit::Result<void> writeNewBmpFile(const QString &path, const QImage &picture)
{
    if (picture.isNull())
        return kit::Error { kit::ErrorCode::CannotWrite, cannotEncode };
    if (!bmpFileCanHold(picture.size(), bitsPerPixelWritten(picture)))
        return kit::Error { kit::ErrorCode::CannotWrite,
            QStringLiteral("the picture (%1 × %2 pixels) is too large for a bitmap file")
                .arg(picture.width())
                .arg(picture.height()) };

    const QByteArray name = QFile::encodeName(path);
    const int fd
        = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        if (error == EEXIST)
            return kit::Error { kit::ErrorCode::AlreadyExists, systemReason(error) };
        return kit::Error { kit::ErrorCode::CannotWrite, systemReason(error) };
    }
    // Written straight to the file: a picture near the size limit would
    // otherwise be held twice in memory.
    DescriptorDevice device(fd);
    device.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    const bool encoded = writeBmp(device, picture);
    device.flushBuffer();
    int error = device.failure();
    QString reason = error != 0 ? systemReason(error) : encoded ? QString() : cannotEncode;
    if (reason.isEmpty() && ::fsync(fd) != 0)
        reason = systemReason(errno);
    if (::close(fd) != 0 && reason.isEmpty() && errno != EINTR)
        reason = systemReason(errno);
    if (!reason.isEmpty()) {
        // The file is ours, made a moment ago: a partial bitmap is no use to anybody.
        ::unlink(name.constData());
        return kit::Error { kit::ErrorCode::CannotWrite, reason };
    }
    return {};
}

} // namespace glimmet
