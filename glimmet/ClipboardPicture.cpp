/*
 * Turns encoded bytes into a picture or a refusal with its reason. decodePicture raises the
 * allocation limit first, tries the quick PNG reader, and leaves whatever that declines to
 * QImageReader, with a size check before and after decoding.
 */
#include "ClipboardPicture.h"

#include "BmpFile.h"
#include "QuickPng.h"

#include <QBuffer>
#include <QImageReader>

#include <limits>
#include <mutex>

namespace glimmet {

namespace {

// 24-bit rows: about 715 million pixels fit in a bitmap file. Read as
// 32-bit pixels they take 4 bytes each; the limit is given in MiB.
constexpr qint64 MostBitmapPixels = (qint64(std::numeric_limits<qint32>::max()) - 54) / 3;
// Rounded up to whole MiB: 715,827,864 pixels take 2,863,311,456 bytes, which gives 2731. The byte
// count exceeds a 32-bit int, so the sum must stay in qint64.
constexpr int AllocationLimitMiB = int((MostBitmapPixels * 4 + (1 << 20) - 1) >> 20);

QString tooLarge(QSize size)
{
    return QStringLiteral("too large (%1 × %2)").arg(size.width()).arg(size.height());
}

} // namespace

void allowBitmapSizedPictures()
{
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(AllocationLimitMiB); });
}

const QSet<QByteArray> &readableImageTypes()
{
    static const QSet<QByteArray> types = [] {
        QSet<QByteArray> found;
        for (const QByteArray &type : QImageReader::supportedMimeTypes())
            found.insert(type);
        // Format names are added beside the registered types; the set drops duplicates.
        for (const QByteArray &format : QImageReader::supportedImageFormats())
            found.insert("image/" + format.toLower());
        return found;
    }();
    return types;
}

ClipboardPicture decodePicture(const QByteArray &bytes)
{
    using State = ClipboardPicture::State;
    allowBitmapSizedPictures();
    if (std::optional<QImage> quick = readCommonPng(bytes))
        return { State::Ready, std::move(*quick), {}, {} };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return ClipboardPicture::refused(QStringLiteral("not a picture"));
    const QSize announced = reader.size();
    // An invalid size means the header did not tell it, so decoding goes on and the check after
    // read() decides.
    if (announced.isValid() && !bmpFileCanHold(announced))
        return ClipboardPicture::refused(tooLarge(announced));
    QImage image = reader.read();
    if (image.isNull())
        return ClipboardPicture::refused(QStringLiteral("picture could not be read"));
    // Checks the decoded size, which may be the first one known.
    if (!bmpFileCanHold(image.size()))
        return ClipboardPicture::refused(tooLarge(image.size()));
    return { State::Ready, std::move(image), {}, {} };
}

} // namespace glimmet
