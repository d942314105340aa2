#pragma once

#include "CaptureSystem.h"

#include <QElapsedTimer>
#include <QList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace glimmet {

class WaylandDataControl;

// The outside world of a Wayland session: the clipboard through the
// data-control protocol, on a connection of its own (see WaylandDataControl),
// the file system and a monotonic clock. The picture is read and the
// clipboard emptied on a thread of this object's own, so that the window
// never waits on the clipboard's owner or on the compositor.
//
// Where the compositor offers no data-control, nothing is ever seen on the
// clipboard and notice() says why.
class WaylandCaptureSystem final : public CaptureSystem {
    Q_OBJECT
public:
    // display: the compositor's socket, empty for the session's own.
    explicit WaylandCaptureSystem(const QByteArray &display = {}, QObject *parent = nullptr);
    ~WaylandCaptureSystem() override;

    // Whether the clipboard can be watched.
    [[nodiscard]] bool isActive() const;

    bool clipboardHasImage() override;
    ClipboardPicture clipboardImage() override;
    void clearClipboard() override;
    quint64 clipboardChanges() override;
    bool nameTaken(const QString &path) override;
    qint64 nowMs() override;
    [[nodiscard]] QString notice() const override;
    // A picture read on the fetching thread is picked up by the next tick.
    [[nodiscard]] bool announcesChanges() const override { return false; }

    // The picture type read from the types offered: PNG first, then BMP, then
    // any other that can be read, in the owner's order. Empty when none.
    [[nodiscard]] static QByteArray pictureType(const QList<QByteArray> &offered);

    // As on X11: how long an owner may stay silent while it sends its picture
    // (it may have to make the picture first), and take for the whole of it.
    static constexpr int TransferSilenceLimitMs = 3000;
    static constexpr int TransferLimitMs = 60000;
    // How long the compositor may take to empty the selection.
    static constexpr int ClearLimitMs = 3000;

private:
    void run();

    std::unique_ptr<WaylandDataControl> control_;
    QElapsedTimer clock_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    // The selection the next fetch is for, and the one fetched last.
    std::optional<quint64> wanted_;
    std::optional<quint64> fetchedSelection_;
    ClipboardPicture fetched_;
    // The selection to empty next, and the one emptying was asked for last:
    // that one is never taken as a picture again, even while the compositor
    // has not emptied it yet.
    std::optional<quint64> toClear_;
    std::optional<quint64> cleared_;
    std::thread thread_;
};

} // namespace glimmet
