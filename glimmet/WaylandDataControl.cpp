/*
 * Talks to a Wayland compositor about the clipboard from a thread of its own, and answers blocking
 * read and clear calls from other threads. The constructor connects, binds a seat and a
 * data-control device and takes in the first selection before the thread starts; from then on
 * run() dispatches events and sends requests. Device events go through DeviceEvents to Connection,
 * which keeps the current offer and publishes its types and a change count under mutex_. A
 * caller's Request travels the other way: submit() hands it over and wakes the thread,
 * startRequest() sends it, and finishRequest() releases the caller.
 */
#include "WaylandDataControl.h"

#include "ext-data-control-v1-client-protocol.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace glimmet {

namespace {

using Clock = std::chrono::steady_clock;

// The two data-control protocols differ only in their names: their requests
// and events, and the order of both, are the same. One template serves both.
struct WlrNames {
    using Manager = zwlr_data_control_manager_v1;
    using Device = zwlr_data_control_device_v1;
    using Offer = zwlr_data_control_offer_v1;
    using DeviceListener = zwlr_data_control_device_v1_listener;
    using OfferListener = zwlr_data_control_offer_v1_listener;
    static const wl_interface &managerInterface() { return zwlr_data_control_manager_v1_interface; }
    static constexpr auto getDataDevice = zwlr_data_control_manager_v1_get_data_device;
    static constexpr auto addDeviceListener = zwlr_data_control_device_v1_add_listener;
    static constexpr auto addOfferListener = zwlr_data_control_offer_v1_add_listener;
    static constexpr auto setSelection = zwlr_data_control_device_v1_set_selection;
    static constexpr auto receive = zwlr_data_control_offer_v1_receive;
    static constexpr auto destroyOffer = zwlr_data_control_offer_v1_destroy;
    static constexpr auto destroyDevice = zwlr_data_control_device_v1_destroy;
    static constexpr auto destroyManager = zwlr_data_control_manager_v1_destroy;
};

// Has to offer the same member names as WlrNames, since DeviceOf reaches the protocol only through
// them.
struct ExtNames {
    using Manager = ext_data_control_manager_v1;
    using Device = ext_data_control_device_v1;
    using Offer = ext_data_control_offer_v1;
    using DeviceListener = ext_data_control_device_v1_listener;
    using OfferListener = ext_data_control_offer_v1_listener;
    static const wl_interface &managerInterface() { return ext_data_control_manager_v1_interface; }
    static constexpr auto getDataDevice = ext_data_control_manager_v1_get_data_device;
    static constexpr auto addDeviceListener = ext_data_control_device_v1_add_listener;
    static constexpr auto addOfferListener = ext_data_control_offer_v1_add_listener;
    static constexpr auto setSelection = ext_data_control_device_v1_set_selection;
    static constexpr auto receive = ext_data_control_offer_v1_receive;
    static constexpr auto destroyOffer = ext_data_control_offer_v1_destroy;
    static constexpr auto destroyDevice = ext_data_control_device_v1_destroy;
    static constexpr auto destroyManager = ext_data_control_manager_v1_destroy;
};

// An offer of another client: its proxy and the MIME types it listed.
struct Offer {
    void *proxy = nullptr;
    void (*destroy)(void *) = nullptr;
    QList<QByteArray> types;

