#pragma once

#include "ClipboardPicture.h"

#include <QByteArray>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace glimmet {

// Asks the owner of the X clipboard which formats it offers, and fetches its
// picture, on a connection and thread of its own, with time limits. Qt's
// clipboard waits on the GUI thread for an owner that stalls, many seconds
// per request; here the window never waits on the owner at all.
//
// Changes of the clipboard are learned from the X server's selection events
// (XFixes), so the thread sleeps until something happens. Where the server
// has no such events, the owner is looked at every LookIntervalMs instead.
class X11ClipboardProbe {
public:
    enum class Offer { Unknown, Nothing, Other, Image, NoAnswer };
    enum class Watch {
        SelectionEvents, // where the server sends them; else the owner is looked at
        LookingAtOwner, // every LookIntervalMs, whatever the server can do
    };

    // readable tells whether a MIME type is that of a picture that can be
    // read; it is asked on the probe's thread, once an owner lists formats.
    // changed is called on the probe's thread whenever the offer or the
    // owner changes, arrived when a fetched picture is there (or refused).
    // An unusable display leaves the probe inactive (isActive() false).
    X11ClipboardProbe(std::function<bool(const QByteArray &)> readable,
        std::function<void()> changed, std::function<void()> arrived,
        Watch watch = Watch::SelectionEvents);
    ~X11ClipboardProbe();
    X11ClipboardProbe(const X11ClipboardProbe &) = delete;
    X11ClipboardProbe &operator=(const X11ClipboardProbe &) = delete;

    [[nodiscard]] bool isActive() const { return connection_ != nullptr; }
    // Every change of the clipboard is seen by the probe itself, from the
    // server's events. Otherwise a change that keeps the owner is seen only
    // through requestProbe().
    [[nodiscard]] bool seesEveryChange() const;
    // The offer, once the probe has caught up with every change it knows of;
    // Unknown while it has not.
    [[nodiscard]] Offer offer() const;
    // Changes of the clipboard known: selection events, owners seen to
    // change, and requestProbe() calls.
    [[nodiscard]] quint64 changes() const;
    // Asks again (the clipboard has changed although its owner may be the same).
    void requestProbe();

    // Starts fetching the picture of the clipboard contents numbered ticket
    // (a value of changes()), unless that fetch is under way or done. A change
    // of the clipboard cancels a fetch under way.
    void requestPicture(quint64 ticket);
    // The picture fetched for ticket, once it is there. A picture is handed
    // over once and not kept (nor fetched again for the same contents); a
    // refusal is kept and given again.
    [[nodiscard]] std::optional<ClipboardPicture> takePicture(quint64 ticket);
    // Empties the clipboard of the contents whose picture was taken last,
    // unless other contents have replaced them since: false, with nothing
    // done, where the time their owner took the clipboard is not known (it
    // is told by selection events only).
    bool clearClipboard();

    // How long an owner may take to list its formats.
    static constexpr int AnswerLimitMs = 300;
    // Without selection events: how often the owner is looked at.
    static constexpr int LookIntervalMs = 100;
    // How often an owner that did not answer is asked again.
    static constexpr int RetryNoAnswerMs = 1000;
    // How long an owner may stay silent while it sends a picture (it may have
    // to make the picture first), and how long a whole transfer may take.
    static constexpr int TransferSilenceLimitMs = 3000;
    static constexpr int TransferLimitMs = 60000;
    // The name of the probe's thread, as the system shows it.
    static constexpr const char *ThreadName = "glimmet-probe";

private:
    struct Connection;
    void run();
    // Asks the owner for its formats; with askPicture, for its picture in
    // the preferred format too (and who it is), in the same go.
    Offer probe(unsigned owner, bool askPicture = false);
    // The transfer of the picture and its reading, with who offers it;
    // nothing when cancelled. Asked: probe() has asked for it already.
    std::optional<ClipboardPicture> fetch(quint64 ticket, bool asked = false);
    // The rest of the transfer, once the owner has been asked for target.
    std::optional<ClipboardPicture> transfer(quint64 ticket, unsigned target);
    // Shutting down, or the clipboard changed since the fetch began.
    [[nodiscard]] bool fetchCancelled(quint64 ticket) const;
    // Takes every event that has come in; a selection event counts a change.
    void takeEvents();
    // Notes a selection event; false for any other event.
    bool noteEvent(const void *event);
    // Sleeps until an event comes, wake() is called or timeoutMs passes (-1: no limit).
    void waitForEvents(int timeoutMs);
    void wake();

    std::unique_ptr<Connection> connection_;
    std::function<bool(const QByteArray &)> readable_;
    std::function<void()> changed_;
    std::function<void()> arrived_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;

    mutable std::mutex mutex_;
    bool stopping_ = false;
    quint64 changes_ = 0;
    quint64 answered_ = 0; // the change the offer belongs to
    Offer offer_ = Offer::Unknown;
    // The owner that the last selection event named, and the change it
    // made: no need to ask the server who owns the clipboard then.
    unsigned eventOwner_ = 0;
    quint64 eventChange_ = 0;
    // When that owner took the clipboard (server time), and the same for
    // the offer answered, the picture fetched and the one handed over: 0
    // where no event told it.
    unsigned eventOwnerTime_ = 0;
    unsigned answeredOwnerTime_ = 0;
    unsigned fetchedOwnerTime_ = 0;
    unsigned handedOverOwnerTime_ = 0;
    bool pictureWanted_ = false;
    quint64 wantedTicket_ = 0;
    // The picture of a new offer is asked for together with its formats,
    // which spares the owner a second wake-up, as long as the pictures
    // offered are wanted: the last offer of one whose picture nobody asked
    // for (no free name) stops that until a picture is asked for again.
    bool askWithOffer_ = true;
    quint64 imageOffered_ = 0;
    quint64 pictureAsked_ = 0;
    bool fetching_ = false;
    quint64 fetchingTicket_ = 0;
    std::optional<ClipboardPicture> fetched_;
    quint64 fetchedTicket_ = 0;
    std::optional<quint64> handedOver_; // the contents whose picture was taken
    std::thread thread_;
};

} // namespace glimmet
