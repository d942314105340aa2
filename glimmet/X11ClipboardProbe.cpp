#include "X11ClipboardProbe.h"

#include "XcbAtom.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <poll.h>
#include <unordered_map>
#include <vector>

namespace glimmet {

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

struct X11ClipboardProbe::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_NONE; // the owner last probed
    std::unordered_map<xcb_atom_t, QByteArray> names;

    ~Connection() { xcb_disconnect(c); }

    xcb_window_t currentOwner()
    {
        xcb_get_selection_owner_reply_t *reply
            = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, clipboard), nullptr);
        const xcb_window_t result = reply ? reply->owner : xcb_window_t(XCB_NONE);
        std::free(reply);
        return result;
    }

    // Names of atoms, asked for all at once and kept: the set of formats
    // that owners offer is small.
    std::vector<QByteArray> namesOf(const xcb_atom_t *atoms, int count)
    {
        std::vector<xcb_get_atom_name_cookie_t> cookies;
        for (int i = 0; i < count; ++i) {
            if (!names.contains(atoms[i]))
                cookies.push_back(xcb_get_atom_name(c, atoms[i]));
        }
        std::size_t next = 0;
        for (int i = 0; i < count; ++i) {
            if (names.contains(atoms[i]))
                continue;
            xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(c, cookies[next++], nullptr);
            names[atoms[i]] = reply
                ? QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply))
                : QByteArray();
            std::free(reply);
        }
        std::vector<QByteArray> result;
        for (int i = 0; i < count; ++i)
            result.push_back(names[atoms[i]]);
        return result;
    }
};

X11ClipboardProbe::X11ClipboardProbe(QSet<QByteArray> imageFormats, std::function<void()> changed)
    : imageFormats_(std::move(imageFormats)), changed_(std::move(changed))
{
    auto connection = std::make_unique<Connection>();
    connection->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection->c))
        return;
    xcb_connection_t *c = connection->c;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return;
    connection->window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, connection->window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    connection->clipboard = kit::internAtom(c, "CLIPBOARD");
    connection->targets = kit::internAtom(c, "TARGETS");
    connection->property = kit::internAtom(c, "GLIMMET_TARGETS");
    if (connection->clipboard == XCB_ATOM_NONE || connection->targets == XCB_ATOM_NONE
        || connection->property == XCB_ATOM_NONE)
        return;
    connection_ = std::move(connection);

    // The first answer is there before the window starts, so that its start
    // sees the clipboard as it is.
    connection_->owner = connection_->currentOwner();
    offer_ = probe(connection_->owner);
    thread_ = std::thread(&X11ClipboardProbe::run, this);
}

X11ClipboardProbe::~X11ClipboardProbe()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
}

X11ClipboardProbe::Offer X11ClipboardProbe::offer() const
{
    std::lock_guard lock(mutex_);
    return answered_ == requested_ ? offer_ : Offer::Unknown;
}

quint64 X11ClipboardProbe::ownerChanges() const
{
    std::lock_guard lock(mutex_);
    return ownerChanges_;
}

void X11ClipboardProbe::requestProbe()
{
    {
        std::lock_guard lock(mutex_);
        ++requested_;
    }
    wake_.notify_all();
}

void X11ClipboardProbe::run()
{
    auto lastProbe = Clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(LookIntervalMs),
                       [this] { return stopping_ || requested_ != answered_; });
        if (stopping_)
            break;
        const quint64 request = requested_;
        const Offer before = offer_;
        lock.unlock();

        const xcb_window_t owner = connection_->currentOwner();
        const bool ownerChanged = owner != connection_->owner;
        const bool retry = before == Offer::NoAnswer
            && Clock::now() - lastProbe >= std::chrono::milliseconds(RetryNoAnswerMs);
        Offer now = before;
        if (ownerChanged || request != answered_ || retry) {
            now = probe(owner);
            lastProbe = Clock::now();
            connection_->owner = owner;
        }

        lock.lock();
        const bool news = ownerChanged || request != answered_ || now != before;
        offer_ = now;
        answered_ = request;
        if (ownerChanged)
            ++ownerChanges_;
        if (news) {
            lock.unlock();
            changed_();
            lock.lock();
        }
    }
}

X11ClipboardProbe::Offer X11ClipboardProbe::probe(unsigned owner)
{
    if (owner == XCB_NONE)
        return Offer::Nothing;
    Connection &x = *connection_;
    // A late answer to an earlier question must not pass for this one.
    while (xcb_generic_event_t *event = xcb_poll_for_event(x.c))
        std::free(event);
    xcb_convert_selection(x.c, x.window, x.clipboard, x.targets, x.property, XCB_CURRENT_TIME);
    xcb_flush(x.c);

    const auto deadline = Clock::now() + std::chrono::milliseconds(AnswerLimitMs);
    xcb_atom_t answer = XCB_ATOM_NONE;
    bool answered = false;
    while (!answered) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x.c)) {
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                if (notify->requestor == x.window && notify->selection == x.clipboard
                    && notify->target == x.targets) {
                    answer = notify->property;
                    answered = true;
                }
            }
            std::free(event);
        }
        if (answered)
            break;
        if (xcb_connection_has_error(x.c))
            return Offer::Unknown;
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return Offer::NoAnswer;
        pollfd descriptor {xcb_get_file_descriptor(x.c), POLLIN, 0};
        ::poll(&descriptor, 1, int(left.count()));
    }
    if (answer == XCB_ATOM_NONE)
        return Offer::Other; // the owner lists no formats

    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 1, x.window, x.property, XCB_ATOM_ANY, 0, 4096), nullptr);
    Offer result = Offer::Other;
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        for (const QByteArray &name : x.namesOf(atoms, count)) {
            if (imageFormats_.contains(name)) {
                result = Offer::Image;
                break;
            }
        }
    }
    std::free(reply);
    return result;
}

} // namespace glimmet