    Offer() = default;
    Offer(const Offer &) = delete;
    Offer &operator=(const Offer &) = delete;
    // Calls destroy unchecked, so whoever makes an Offer must set proxy and destroy before it can
    // go out of scope.
    ~Offer() { destroy(proxy); }
};

// What a device reports, and what the connection asks of it.
class DeviceEvents {
public:
    virtual void introduce(std::unique_ptr<Offer> offer) = 0;
    virtual void select(void *offerProxy) = 0;
    virtual void drop(void *offerProxy) = 0;
    virtual void finished() = 0;

protected:
    // Protected and not virtual: nobody owns or deletes a connection through this interface.
    ~DeviceEvents() = default;
};

class Device {
public:
    virtual ~Device() = default;
    virtual void receive(void *offerProxy, const char *mimeType, int fd) = 0;
    virtual void clearSelection() = 0;
};

template <class P> class DeviceOf final : public Device {
public:
    DeviceOf(DeviceEvents &events, wl_registry *registry, uint32_t name, wl_seat *seat)
        : events_(events)
    {
        // Version 1 is enough: the primary selection is of no use here.
        manager_ = static_cast<typename P::Manager *>(
            wl_registry_bind(registry, name, &P::managerInterface(), 1));
        device_ = P::getDataDevice(manager_, seat);
        P::addDeviceListener(device_, &deviceListener, this);
    }
    ~DeviceOf() override
    {
        // The device was made from the manager and goes first.
        P::destroyDevice(device_);
        P::destroyManager(manager_);
    }
    DeviceOf(const DeviceOf &) = delete;
    DeviceOf &operator=(const DeviceOf &) = delete;

    void receive(void *offerProxy, const char *mimeType, int fd) override
    {
        P::receive(static_cast<typename P::Offer *>(offerProxy), mimeType, fd);
    }
    void clearSelection() override { P::setSelection(device_, nullptr); }

private:
    static DeviceEvents &eventsOf(void *data) { return static_cast<DeviceOf *>(data)->events_; }

    static void onDataOffer(void *data, typename P::Device *, typename P::Offer *proxy)
    {
        auto offer = std::make_unique<Offer>();
        offer->proxy = proxy;
        offer->destroy = [](void *p) { P::destroyOffer(static_cast<typename P::Offer *>(p)); };
        // The listener keeps the bare address of the Offer. It stays valid while the unique_ptr
        // moves from list to list, because the Offer itself never moves on the heap.
        P::addOfferListener(proxy, &offerListener, offer.get());
        eventsOf(data).introduce(std::move(offer));
    }
    static void onSelection(void *data, typename P::Device *, typename P::Offer *proxy)
    {
        eventsOf(data).select(proxy);
    }
    static void onFinished(void *data, typename P::Device *) { eventsOf(data).finished(); }
    static void onPrimarySelection(void *data, typename P::Device *, typename P::Offer *proxy)
    {
        // Offers for the primary selection are introduced like the others. Without this they would
        // pile up in the list of introduced offers.
        if (proxy)
            eventsOf(data).drop(proxy);
    }
    static void onOffer(void *data, typename P::Offer *, const char *mimeType)
    {
        static_cast<Offer *>(data)->types.append(QByteArray(mimeType));
    }

    // The entries are matched to the protocol's events by position, so their order must not
    // change.
    static constexpr typename P::DeviceListener deviceListener { onDataOffer, onSelection,
        onFinished, onPrimarySelection };
    static constexpr typename P::OfferListener offerListener { onOffer };

    DeviceEvents &events_;
    typename P::Manager *manager_ = nullptr;
    typename P::Device *device_ = nullptr;
};

bool waitedOut(Clock::time_point deadline)
{
    return Clock::now() >= deadline;
}

// Rounds up, so that poll() does not wake a fraction early and spin: 0.4 ms left gives 1, a
// deadline gone by gives 0. With 90 s left it gives 60000, and the loop in run() simply waits
// again.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return int(std::clamp<qint64>(left.count(), 0, 60'000));
}

} // namespace

// One call of read() or clear(), living on the caller's stack. The thread works on it through a
// pointer, which holds because submit() does not return before done is set. Apart from done, the
// thread changes it without the mutex while the caller sleeps.
struct WaylandDataControl::Request {
    enum class Kind { Read, Clear };
    Kind kind = Kind::Read;
    QByteArray mimeType;
    qsizetype maxBytes = 0;
    bool onlyIf = false;
    quint64 selection = 0;
    Clock::time_point deadline;
    // Moved on with every byte that arrives, when the owner's silence is limited.
    std::chrono::milliseconds silenceLimit { 0 };
    // The far end of time means no silence limit: the earlier of this and deadline is then always
    // deadline.
    Clock::time_point silentUntil = Clock::time_point::max();

