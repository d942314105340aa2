#include "PictureCapture.h"

#include "BmpFile.h"
#include "FileNames.h"

#include <utility>

namespace glimmet {

namespace {

bool samePicture(const QImage &a, const QImage &b)
{
    if (a.isNull() || b.isNull() || a.size() != b.size())
        return false;
    if (a.format() == b.format() && a == b)
        return true;
    return a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

PictureCapture::PictureCapture(CaptureSystem &system, QString folder)
    : system_(system), folder_(std::move(folder))
{ }

QString PictureCapture::pathOf(const QString &fileName) const
{
    return folder_.isEmpty() ? fileName : folder_ + QLatin1Char('/') + fileName;
}

bool PictureCapture::isRefill(const QImage &picture) const
{
    return !emptiedPicture_.isNull() && system_.nowMs() - emptiedAtMs_ <= RefillWindowMs
        && samePicture(picture, emptiedPicture_);
}

void PictureCapture::emptyClipboard(const QImage &picture)
{
    system_.clearClipboard();
    emptiedPicture_ = picture;
    emptiedAtMs_ = system_.nowMs();
    holdingRefill_ = false;
}

void PictureCapture::start()
{
    emptyClipboard(system_.clipboardHasImage() ? system_.clipboardImage() : QImage());
}

PictureCapture::Outcome PictureCapture::step()
{
    using Kind = Outcome::Kind;
    if (!system_.clipboardHasImage()) {
        holdingRefill_ = false;
        return {};
    }
    const quint64 changes = system_.clipboardChanges();
    if (holdingRefill_ && changes == refillChanges_)
        return {};
    holdingRefill_ = false;

    const bool wholeSeries = NextFileNumber == FirstFileNumber;
    int start = NextFileNumber;
    QImage picture;
    for (;;) {
        const NameSearch found = findFreeName(
            start, [this](const QString &name) { return system_.nameTaken(pathOf(name)); });
        if (found.number < 0) {
            NextFileNumber = FirstFileNumber;
            return {wholeSeries ? Kind::AllNamesTaken : Kind::NoFreeName, {}, {}, {}};
        }
        // The picture is taken only once a name is free: a full series costs
        // no picture transfer on each tick.
        if (picture.isNull()) {
            picture = system_.clipboardImage();
            if (picture.isNull())
                return {}; // gone again, or unreadable: left where it is
            if (isRefill(picture)) {
                holdingRefill_ = true;
                refillChanges_ = changes;
                return {};
            }
        }
        const QString name = fileNameFor(found.number);
        const kit::Result<void> written = writeNewBmpFile(pathOf(name), picture);
        if (written) {
            NextFileNumber = qint16(found.nextNumber);
            emptyClipboard(picture);
            return {Kind::Saved, name, picture, {}};
        }
        if (written.error().code != kit::ErrorCode::AlreadyExists)
            return {Kind::Failed, name, {}, written.error().reason};
        // Made by someone else since the existence test: taken after all.
        start = found.number + 1;
        if (start > LastFileNumber) {
            NextFileNumber = FirstFileNumber;
            return {wholeSeries ? Kind::AllNamesTaken : Kind::NoFreeName, {}, {}, {}};
        }
    }
}

} // namespace glimmet
