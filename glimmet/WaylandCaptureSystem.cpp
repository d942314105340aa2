/*
 * Answers questions about the clipboard through a Wayland data-control connection and leaves the
 * slow work, fetching, decoding and clearing, to one worker thread. The public methods put a
 * request in wanted_ or toClear_ under mutex_ and wake the worker. It leaves its result in
 * fetched_ and queues pictureArrived, after which clipboardImage() hands the picture out. Each
 * request and result carries the selection number it was made for, so an answer for an older
 * clipboard content is not taken for a newer one.
 */
#include "WaylandCaptureSystem.h"

#include "FileSystem.h"

#include "FileNames.h"
#include "WaylandDataControl.h"

#include <QSet>

#include <limits>

namespace glimmet {

namespace {

// The most bytes taken from an owner: a picture file larger than the largest
// bitmap file is no picture this program can save.
constexpr qsizetype MostTransferBytes = std::numeric_limits<qint32>::max();

} // namespace

WaylandCaptureSystem::WaylandCaptureSystem(const QByteArray &display, QObject *parent)
    : CaptureSystem(parent)
{
    clock_.start();
    // Before any picture is read, here or on the fetching thread.
    allowBitmapSizedPictures();
    control_ = std::make_unique<WaylandDataControl>(
        [this] {
            // Queued, so that the signal is emitted from this object's own event loop and not
            // inside the control's callback.
            QMetaObject::invokeMethod(
                this, [this] { emit clipboardChanged(); }, Qt::QueuedConnection);
        },
        display);
    if (control_->isActive())
        thread_ = std::thread(&WaylandCaptureSystem::run, this);
}

WaylandCaptureSystem::~WaylandCaptureSystem()
{
    // The worker uses control_, so it is joined before control_ goes. It looks at stopping_ only
    // between jobs, so the join lasts until a running read or clear returns.
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // The data-control thread ends here, before this object is gone.
    control_.reset();
}

bool WaylandCaptureSystem::isActive() const
{
    return control_ && control_->isActive();
}

// PNG wins over BMP, and both over the owner's order: image/jpeg, image/bmp gives image/bmp. Empty
// when no offered type is readable.
QByteArray WaylandCaptureSystem::pictureType(const QList<QByteArray> &offered)
{
    for (const char *preferred : { "image/png", "image/bmp" }) {
        if (offered.contains(preferred) && readableImageTypes().contains(preferred))
            return preferred;
    }
    for (const QByteArray &type : offered) {
        if (readableImageTypes().contains(type))
            return type;
    }
    return {};
}

bool WaylandCaptureSystem::clipboardHasImage()
{
    if (!isActive())
        return false;
    const quint64 selection = control_->selectionChanges();
    {
        std::lock_guard lock(mutex_);
        // The worker clears later, so a selection whose clearing was asked for already counts as
        // empty here.
        if (cleared_ == selection)
            return false;
    }
    return !pictureType(control_->offeredTypes()).isEmpty();
}

ClipboardPicture WaylandCaptureSystem::clipboardImage()
{
    if (!isActive())
        return ClipboardPicture::refused(QStringLiteral("clipboard not readable"));
    const quint64 selection = control_->selectionChanges();
    {
        std::lock_guard lock(mutex_);
        // A refusal is kept like a picture, so asking again about the same selection starts no
        // second transfer.
        if (fetchedSelection_ == selection)
            return fetched_;
        wanted_ = selection;
    }
    wake_.notify_all();
    return {};
}

void WaylandCaptureSystem::clearClipboard()
{
    if (!isActive())
        return;
    // Only the selection seen now is emptied: one that comes later is new.
    const quint64 selection = control_->selectionChanges();
    {
        std::lock_guard lock(mutex_);
        // The worker consumes toClear_, while cleared_ stays to mark the selection as emptied.
        toClear_ = selection;
        cleared_ = selection;
    }
    wake_.notify_all();
}

quint64 WaylandCaptureSystem::clipboardChanges()
{
    return isActive() ? control_->selectionChanges() : 0;
}

bool WaylandCaptureSystem::nameTaken(const QString &path)
{
    return pathTaken(path);
}

qint64 WaylandCaptureSystem::nowMs()
{
    return clock_.elapsed();
}

QString WaylandCaptureSystem::notice() const
{
    if (isActive())
        return {};
    if (!control_->isConnected())
        return QStringLiteral("No Wayland compositor answers, so the clipboard cannot be watched.");
    return QStringLiteral(
        "This desktop lets no background program read the clipboard. To save pictures, run "
        "Glimmet in an X11 session, or under Xwayland (QT_QPA_PLATFORM=xcb) where the desktop "
        "passes the clipboard on to X11 programs.");
}

void WaylandCaptureSystem::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition also catches a request made while the worker was busy and not waiting.
        wake_.wait(lock, [this] { return stopping_ || wanted_ || toClear_; });
        if (stopping_)
            return;
        if (toClear_) {
            const quint64 selection = *toClear_;
            // Taken before unlocking, so that a request arriving during the slow call is kept for
            // the next round.
            toClear_.reset();
            lock.unlock();
            control_->clearSelection(selection, ClearLimitMs);
            lock.lock();
            continue;
        }
        const quint64 selection = *wanted_;
        wanted_.reset();
        lock.unlock();

        ClipboardPicture picture;
        bool answered = true;
        const QByteArray type = pictureType(control_->offeredTypes());
        // Compared after the types are read: had the selection gone from 7 to 8 meanwhile, they
        // might be those of 8 and must not decide about 7.
        if (control_->selectionChanges() != selection) {
            answered = false; // asked again for the newer one
        } else if (type.isEmpty()) {
            picture = ClipboardPicture::refused(QStringLiteral("not a picture"));
        } else {
            const WaylandDataControl::ReadResult read
                = control_->read(type, TransferLimitMs, MostTransferBytes, TransferSilenceLimitMs);
            using Status = WaylandDataControl::ReadStatus;
            // The clipboard can still change between the check above and the read.
            if (read.selection != selection) {
                answered = false;
            } else {
                switch (read.status) {
                case Status::Done: picture = decodePicture(read.data); break;
                case Status::NoAnswer:
                    picture = ClipboardPicture::refused(QStringLiteral("never sent by its owner"));
                    break;
                case Status::TooLarge:
                    picture = ClipboardPicture::refused(QStringLiteral("too large"));
                    break;
                case Status::NoSelection:
                case Status::NotOffered:
                // No refusal is stored for these, and no signal sent; fetched_ keeps its earlier
                // result.
                case Status::Replaced: answered = false; break;
                case Status::Failed:
                    picture = ClipboardPicture::refused(QStringLiteral("transfer failed"));
                    break;
                }
            }
        }

        lock.lock();
        if (!answered)
            continue;
        // Number and picture change under one lock, so clipboardImage() cannot pair the new number
        // with the old picture.
        fetchedSelection_ = selection;
        fetched_ = std::move(picture);
        lock.unlock();
        QMetaObject::invokeMethod(
            this, [this] { emit pictureArrived(); }, Qt::QueuedConnection);
        lock.lock();
    }
}

} // namespace glimmet