    // Set under the mutex once the answer is complete.
    bool done = false;
    // Starts out as Failed, as does clear, so an early way out that sets no status reports a
    // failure.
    ReadResult read;
    ClearStatus clear = ClearStatus::Failed;
    // The thread's working state.
    bool started = false;
    bool synced = false; // set by the sync callback
    // Read end of the transfer pipe; -1 when there is none, which poll() skips.
    int fd = -1;
    wl_callback *sync = nullptr;
};

// The wire side of the object and its event handlers. The constructing thread uses it first, then
// the connection's thread; other threads read only types and changes, under the mutex.
struct WaylandDataControl::Connection final : DeviceEvents {
    wl_display *display = nullptr;
    wl_registry *registry = nullptr;
    wl_seat *seat = nullptr;
    uint32_t seatName = 0;
    uint32_t wlrName = 0;
    uint32_t extName = 0;
    Protocol protocol = Protocol::None;
    std::unique_ptr<Device> device;
    // An offer arrives before it is known what it is for. It waits here, collecting its MIME
    // types, until a selection event names it.
    std::vector<std::unique_ptr<Offer>> introduced; // offers not yet used
    std::unique_ptr<Offer> current; // the selection's offer

    // What other threads read, under the owner's mutex.
    std::mutex *mutex = nullptr;
    QList<QByteArray> types;
    // Written under the mutex by the thread that dispatches events. That same thread may therefore
    // read it without locking, as startRequest() and run() do.
    quint64 changes = 0;
    // Called after each change once the thread runs.
    std::function<void()> announce;

    // Every proxy must be gone before the display is disconnected, so the order matters. The null
    // checks serve a constructor that gave up halfway.
    ~Connection()
    {
        current.reset();
        introduced.clear();
        device.reset();
        if (seat)
            wl_seat_destroy(seat);
        if (registry)
            wl_registry_destroy(registry);
        if (display)
            wl_display_disconnect(display);
    }

    void introduce(std::unique_ptr<Offer> offer) override
    {
        introduced.push_back(std::move(offer));
    }

    // Hands the offer with this proxy over to the caller, or null when it was never introduced or
    // has been taken already.
    std::unique_ptr<Offer> take(void *proxy)
    {
        const auto found = std::find_if(introduced.begin(), introduced.end(),
            [proxy](const auto &offer) { return offer->proxy == proxy; });
        if (found == introduced.end())
            return nullptr;
        std::unique_ptr<Offer> offer = std::move(*found);
        introduced.erase(found);
        return offer;
    }

    // Replaces the current offer, which destroys the old one. A null proxy means an empty
    // clipboard and counts as a change too.
    void select(void *proxy) override
    {
        current = proxy ? take(proxy) : nullptr;
        publish();
    }

    // The returned offer is not kept, and so is destroyed at once.
    void drop(void *proxy) override { take(proxy); }

    // Destroys the device from within its own event callback, so DeviceOf::onFinished() must not
    // touch its object after this call. Later requests find no device and fail in startRequest().
    void finished() override
    {
        current.reset();
        introduced.clear();
        device.reset();
        publish();
    }

    void publish()
    {
        {
            std::lock_guard lock(*mutex);
            types = current ? current->types : QList<QByteArray>();
            ++changes;
        }
        // Called with the mutex released, so that the callback may ask for offeredTypes() or
        // selectionChanges(). It must not call read() or clearSelection(): those wait for the very
        // thread it runs on.
        if (announce)
            announce();
    }

    static void onGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t)
    {
        auto *c = static_cast<Connection *>(data);
        if (std::strcmp(interface, wl_seat_interface.name) == 0) {
            // With several seats, the one announced first is used.
            if (!c->seatName)
                c->seatName = name;
        } else if (std::strcmp(interface, ext_data_control_manager_v1_interface.name) == 0) {
            c->extName = name;
        } else if (std::strcmp(interface, zwlr_data_control_manager_v1_interface.name) == 0) {
            c->wlrName = name;
        }
    }
    static void onGlobalRemove(void *, wl_registry *, uint32_t) { }
    static constexpr wl_registry_listener registryListener { onGlobal, onGlobalRemove };
};

namespace {

void onSyncDone(void *data, wl_callback *, uint32_t)
{
    *static_cast<bool *>(data) = true;
}

const wl_callback_listener syncListener { onSyncDone };

} // namespace

