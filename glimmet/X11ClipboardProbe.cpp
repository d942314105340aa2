#include "X11ClipboardProbe.h"

#include "XcbAtom.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <poll.h>
#include <unordered_map>
#include <vector>

namespace glimmet {

namespace {

using Clock = std::chrono::steady_clock;
using State = ClipboardPicture::State;

// Picture formats asked for first when an owner offers several: the ones
// that keep every pixel and are quick to read.
const QByteArray preferredFormats[] = { "image/png", "image/bmp" };

// Waiting is done in slices, so that a change of the clipboard or the end of
// the program cuts a transfer short.
constexpr int WaitSliceMs = 50;
// Property contents are read 4 MiB at a time.
constexpr uint32_t ReadUnits = 1u << 20;
// The most bytes taken from an owner: a picture file larger than the largest
// bitmap file is no picture this program can save.
constexpr qint64 MostTransferBytes = std::numeric_limits<qint32>::max();

ClipboardPicture refused(const char *reason)
{
    return { State::Refused, {}, QString::fromLatin1(reason) };
}

} // namespace

struct X11ClipboardProbe::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t data = XCB_ATOM_NONE; // where a picture is delivered
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_window_t owner = XCB_NONE; // the owner last probed
    xcb_atom_t imageTarget = XCB_ATOM_NONE; // the picture format it offers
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

    void discardEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c))
            std::free(event);
    }

    enum class Read { Done, Failed, TooLarge };

    // Appends the whole value of the data property to bytes and deletes the
    // property (which, in an incremental transfer, asks for the next part).
    Read takeData(QByteArray &bytes, xcb_atom_t &type)
    {
        uint32_t offset = 0;
        for (;;) {
            xcb_get_property_reply_t *reply = xcb_get_property_reply(c,
                xcb_get_property(c, 0, window, data, XCB_GET_PROPERTY_TYPE_ANY, offset, ReadUnits),
                nullptr);
            if (!reply)
                return Read::Failed;
            type = reply->type;
            const int length = xcb_get_property_value_length(reply);
            const uint32_t after = reply->bytes_after;
            if (bytes.size() + qint64(length) + after > MostTransferBytes) {
                std::free(reply);
                return Read::TooLarge;
            }
            bytes.append(static_cast<const char *>(xcb_get_property_value(reply)), length);
            std::free(reply);
            if (after == 0)
                break;
            offset += uint32_t(length) / 4;
        }
        xcb_delete_property(c, window, data);
        xcb_flush(c);
        return Read::Done;
    }
};

X11ClipboardProbe::X11ClipboardProbe(
    QSet<QByteArray> imageFormats, std::function<void()> changed, std::function<void()> arrived)
    : imageFormats_(std::move(imageFormats))
    , changed_(std::move(changed))
    , arrived_(std::move(arrived))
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
    // Property changes on the window carry an incremental transfer.
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, connection->window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    connection->clipboard = kit::internAtom(c, "CLIPBOARD");
    connection->targets = kit::internAtom(c, "TARGETS");
    connection->property = kit::internAtom(c, "GLIMMET_TARGETS");
    connection->data = kit::internAtom(c, "GLIMMET_PICTURE");
    connection->incr = kit::internAtom(c, "INCR");
    for (const xcb_atom_t atom : { connection->clipboard, connection->targets, connection->property,
             connection->data, connection->incr }) {
        if (atom == XCB_ATOM_NONE)
            return;
    }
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

void X11ClipboardProbe::requestPicture(quint64 ticket)
{
    {
        std::lock_guard lock(mutex_);
        if ((fetched_ && fetchedTicket_ == ticket) || (fetching_ && fetchingTicket_ == ticket)
            || (pictureWanted_ && wantedTicket_ == ticket))
            return;
        pictureWanted_ = true;
        wantedTicket_ = ticket;
    }
    wake_.notify_all();
}

std::optional<ClipboardPicture> X11ClipboardProbe::fetchedPicture(quint64 ticket) const
{
    std::lock_guard lock(mutex_);
    if (fetched_ && fetchedTicket_ == ticket)
        return fetched_;
    return std::nullopt;
}

bool X11ClipboardProbe::fetchCancelled(quint64 probeRequest, quint64 ticket) const
{
    std::lock_guard lock(mutex_);
    return stopping_ || requested_ != probeRequest || (pictureWanted_ && wantedTicket_ != ticket);
}

void X11ClipboardProbe::run()
{
    auto lastProbe = Clock::now();
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        wake_.wait_for(lock, std::chrono::milliseconds(LookIntervalMs),
            [this] { return stopping_ || requested_ != answered_ || pictureWanted_; });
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

        // A request made before a change of owner is for what the old owner
        // held; a request for the new contents comes again.
        if (ownerChanged)
            pictureWanted_ = false;
        // A picture is fetched only for an offer that is up to date.
        if (!pictureWanted_ || stopping_ || requested_ != answered_)
            continue;
        pictureWanted_ = false;
        fetching_ = true;
        fetchingTicket_ = wantedTicket_;
        lock.unlock();
        std::optional<ClipboardPicture> picture = fetch();
        lock.lock();
        fetching_ = false;
        if (!picture)
            continue; // cancelled: whoever still wants a picture asks again
        fetched_ = std::move(picture);
        fetchedTicket_ = fetchingTicket_;
        lock.unlock();
        arrived_();
        lock.lock();
    }
}

