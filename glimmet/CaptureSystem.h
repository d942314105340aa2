#pragma once

#include "ClipboardPicture.h"

#include <QObject>
#include <QString>

namespace glimmet {

// What the capture step needs of the outside world: the clipboard, the
// existence test for a file name and a clock. The program uses
// QtCaptureSystem; tests use a scripted one.
class CaptureSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the clipboard offers a picture. Called on every tick, so it
    // must be cheap and must not wait on the clipboard's owner for long.
    virtual bool clipboardHasImage() = 0;
    // The clipboard's picture. It may be fetched in the background: Pending
    // until it is there (pictureArrived() is sent then). A refusal is given
    // again for the same clipboard contents without asking the owner again;
    // a picture is handed over and not kept.
    virtual ClipboardPicture clipboardImage() = 0;
    virtual void clearClipboard() = 0;
    // Grows with every change of the clipboard seen; equal values mean the
    // clipboard still holds what it held.
    virtual quint64 clipboardChanges() = 0;
    // Whether anything exists at path (file, folder, link, hidden or not).
    virtual bool nameTaken(const QString &path) = 0;
    // Milliseconds of a monotonic clock.
    virtual qint64 nowMs() = 0;
    // Why the clipboard cannot be watched at all and what to do, for the
    // window; empty when it can.
    [[nodiscard]] virtual QString notice() const { return {}; }

    // Whether every change of the clipboard is announced by clipboardChanged(),
    // so that nobody needs to look at the clipboard on a timer.
    [[nodiscard]] virtual bool announcesChanges() const = 0;

signals:
    // The clipboard changed: a capture step may find something new.
    void clipboardChanged();
    // A picture asked for by clipboardImage() has been fetched, or refused.
    void pictureArrived();
};

} // namespace glimmet
