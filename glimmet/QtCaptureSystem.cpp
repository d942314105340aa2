#include "QtCaptureSystem.h"

#include "FileNames.h"
#include "FileSystem.h"

#ifdef GLIMMET_HAVE_XCB
#include "X11ClipboardProbe.h"
#endif

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace glimmet {

#ifndef GLIMMET_HAVE_XCB
// Without the probe the clipboard is asked directly.
class X11ClipboardProbe { };
#endif

QtCaptureSystem::QtCaptureSystem(QObject *parent, X11Changes changes)
    : CaptureSystem(parent)
{
    clock_.start();
    // Before any picture is read, here or on the probe's thread.
    allowBitmapSizedPictures();
#ifdef GLIMMET_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The picture formats are listed when an owner first offers some,
        // not before the window shows.
        probe_ = std::make_unique<X11ClipboardProbe>(
            [](const QByteArray &type) { return readableImageTypes().contains(type); },
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { emit clipboardChanged(); }, Qt::QueuedConnection);
            },
            [this] {
                QMetaObject::invokeMethod(
                    this, [this] { emit pictureArrived(); }, Qt::QueuedConnection);
            },
            changes == X11Changes::FromEvents ? X11ClipboardProbe::Watch::SelectionEvents
                                              : X11ClipboardProbe::Watch::LookingAtOwner);
        if (!probe_->isActive())
            probe_.reset();
        // The probe's own events tell every change; Qt's would only count
        // each one twice.
        if (probe_ && probe_->seesEveryChange())
            return;
    }
#endif
    (void)changes;
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        ++changes_;
#ifdef GLIMMET_HAVE_XCB
        if (probe_) {
            probe_->requestProbe(); // it signals once it has looked
            return;
        }
#endif
        emit clipboardChanged();
    });
}

QtCaptureSystem::~QtCaptureSystem() = default;

bool QtCaptureSystem::clipboardHasImage()
{
#ifdef GLIMMET_HAVE_XCB
    if (probe_)
        return probe_->offer() == X11ClipboardProbe::Offer::Image;
#endif
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

ClipboardPicture QtCaptureSystem::clipboardImage()
{
#ifdef GLIMMET_HAVE_XCB
    if (probe_) {
        const quint64 ticket = clipboardChanges();
        if (std::optional<ClipboardPicture> fetched = probe_->takePicture(ticket))
            return std::move(*fetched);
        probe_->requestPicture(ticket);
        return {};
    }
#endif
    // Elsewhere Qt fetches it, with its own time limit.
    QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        return ClipboardPicture::refused(QStringLiteral("picture could not be read"));
    return { ClipboardPicture::State::Ready, std::move(image), {}, {} };
}

void QtCaptureSystem::clearClipboard()
{
#ifdef GLIMMET_HAVE_XCB
    // Qt's request carries the last server time Qt has seen, which may be
    // older than the owner's: the server would then ignore it.
    if (probe_ && probe_->clearClipboard())
        return;
#endif
    QGuiApplication::clipboard()->clear();
}

quint64 QtCaptureSystem::clipboardChanges()
{
#ifdef GLIMMET_HAVE_XCB
    if (probe_)
        return probe_->changes();
#endif
    return changes_;
}

bool QtCaptureSystem::nameTaken(const QString &path)
{
    return pathTaken(path);
}

qint64 QtCaptureSystem::nowMs()
{
    return clock_.elapsed();
}

bool QtCaptureSystem::announcesChanges() const
{
#ifdef GLIMMET_HAVE_XCB
    return probe_ && probe_->seesEveryChange();
#else
    return false;
#endif
}

} // namespace glimmet