// Each early return before connection_ is set destroys the half-made connection and leaves the
// object unconnected. A compositor without data-control is still kept as connected, but no thread
// is started for it.
WaylandDataControl::WaylandDataControl(std::function<void()> changed, const QByteArray &display)
    : changed_(std::move(changed))
{
    auto c = std::make_unique<Connection>();
    c->mutex = &mutex_;
    c->display = wl_display_connect(display.isEmpty() ? nullptr : display.constData());
    if (!c->display)
        return;
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &Connection::registryListener, c.get());
    // The globals are announced during this round trip; the names tested below are unset before
    // it.
    if (wl_display_roundtrip(c->display) < 0)
        return;
    if (c->seatName && (c->extName || c->wlrName)) {
        c->seat = static_cast<wl_seat *>(
            wl_registry_bind(c->registry, c->seatName, &wl_seat_interface, 1));
        if (c->extName) {
            c->device = std::make_unique<DeviceOf<ExtNames>>(*c, c->registry, c->extName, c->seat);
            c->protocol = Protocol::Ext;
        } else {
            c->device = std::make_unique<DeviceOf<WlrNames>>(*c, c->registry, c->wlrName, c->seat);
            c->protocol = Protocol::Wlr;
        }
        // The first selection event comes with the device: once it is here,
        // the object starts with the clipboard as it is.
        if (wl_display_roundtrip(c->display) < 0)
            return;
    }
    connection_ = std::move(c);
    if (connection_->protocol == Protocol::None)
        return;
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0)
        return;
    // Set only after the first selection has come in, so changed_ is not called for what the
    // clipboard held at the start.
    connection_->announce = [this] {
        if (changed_)
            changed_();
    };
    // Set before the thread exists, so that the thread's own reset to false at its end cannot be
    // overwritten.
    running_ = true;
    thread_ = std::thread(&WaylandDataControl::run, this);
}

// The flag is set before the wake-up, so the woken thread is sure to see it. The eventfd is
// closed, and the connection destroyed as a member, only once the thread has ended.
WaylandDataControl::~WaylandDataControl()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    if (wake_ >= 0)
        ::close(wake_);
}

bool WaylandDataControl::isConnected() const
{
    return connection_ != nullptr;
}

WaylandDataControl::Protocol WaylandDataControl::protocol() const
{
    return connection_ ? connection_->protocol : Protocol::None;
}

QList<QByteArray> WaylandDataControl::offeredTypes() const
{
    std::lock_guard lock(mutex_);
    return connection_ ? connection_->types : QList<QByteArray>();
}

quint64 WaylandDataControl::selectionChanges() const
{
    std::lock_guard lock(mutex_);
    return connection_ ? connection_->changes : 0;
}

// Blocks until the thread has answered. There is a single slot for a request, so callers_ is held
// throughout and further callers queue behind it. Because running_ is tested and request_ set
// under one lock, a thread that is just ending either refuses the request here or answers it in
// its last lines.
bool WaylandDataControl::submit(Request &request)
{
    std::lock_guard caller(callers_);
    std::unique_lock lock(mutex_);
    if (!running_)
        return false;
    request_ = &request;
    lock.unlock();
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    lock.lock();
    // The thread answers by the deadline, or at once when it stops.
    answered_.wait(lock, [&request] { return request.done; });
    return true;
}

WaylandDataControl::ReadResult WaylandDataControl::read(
    const QByteArray &mimeType, int limitMs, qsizetype maxBytes, int silenceLimitMs)
{
    Request request;
    request.kind = Request::Kind::Read;
    request.mimeType = mimeType;
    request.maxBytes = maxBytes;
    // Counted from the call, so time spent queuing behind another caller in submit() uses up the
    // limit as well.
    request.deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    if (silenceLimitMs > 0) {
        request.silenceLimit = std::chrono::milliseconds(silenceLimitMs);
        request.silentUntil = Clock::now() + request.silenceLimit;
    }
    return submit(request) ? request.read : ReadResult();
}

WaylandDataControl::ClearStatus WaylandDataControl::clearSelection(int limitMs)
{
    return clear(false, 0, limitMs);
}

