#pragma once

#include "ClipboardPicture.h"

#include <QByteArray>
#include <QSet>

#include <condition_variable>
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
class X11ClipboardProbe {
public:
    enum class Offer { Unknown, Nothing, Other, Image, NoAnswer };

    // imageFormats: the MIME types of pictures that can be read. changed is
    // called on the probe's thread whenever the offer or the owner changes,
    // arrived when a fetched picture is there (or refused).
    // An unusable display leaves the probe inactive (isActive() false).
    X11ClipboardProbe(QSet<QByteArray> imageFormats, std::function<void()> changed,
        std::function<void()> arrived);
    ~X11ClipboardProbe();
    X11ClipboardProbe(const X11ClipboardProbe &) = delete;
    X11ClipboardProbe &operator=(const X11ClipboardProbe &) = delete;

    [[nodiscard]] bool isActive() const { return connection_ != nullptr; }
    // The offer, once the probe has caught up with every requestProbe();
    // Unknown while it has not.
    [[nodiscard]] Offer offer() const;
    // Owner changes the probe saw by itself.
    [[nodiscard]] quint64 ownerChanges() const;
    // Asks again (the clipboard has changed although its owner may be the same).
    void requestProbe();

    // Starts fetching the picture of the clipboard contents numbered ticket,
    // unless that fetch is under way or done. A change of the clipboard
    // cancels a fetch under way.
    void requestPicture(quint64 ticket);
    // The picture fetched for ticket, once it is there.
    [[nodiscard]] std::optional<ClipboardPicture> fetchedPicture(quint64 ticket) const;

    // How long an owner may take to list its formats.
    static constexpr int AnswerLimitMs = 300;
    // How often the owner is looked at, and a silent owner asked again.
    static constexpr int LookIntervalMs = 100;
    static constexpr int RetryNoAnswerMs = 1000;
    // How long an owner may stay silent while it sends a picture (it may have
    // to make the picture first), and how long a whole transfer may take.
    static constexpr int TransferSilenceLimitMs = 3000;
    static constexpr int TransferLimitMs = 60000;

private:
    struct Connection;
    void run();
    Offer probe(unsigned owner);
    // The transfer of the picture and its reading; nothing when cancelled.
    std::optional<ClipboardPicture> fetch();
    // Shutting down, or the clipboard changed since the fetch began.
    [[nodiscard]] bool fetchCancelled(quint64 probeRequest, quint64 ticket) const;

    std::unique_ptr<Connection> connection_;
    QSet<QByteArray> imageFormats_;
    std::function<void()> changed_;
    std::function<void()> arrived_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    quint64 requested_ = 0; // requestProbe() calls
    quint64 answered_ = 0; // the request count the offer belongs to
    quint64 ownerChanges_ = 0;
    Offer offer_ = Offer::Unknown;
    bool pictureWanted_ = false;
    quint64 wantedTicket_ = 0;
    bool fetching_ = false;
    quint64 fetchingTicket_ = 0;
    std::optional<ClipboardPicture> fetched_;
    quint64 fetchedTicket_ = 0;
    std::thread thread_;
};

} // namespace glimmet
