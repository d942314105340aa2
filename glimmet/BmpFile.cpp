#include "BmpFile.h"

#include "Bmp8.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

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

    // Writes a 24-bit picture's rows from the last to the first, each padded
    // with zeros to four bytes, straight from the picture, after what is
    // buffered.
    bool writeRowsBottomUp(const QImage &image)
    {
        if (!flushBuffer())
            return false;
        static const char zeros[3] = {};
        const auto used = size_t(image.width()) * 3;
        const size_t padding = (4 - used % 4) % 4;
        std::vector<iovec> parts;
        for (int y = image.height() - 1; y >= 0;) {
            parts.clear();
            for (; y >= 0 && parts.size() + 2 <= PartsPerWrite; --y) {
                parts.push_back({ const_cast<uchar *>(image.constScanLine(y)), used });
                if (padding > 0)
                    parts.push_back({ const_cast<char *>(zeros), padding });
            }
            failure_ = writeAllParts(parts.data(), parts.size());
            if (failure_ != 0)
                return false;
        }
        return true;
    }

    // Writes what is still buffered.
    bool flushBuffer()
    {
        if (failure_ == 0)
            failure_ = writeAll(buffer_.constData(), buffer_.size());
        buffer_.resize(0); // keeps its room for the next part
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
    // Large enough that a big picture takes few writes.
    static constexpr qsizetype BufferSize = 1 << 20;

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

    // Carries on after short writes; the errno of the write that failed.
    int writeAllParts(iovec *parts, std::size_t count) const
    {
        while (count > 0) {
            const ssize_t written = ::writev(fd_, parts, int(count));
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            auto left = size_t(written);
            while (count > 0 && left >= parts->iov_len) {
                left -= parts->iov_len;
                ++parts;
                --count;
            }
            if (count > 0) {
                parts->iov_base = static_cast<char *>(parts->iov_base) + left;
                parts->iov_len -= left;
            }
        }
        return 0;
    }

    static constexpr std::size_t PartsPerWrite = 1024; // the least IOV_MAX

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

// A 24-bit bitmap: the two headers, then the rows bottom-up in blue, green,
// red order, each padded to four bytes.
bool writeBmp24(QIODevice &device, const QImage &picture)
{
    const bool direct = picture.format() == QImage::Format_BGR888
        || picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    // Alpha has no place in the file: the colour is kept.
    const QImage image = direct ? picture : picture.convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return false;
    const qint64 width = image.width();
    const qint64 height = image.height();
    const qint64 rowBytes = (width * 3 + 3) / 4 * 4;
    const qint64 pixelBytes = rowBytes * height;
    char head[kit::BmpColorTableOffset] = {};
    head[0] = 'B';
    head[1] = 'M';
    qToLittleEndian(quint32(kit::BmpColorTableOffset + pixelBytes), head + 2);
    qToLittleEndian(quint32(kit::BmpColorTableOffset), head + 10);
    char *info = head + kit::BmpFileHeaderSize;
    qToLittleEndian(quint32(kit::BmpInfoHeaderSize), info);
    qToLittleEndian(qint32(width), info + 4);
    qToLittleEndian(qint32(height), info + 8); // positive: rows bottom-up
    qToLittleEndian(quint16(1), info + 12);
    qToLittleEndian(quint16(24), info + 14);
    qToLittleEndian(quint32(pixelBytes), info + 20);
    qToLittleEndian(qint32(image.dotsPerMeterX()), info + 24);
    qToLittleEndian(qint32(image.dotsPerMeterY()), info + 28);
    if (device.write(head, sizeof head) != qint64(sizeof head))
        return false;

    const bool bgr = image.format() == QImage::Format_BGR888;
    // Laid out as the file's rows already: to a file straight from the picture.
    if (auto *file = dynamic_cast<DescriptorDevice *>(&device); file && bgr)
        return file->writeRowsBottomUp(image);
    QByteArray row(rowBytes, '\0');
    for (qint64 y = height - 1; y >= 0; --y) {
        const uchar *line = image.constScanLine(int(y));
        if (bgr) {
            // The file's rows already; the padding, whatever the picture holds
            // there, goes in as zeros.
            std::memcpy(row.data(), line, size_t(width * 3));
            if (device.write(row.constData(), rowBytes) != rowBytes)
                return false;
            continue;
        }
        const auto *pixels = reinterpret_cast<const QRgb *>(line);
        char *out = row.data();
        for (qint64 x = 0; x < width; ++x) {
            out[3 * x] = char(qBlue(pixels[x]));
            out[3 * x + 1] = char(qGreen(pixels[x]));
            out[3 * x + 2] = char(qRed(pixels[x]));
        }
        if (device.write(row.constData(), rowBytes) != rowBytes)
            return false;
    }
    return true;
}

bool writeBmp(QIODevice &device, const QImage &picture)
{
    if (picture.isNull() || !bmpFileCanHold(picture.size(), bitsPerPixelWritten(picture)))
        return false;
    if (isIndexed(picture))
        return bool(kit::writeBmp8(device, picture));
    return writeBmp24(device, picture);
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
