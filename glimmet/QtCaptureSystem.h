#pragma once

#include "CaptureSystem.h"

#include <QElapsedTimer>

#include <memory>

namespace glimmet {

class X11ClipboardProbe;

// The real outside world: Qt's clipboard, the file system and a monotonic
// clock. On X11 a probe on its own connection and thread answers whether the
// clipboard offers a picture and fetches it, so the window never waits on the
// clipboard's owner.
class QtCaptureSystem final : public CaptureSystem {
    Q_OBJECT
public:
    // How the X11 probe learns of changes: from the server's selection
    // events where it has them, or by looking at the owner on a timer (as
    // where it has none).
    enum class X11Changes { FromEvents, ByLooking };

    explicit QtCaptureSystem(
        QObject *parent = nullptr, X11Changes changes = X11Changes::FromEvents);
    ~QtCaptureSystem() override;

    bool clipboardHasImage() override;
    ClipboardPicture clipboardImage() override;
    void clearClipboard() override;
    quint64 clipboardChanges() override;
    bool nameTaken(const QString &path) override;
    qint64 nowMs() override;
    bool announcesChanges() const override;

private:
    std::unique_ptr<X11ClipboardProbe> probe_;
    quint64 changes_ = 0;
    QElapsedTimer clock_;
};

} // namespace glimmet
