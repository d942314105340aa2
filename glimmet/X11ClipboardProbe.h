#pragma once

#include <QByteArray>
#include <QSet>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace glimmet {

// Asks the owner of the X clipboard which formats it offers, on a connection
// and thread of its own, with a short time limit. Qt's clipboard waits for an
// owner that never answers for many seconds per request on the GUI thread;
// with the answer from here the window asks Qt only an owner that answered.
class X11ClipboardProbe {
public:
    enum class Offer { Unknown, Nothing, Other, Image, NoAnswer };

    // imageFormats: the MIME types of pictures that can be read. changed is
    // called on the probe's thread whenever the offer or the owner changes.
    // An unusable display leaves the probe inactive (isActive() false).
    X11ClipboardProbe(QSet<QByteArray> imageFormats, std::function<void()> changed);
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

    // How long an owner may take to list its formats.
    static constexpr int AnswerLimitMs = 300;
    // How often the owner is looked at, and a silent owner asked again.
    static constexpr int LookIntervalMs = 100;
    static constexpr int RetryNoAnswerMs = 1000;

private:
    struct Connection;
    void run();
    Offer probe(unsigned owner);

    std::unique_ptr<Connection> connection_;
    QSet<QByteArray> imageFormats_;
    std::function<void()> changed_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    quint64 requested_ = 0; // requestProbe() calls
    quint64 answered_ = 0; // the request count the offer belongs to
    quint64 ownerChanges_ = 0;
    Offer offer_ = Offer::Unknown;
    std::thread thread_;
};

} // namespace glimmet
