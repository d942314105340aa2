#pragma once

#include <QByteArray>
#include <QList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace glimmet {

// The clipboard of a Wayland session through the data-control protocol
// (ext_data_control_manager_v1 where the compositor has it, else
// zwlr_data_control_manager_v1), on a connection and thread of its own. A
// Wayland client sees the clipboard only while one of its windows has the
// keyboard focus; a data-control client sees every change, and can read and
// empty the selection while it waits in the background.
class WaylandDataControl {
public:
    enum class Protocol { None, Wlr, Ext };
    // Replaced: the selection changed while it was being read.
    enum class ReadStatus { Done, NoSelection, NotOffered, NoAnswer, TooLarge, Failed, Replaced };
    enum class ClearStatus { Done, Changed, Failed };

    struct ReadResult {
        ReadStatus status = ReadStatus::Failed;
        QByteArray data;
        // selectionChanges() of the selection that was read.
        quint64 selection = 0;
    };

    // display: the socket's name or path, empty for the session's own
    // (WAYLAND_DISPLAY). changed is called on the connection's thread after
    // every change of the selection. Without a compositor, or when it offers
    // no data-control global, the object stays inactive.
    explicit WaylandDataControl(std::function<void()> changed, const QByteArray &display = {});
    ~WaylandDataControl();
    WaylandDataControl(const WaylandDataControl &) = delete;
    WaylandDataControl &operator=(const WaylandDataControl &) = delete;

    // Whether a compositor answered.
    [[nodiscard]] bool isConnected() const;
    // The data-control protocol in use; None when the compositor has none.
    [[nodiscard]] Protocol protocol() const;
    [[nodiscard]] bool isActive() const { return protocol() != Protocol::None; }

    // The MIME types of the current selection, empty when there is none.
    [[nodiscard]] QList<QByteArray> offeredTypes() const;
    // Grows with every selection the compositor announces (also an empty one).
    [[nodiscard]] quint64 selectionChanges() const;

    // The current selection as mimeType. Waits at most limitMs for its owner
    // to send it, and takes at most maxBytes; a newer selection ends the read.
    // With silenceLimitMs, the owner may also stay silent that long at most
    // (before its first byte and between two).
    [[nodiscard]] ReadResult read(
        const QByteArray &mimeType, int limitMs, qsizetype maxBytes, int silenceLimitMs = 0);
    // Empties the selection. With onlySelection, only while the selection is
    // still the one with that selectionChanges() value (a newer one is kept:
    // Changed). Done once the compositor has handled it.
    ClearStatus clearSelection(int limitMs);
    ClearStatus clearSelection(quint64 onlySelection, int limitMs);

private:
    struct Connection;
    struct Request;
    void run();
    bool submit(Request &request); // false: the thread does not run
    bool startRequest(Request &request); // true: answered at once
    void finishRequest(Request &request);
    ClearStatus clear(bool onlyIf, quint64 selection, int limitMs);

    std::unique_ptr<Connection> connection_;
    std::function<void()> changed_;
    int wake_ = -1; // eventfd that wakes the thread

    mutable std::mutex mutex_;
    std::condition_variable answered_;
    std::mutex callers_; // one request at a time
    bool stopping_ = false;
    bool running_ = false;
    Request *request_ = nullptr; // handed to the thread, answered there
    std::thread thread_;
};

} // namespace glimmet