WaylandDataControl::ClearStatus WaylandDataControl::clearSelection(
    quint64 onlySelection, int limitMs)
{
    return clear(true, onlySelection, limitMs);
}

WaylandDataControl::ClearStatus WaylandDataControl::clear(
    bool onlyIf, quint64 selection, int limitMs)
{
    Request request;
    request.kind = Request::Kind::Clear;
    request.onlyIf = onlyIf;
    request.selection = selection;
    request.deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    return submit(request) ? request.clear : ClearStatus::Failed;
}

// Runs on the connection's thread. True means that the answer is complete and finishRequest() may
// follow; false means that run() has to wait for the compositor or the owner.
bool WaylandDataControl::startRequest(Request &request)
{
    request.started = true;
    Connection &c = *connection_;
    if (!c.device) // the compositor has finished the device
        return true;
    if (request.kind == Request::Kind::Clear) {
        // If the caller read selection 5 and something was copied since, changes is 6: the newer
        // contents stay and the caller is told Changed.
        if (request.onlyIf && request.selection != c.changes) {
            request.clear = ClearStatus::Changed;
            return true;
        }
        c.device->clearSelection();
        // Handled once the compositor has answered a request sent after it.
        request.sync = wl_display_sync(c.display);
        wl_callback_add_listener(request.sync, &syncListener, &request.synced);
        return false;
    }

    // Remembered so that run() can tell when the selection changes during the transfer.
    request.read.selection = c.changes;
    if (!c.current) {
        request.read.status = ReadStatus::NoSelection;
        return true;
    }
    if (!c.current->types.contains(request.mimeType)) {
        request.read.status = ReadStatus::NotOffered;
        return true;
    }
    int pipe[2];
    // The read end must not block, since readTransfer() reads on until nothing is left. If no pipe
    // can be made, the status stays Failed.
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return true;
    c.device->receive(c.current->proxy, request.mimeType.constData(), pipe[1]);
    // The request holds a copy of the descriptor: only the owner's copy may
    // keep the pipe open, so that its end of file ends the transfer.
    ::close(pipe[1]);
    request.fd = pipe[0];
    // The request is only buffered so far; run() flushes it before it waits.
    return false;
}

namespace {

// Reads what the owner has sent so far; done at its end of file, on an error
// or beyond the size limit.
void readTransfer(WaylandDataControl::ReadResult &result, int fd, qsizetype maxBytes, bool &done)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // Tested before appending, so exactly maxBytes still passes. With a limit of 10 and 8
            // bytes held, 2 more are kept and 3 more end the read.
            if (result.data.size() + n > maxBytes) {
                result.status = WaylandDataControl::ReadStatus::TooLarge;
                result.data.clear();
                done = true;
                return;
            }
            result.data.append(buffer, n);
            continue;
        }
        // End of file is the only sign of a complete picture; an owner that closes without sending
        // gives Done with no data.
        if (n == 0) {
            result.status = WaylandDataControl::ReadStatus::Done;
            done = true;
            return;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            result.status = WaylandDataControl::ReadStatus::Failed;
            result.data.clear();
            done = true;
        }
        // The pipe is empty for now: done stays false and the data so far is kept for the next
        // round.
        return;
    }
}

} // namespace

// Everything the request holds is released before done is set. After that the caller may return
// and its Request vanish, so nothing here may touch it any more.
void WaylandDataControl::finishRequest(Request &request)
{
    if (request.fd >= 0) {
        ::close(request.fd);
        request.fd = -1;
    }
    // Also needed when a clear has timed out: a late answer would otherwise write synced into a
    // Request that no longer exists.
    if (request.sync) {
        wl_callback_destroy(request.sync);
        request.sync = nullptr;
    }
    if (request.kind == Request::Kind::Read && request.read.status != ReadStatus::Done)
        request.read.data.clear();
    {
        std::lock_guard lock(mutex_);
        request.done = true;
        request_ = nullptr;
    }
    answered_.notify_all();
}

