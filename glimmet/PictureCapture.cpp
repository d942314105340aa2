#include "PictureCapture.h"

#include "BmpFile.h"
#include "FileNames.h"

#include <QHash>

#include <algorithm>

#include <utility>

namespace glimmet {

PictureCapture::PictureCapture(CaptureSystem &system, QString folder)
    : system_(system)
    , folder_(std::move(folder))
{
}

QString PictureCapture::pathOf(const QString &fileName) const
{
    return folder_.isEmpty() ? fileName : folder_ + QLatin1Char('/') + fileName;
}

PictureCapture::Fingerprint PictureCapture::fingerprintOf(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Compared as 32-bit pixels, so that the same colours match in any
    // format (opaque pixels are alike in RGB32 and ARGB32); other formats are
    // turned a band of rows at a time, so that no second full-size picture
    // is made.
    const bool direct
        = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    constexpr int BandRows = 64;
    size_t hash = 0;
    const auto rowBytes = size_t(picture.width()) * 4;
    for (int top = 0; top < picture.height(); top += BandRows) {
        const int rows = std::min(BandRows, picture.height() - top);
        const QImage band = direct
            ? picture
            : picture.copy(0, top, picture.width(), rows).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < rows; ++y)
            hash = qHashBits(band.constScanLine(direct ? top + y : y), rowBytes, hash);
    }
    return { picture.size(), hash };
}

bool PictureCapture::isRefill(const ClipboardPicture &offered) const
{
    if (!emptied_ || system_.nowMs() - emptiedAtMs_ > RefillWindowMs)
        return false;
    // The program that made the last copy copied again: the user's copy.
    const PictureSource &source = offered.source;
    if (!source.clipboardManager && !source.program.isEmpty() && source.program == emptiedProgram_)
        return false;
    return fingerprintOf(offered.image) == *emptied_;
}

void PictureCapture::emptyClipboard(const ClipboardPicture &emptied)
{
    system_.clearClipboard();
    emptied_ = fingerprintOf(emptied.image);
    emptiedProgram_ = emptied.source.program;
    emptiedAtMs_ = system_.nowMs();
    holdingRefill_ = false;
}

void PictureCapture::start()
{
    if (!system_.clipboardHasImage()) {
        emptyClipboard({});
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
    emptyClipboard(offered);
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
    ClipboardPicture offered;
    for (;;) {
        const NameSearch found = findFreeName(
            start, [this](const QString &name) { return system_.nameTaken(pathOf(name)); });
        if (found.number < 0) {
            NextFileNumber = FirstFileNumber;
            return { wholeSeries ? Kind::AllNamesTaken : Kind::NoFreeName, {}, {}, {} };
        }
        // The picture is taken only once a name is free: a full series costs
        // no picture transfer on each tick.
        if (offered.image.isNull()) {
            offered = system_.clipboardImage();
            if (offered.state == ClipboardPicture::State::Pending)
                return {}; // asked again on the next tick or when it arrives
            if (offered.state == ClipboardPicture::State::Refused || offered.image.isNull()) {
                holdingRefused_ = true;
                refusedChanges_ = changes;
                return { Kind::NotTaken, {}, {}, offered.reason };
            }
            if (isRefill(offered)) {
                holdingRefill_ = true;
                refillChanges_ = changes;
                return {};
            }
        }
        const QString name = fileNameFor(found.number);
        const kit::Result<void> written = writeNewBmpFile(pathOf(name), offered.image);
        if (written) {
            NextFileNumber = qint16(found.nextNumber);
            emptyClipboard(offered);
            return { Kind::Saved, name, std::move(offered.image), {} };
        }
        if (written.error().code != kit::ErrorCode::AlreadyExists)
            return { Kind::Failed, name, std::move(offered.image), written.error().reason };
        // Made by someone else since the existence test: taken after all.
        start = found.number + 1;
        if (start > LastFileNumber) {
            NextFileNumber = FirstFileNumber;
            return { wholeSeries ? Kind::AllNamesTaken : Kind::NoFreeName, {}, {}, {} };
        }
    }
}

} // namespace glimmet