X11ClipboardProbe::Offer X11ClipboardProbe::probe(unsigned owner)
{
    connection_->imageTarget = XCB_ATOM_NONE;
    if (owner == XCB_NONE)
        return Offer::Nothing;
    Connection &x = *connection_;
    // A late answer to an earlier question must not pass for this one.
    x.discardEvents();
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
        const std::vector<QByteArray> names = x.namesOf(atoms, count);
        int best = -1; // index into preferredFormats, or its size for any other
        for (int i = 0; i < count; ++i) {
            if (!imageFormats_.contains(names[i]))
                continue;
            int rank = int(std::size(preferredFormats));
            for (int p = 0; p < rank; ++p) {
                if (names[i] == preferredFormats[p])
                    rank = p;
            }
            if (best < 0 || rank < best) {
                best = rank;
                x.imageTarget = atoms[i];
            }
        }
        if (best >= 0)
            result = Offer::Image;
    }
    std::free(reply);
    return result;
}

std::optional<ClipboardPicture> X11ClipboardProbe::fetch()
{
    Connection &x = *connection_;
    if (x.imageTarget == XCB_ATOM_NONE)
        return refused("not a picture");
    quint64 probeRequest = 0;
    quint64 ticket = 0;
    {
        std::lock_guard lock(mutex_);
        probeRequest = requested_;
        ticket = fetchingTicket_;
    }
    const xcb_atom_t target = x.imageTarget;
    x.discardEvents();
    xcb_delete_property(x.c, x.window, x.data);
    xcb_convert_selection(x.c, x.window, x.clipboard, target, x.data, XCB_CURRENT_TIME);
    xcb_flush(x.c);

    const auto start = Clock::now();
    const auto endOfTransfer = start + std::chrono::milliseconds(TransferLimitMs);
    enum class Wait { Got, Silent, TooSlow, Cancelled, Broken };
    // Waits for the event that wanted() accepts, for at most the silence
    // limit from now.
    const auto waitFor = [&](auto &&wanted) {
        const auto silentAt = Clock::now() + std::chrono::milliseconds(TransferSilenceLimitMs);
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(x.c)) {
                const bool got = wanted(event);
                std::free(event);
                if (got)
                    return Wait::Got;
            }
            if (xcb_connection_has_error(x.c))
                return Wait::Broken;
            if (fetchCancelled(probeRequest, ticket))
                return Wait::Cancelled;
            const auto now = Clock::now();
            if (now >= endOfTransfer)
                return Wait::TooSlow;
            if (now >= silentAt)
                return Wait::Silent;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::min(silentAt, endOfTransfer) - now);
            pollfd descriptor { xcb_get_file_descriptor(x.c), POLLIN, 0 };
            ::poll(&descriptor, 1, int(std::min<qint64>(left.count() + 1, WaitSliceMs)));
        }
    };

    xcb_atom_t delivered = XCB_ATOM_NONE;
    Wait waited = waitFor([&](xcb_generic_event_t *event) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
        if (notify->requestor != x.window || notify->selection != x.clipboard
            || notify->target != target)
            return false;
        delivered = notify->property;
        return true;
    });
    switch (waited) {
    case Wait::Got: break;
    case Wait::Cancelled: return std::nullopt;
    case Wait::Broken: return refused("clipboard not readable");
    case Wait::TooSlow:
    case Wait::Silent: return refused("never sent by its owner");
    }
    if (delivered == XCB_ATOM_NONE)
        return refused("refused by its owner");

    QByteArray bytes;
    xcb_atom_t type = XCB_ATOM_NONE;
    Connection::Read read = x.takeData(bytes, type);
    if (read == Connection::Read::Done && type == x.incr) {
        // Incremental: the owner puts one part after another into the
        // property, each time it sees the last one taken; an empty part ends.
        bytes.clear();
        for (;;) {
            waited = waitFor([&](xcb_generic_event_t *event) {
                if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
                return notify->window == x.window && notify->atom == x.data
                    && notify->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (waited == Wait::Cancelled)
                return std::nullopt;
            if (waited == Wait::Broken)
                return refused("clipboard not readable");
            if (waited == Wait::Silent)
                return refused("transfer stopped");
            if (waited == Wait::TooSlow)
                return refused("transfer too slow");
            const qsizetype before = bytes.size();
            read = x.takeData(bytes, type);
            if (read != Connection::Read::Done || bytes.size() == before)
                break;
        }
    }
    if (read == Connection::Read::TooLarge)
        return refused("too large");
    if (read == Connection::Read::Failed)
        return refused("transfer failed");
    return decodePicture(bytes);
}

} // namespace glimmet