// Each round looks for a stop or a new request, flushes, waits in poll() for the compositor, the
// eventfd and the transfer pipe, dispatches events and then judges the active request. An error on
// the connection ends the loop for good, and the lines after it release whoever still waits.
void WaylandDataControl::run()
{
    Connection &c = *connection_;
    const int displayFd = wl_display_get_fd(c.display);
    Request *active = nullptr;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                break;
            if (!active)
                active = request_;
        }
        // Answers that need no compositor are given at once.
        if (active && !active->started && startRequest(*active)) {
            finishRequest(*active);
            active = nullptr;
            continue;
        }

        bool lost = false;
        // Reading can be prepared only while no events are queued, so those are dispatched first.
        // From here each way out must either read the events or cancel the read.
        while (wl_display_prepare_read(c.display) != 0) {
            if (wl_display_dispatch_pending(c.display) < 0) {
                lost = true;
                break;
            }
        }
        if (lost)
            break;
        // A full socket is no failure: what did not fit stays buffered for the next round.
        if (wl_display_flush(c.display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(c.display);
            break;
        }
        pollfd fds[3] = { { displayFd, POLLIN, 0 }, { wake_, POLLIN, 0 },
            { active ? active->fd : -1, POLLIN, 0 } };
        // Without a request there is no limit, and only an event or the eventfd ends the wait.
        const int timeout
            = active ? millisecondsUntil(std::min(active->deadline, active->silentUntil)) : -1;
        const int ready = ::poll(fds, 3, timeout);
        if (ready < 0 && errno != EINTR) {
            wl_display_cancel_read(c.display);
            break;
        }
        // Errors and hang-ups are read too, so that the loss of the compositor shows up as a
        // failed read instead of waking poll() again and again.
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
            if (wl_display_read_events(c.display) < 0)
                break;
        } else {
            wl_display_cancel_read(c.display);
        }
        if (wl_display_dispatch_pending(c.display) < 0)
            break;
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            uint64_t count;
            // Resets the counter, or poll() would return at once from then on. Several wake-ups
            // may merge into one, as the flags are looked at in every round anyway.
            [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        }

        if (!active)
            continue;
        bool done = active->synced; // a clear the compositor has handled
        if (done)
            active->clear = ClearStatus::Done;
        // Takes any event, not just POLLIN: an owner that closes the pipe may raise only a
        // hang-up, and the end of file must still be read.
        if (!done && active->fd >= 0 && ready > 0 && fds[2].revents) {
            const qsizetype before = active->read.data.size();
            readTransfer(active->read, active->fd, active->maxBytes, done);
            // With a silence limit of 3000 ms, bytes arriving after 2.5 s allow silence until 5.5
            // s. The overall deadline does not move.
            if (active->read.data.size() > before && active->silenceLimit.count() > 0)
                active->silentUntil = Clock::now() + active->silenceLimit;
        }
        // Comes after the reading, so a transfer completed in this same round still counts, under
        // the number of the selection it belongs to.
        if (!done && active->fd >= 0 && active->read.selection != c.changes) {
            // Whatever the old owner still sends is of no use now.
            active->read.status = ReadStatus::Replaced;
            done = true;
        }
        // Tested last, so an answer that arrives together with the deadline is not thrown away.
        if (!done && (waitedOut(active->deadline) || waitedOut(active->silentUntil))) {
            if (active->kind == Request::Kind::Read)
                active->read.status = ReadStatus::NoAnswer;
            else
                active->clear = ClearStatus::Failed;
            done = true;
        }
        if (done) {
            finishRequest(*active);
            active = nullptr;
        }
    }

    // Stopped, or the compositor is gone: nothing is answered any more.
    std::lock_guard lock(mutex_);
    // Under the mutex, so that no later submit() can hand over a request nobody would answer.
    running_ = false;
    if (active) {
        if (active->fd >= 0)
            ::close(active->fd);
        if (active->sync)
            wl_callback_destroy(active->sync);
        // Drops a partly received picture and puts the status back to Failed.
        active->read = {};
        active->clear = ClearStatus::Failed;
        active->done = true;
    } else if (request_) { // handed over after the last look
        // Never started, so its results still say Failed.
        request_->done = true;
    }
    request_ = nullptr;
    answered_.notify_all();
}

} // namespace glimmet
