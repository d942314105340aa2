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
    if (!system_.clipboardHasImage()) {
        emptyClipboard(QImage());
        return;
    }
    emptyingStart_ = true;
    startChanges_ = system_.clipboardChanges();
    finishStart();
}

void PictureCapture::finishStart()
{
    const ClipboardPicture offered = system_.clipboardImage();
    if (offered.state == ClipboardPicture::State::Pending)
        return;
    emptyingStart_ = false;
    emptyClipboard(offered.image);
}

PictureCapture::Outcome PictureCapture::step()
{
    using Kind = Outcome::Kind;
    if (!system_.clipboardHasImage()) {
        holdingRefill_ = false;
        holdingRefused_ = false;
        return {};
    }
    const quint64 changes = system_.clipboardChanges();
    if (emptyingStart_) {
        if (changes == startChanges_) {
            finishStart();
            return {};
        }
        emptyingStart_ = false; // replaced before it arrived: this is new
    }
    if (holdingRefill_ && changes == refillChanges_)
        return {};
    holdingRefill_ = false;
    if (holdingRefused_ && changes == refusedChanges_)
        return {};
    holdingRefused_ = false;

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
            ClipboardPicture offered = system_.clipboardImage();
            if (offered.state == ClipboardPicture::State::Pending)
                return {}; // asked again on the next tick or when it arrives
            if (offered.state == ClipboardPicture::State::Refused || offered.image.isNull()) {
                holdingRefused_ = true;
                refusedChanges_ = changes;
                return { Kind::NotTaken, {}, {}, offered.reason };
            }
            picture = std::move(offered.image);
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
