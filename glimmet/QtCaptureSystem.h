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
    explicit QtCaptureSystem(QObject *parent = nullptr);
    ~QtCaptureSystem() override;

    bool clipboardHasImage() override;
    ClipboardPicture clipboardImage() override;
    void clearClipboard() override;
    quint64 clipboardChanges() override;
    bool nameTaken(const QString &path) override;
    qint64 nowMs() override;

private:
    std::unique_ptr<X11ClipboardProbe> probe_;
    quint64 changes_ = 0;
    QElapsedTimer clock_;
};

} // namespace glimmet
