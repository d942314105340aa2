#include "X11ClipboardProbe.h"

#include "XcbAtom.h"
#include "XcbWindow.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#ifdef GLIMMET_HAVE_XCB_RES
#include <xcb/res.h>
#endif

#include <QFile>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace glimmet {

namespace {

using Clock = std::chrono::steady_clock;
using State = ClipboardPicture::State;

// Picture formats asked for first when an owner offers several: the ones
// that keep every pixel and are quick to read.
const QByteArray preferredFormats[] = { "image/png", "image/bmp" };

// Property contents are read 4 MiB at a time.
constexpr uint32_t ReadUnits = 1u << 20;
// The most bytes taken from an owner: a picture file larger than the largest
// bitmap file is no picture this program can save.
constexpr qint64 MostTransferBytes = std::numeric_limits<qint32>::max();

int msUntil(Clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    return int(std::clamp<qint64>(left.count(), 0, INT_MAX));
}

// The program a process runs: its executable, or else its name.
QString programOfProcess(uint32_t pid)
{
    const QString folder = QStringLiteral("/proc/%1/").arg(pid);
    const QString executable = QFile::symLinkTarget(folder + QLatin1String("exe"));
    if (!executable.isEmpty())
        return executable;
    QFile name(folder + QLatin1String("comm"));
    if (name.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(name.readAll().trimmed());
    return {};
}

} // namespace

struct X11ClipboardProbe::Connection {
    xcb_connection_t *c = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_ATOM_NONE;
    xcb_atom_t clipboardManager = XCB_ATOM_NONE;
    xcb_atom_t targets = XCB_ATOM_NONE;
    xcb_atom_t property = XCB_ATOM_NONE;
    xcb_atom_t data = XCB_ATOM_NONE; // where a picture is delivered
    xcb_atom_t incr = XCB_ATOM_NONE;
    xcb_atom_t png = XCB_ATOM_NONE; // the preferred format, asked for with the formats
    // The first event number of XFixes; 0 without selection events.
    uint8_t selectionEvent = 0;
    // The X-Resource extension tells the process of a client.
    bool clientProcesses = false;
    uint32_t resourceMask = 0; // the part of an X id that a client numbers
    xcb_window_t owner = XCB_NONE; // the owner last probed
    xcb_atom_t imageTarget = XCB_ATOM_NONE; // the picture format it offers
    // Where the picture asked for with the formats was delivered, once its
    // answer came while the formats were awaited (XCB_NONE: refused).
    std::optional<xcb_atom_t> delivered;
    std::unordered_map<xcb_atom_t, QByteArray> names;

    ~Connection() { xcb_disconnect(c); }

    xcb_window_t ownerOf(xcb_atom_t selection)
    {
        xcb_get_selection_owner_reply_t *reply
            = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
        const xcb_window_t result = reply ? reply->owner : xcb_window_t(XCB_NONE);
        std::free(reply);
        return result;
    }

    // Windows of one client share the part of their id above the resource mask.
    [[nodiscard]] uint32_t clientOf(xcb_window_t window) const { return window & ~resourceMask; }

#ifdef GLIMMET_HAVE_XCB_RES
    using ProcessQuestion = std::optional<xcb_res_query_client_ids_cookie_t>;
#else
    using ProcessQuestion = std::optional<unsigned>;
#endif

    // Asks for the process of the client that made window, where the server
    // tells it (local clients): nothing is asked where it does not.
    ProcessQuestion askProcess(xcb_window_t window)
    {
#ifdef GLIMMET_HAVE_XCB_RES
        // (A spec of client 0 would ask for every client.)
        if (!clientProcesses || window == XCB_NONE)
            return std::nullopt;
        const xcb_res_client_id_spec_t spec { window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        return xcb_res_query_client_ids(c, 1, &spec);
#else
        (void)window;
        return std::nullopt;
#endif
    }

    // The answer to askProcess(): the process, 0 for one the server does not know.
    uint32_t processFrom(const ProcessQuestion &asked)
    {
#ifdef GLIMMET_HAVE_XCB_RES
        if (!asked)
            return 0;
        xcb_res_query_client_ids_reply_t *reply
            = xcb_res_query_client_ids_reply(c, *asked, nullptr);
        if (!reply)
            return 0;
        uint32_t pid = 0;
        for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem && pid == 0;
             xcb_res_client_id_value_next(&ids)) {
            const xcb_res_client_id_value_t *value = ids.data;
            if ((value->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
                && xcb_res_client_id_value_value_length(value) >= 1)
                pid = *xcb_res_client_id_value_value(value);
        }
        std::free(reply);
        return pid;
#else
        (void)asked;
        return 0;
#endif
    }

    // Who put the clipboard's contents there is asked for in the same go as
    // other requests, and read from the answers when it is needed.
    struct SourceQuestion {
        xcb_window_t owner = XCB_NONE;
        xcb_get_selection_owner_cookie_t manager {};
        ProcessQuestion process;
    };

    SourceQuestion askSource(xcb_window_t clipboardOwner)
    {
        SourceQuestion asked { clipboardOwner, {}, {} };
        if (clipboardOwner != XCB_NONE) {
            asked.manager = xcb_get_selection_owner(c, clipboardManager);
            asked.process = askProcess(clipboardOwner);
        }
        return asked;
    }

    // The owner's program, and whether that owner is the clipboard manager.
    PictureSource sourceFrom(const SourceQuestion &asked)
    {
        if (asked.owner == XCB_NONE)
            return {};
        xcb_get_selection_owner_reply_t *managerReply
            = xcb_get_selection_owner_reply(c, asked.manager, nullptr);
        const xcb_window_t manager = managerReply ? managerReply->owner : xcb_window_t(XCB_NONE);
        std::free(managerReply);
        const uint32_t process = processFrom(asked.process);
        const bool sameClient = manager != XCB_NONE && clientOf(manager) == clientOf(asked.owner);
        // Only a manager in another client needs a question of its own.
        const uint32_t managerProcess
            = manager == XCB_NONE || sameClient ? 0 : processFrom(askProcess(manager));
        PictureSource source;
        if (process != 0)
            source.program = programOfProcess(process);
        if (source.program.isEmpty())
            source.program = QStringLiteral("X client %1").arg(clientOf(asked.owner), 0, 16);
        source.clipboardManager = sameClient || (process != 0 && process == managerProcess);
        return source;
    }

    // Drops the answers of a question that is no longer needed.
    void forget(const SourceQuestion &asked)
    {
        if (asked.owner == XCB_NONE)
            return;
        xcb_discard_reply(c, asked.manager.sequence);
#ifdef GLIMMET_HAVE_XCB_RES
        if (asked.process)
            xcb_discard_reply(c, asked.process->sequence);
#endif
    }

    // Who offers the picture, asked for with the picture.
    std::optional<SourceQuestion> sourceAsked;

    // The picture asked for and not fetched after all: its answers are
    // left unread.
    void dropPictureQuestion()
    {
        if (sourceAsked)
            forget(*sourceAsked);
        sourceAsked.reset();
        delivered.reset();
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

X11ClipboardProbe::X11ClipboardProbe(std::function<bool(const QByteArray &)> readable,
    std::function<void()> changed, std::function<void()> arrived, Watch watch)
    : readable_(std::move(readable))
    , changed_(std::move(changed))
    , arrived_(std::move(arrived))
{
    auto connection = std::make_unique<Connection>();
    connection->c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection->c))
        return;
    xcb_connection_t *c = connection->c;
    connection->resourceMask = xcb_get_setup(c)->resource_id_mask;
    // Property changes on the window carry an incremental transfer.
    connection->window = kit::createHelperWindow(c, XCB_EVENT_MASK_PROPERTY_CHANGE);
    if (connection->window == XCB_WINDOW_NONE)
        return;
    // The extensions' answers come with the atoms' (one wait for all), and
    // both versions with each other.
    xcb_prefetch_extension_data(c, &xcb_xfixes_id);
#ifdef GLIMMET_HAVE_XCB_RES
    xcb_prefetch_extension_data(c, &xcb_res_id);
#endif
    const std::vector<xcb_atom_t> atoms = kit::internAtoms(c,
        { "CLIPBOARD", "CLIPBOARD_MANAGER", "TARGETS", "GLIMMET_TARGETS", "GLIMMET_PICTURE", "INCR",
            preferredFormats[0].constData() });
    connection->clipboard = atoms[0];
    connection->clipboardManager = atoms[1];
    connection->targets = atoms[2];
    connection->property = atoms[3];
    connection->data = atoms[4];
    connection->incr = atoms[5];
    connection->png = atoms[6];
    for (const xcb_atom_t atom : atoms) {
        if (atom == XCB_ATOM_NONE)
            return;
    }

    // Every new owner of the clipboard, and every owner that goes, is
    // announced by an event: no need to look.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const bool watchOwners = watch == Watch::SelectionEvents && xfixes && xfixes->present;
    xcb_xfixes_query_version_cookie_t fixesAsked {};
    if (watchOwners)
        fixesAsked
            = xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION);
#ifdef GLIMMET_HAVE_XCB_RES
    // Client processes are told from version 1.2 on.
    const xcb_query_extension_reply_t *res = xcb_get_extension_data(c, &xcb_res_id);
    const bool askRes = res && res->present;
    xcb_res_query_version_cookie_t resAsked {};
    if (askRes)
        resAsked = xcb_res_query_version(c, 1, 2);
#endif
    if (watchOwners) {
        xcb_xfixes_query_version_reply_t *version
            = xcb_xfixes_query_version_reply(c, fixesAsked, nullptr);
        if (version && version->major_version >= 1) {
            xcb_xfixes_select_selection_input(c, connection->window, connection->clipboard,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                    | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            connection->selectionEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        }
        std::free(version);
    }
#ifdef GLIMMET_HAVE_XCB_RES
    if (askRes) {
        xcb_res_query_version_reply_t *version = xcb_res_query_version_reply(c, resAsked, nullptr);
        connection->clientProcesses = version
            && (version->server_major > 1
                || (version->server_major == 1 && version->server_minor >= 2));
        std::free(version);
    }
#endif
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    wakeRead_ = pipe[0];
    wakeWrite_ = pipe[1];
    connection_ = std::move(connection);

    // The first answer is there before the window starts, so that its start
    // sees the clipboard as it is.
    connection_->owner = connection_->ownerOf(connection_->clipboard);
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
        wake();
        thread_.join();
    }
    for (const int fd : { wakeRead_, wakeWrite_ }) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool X11ClipboardProbe::seesEveryChange() const
{
    return connection_ && connection_->selectionEvent != 0;
}

X11ClipboardProbe::Offer X11ClipboardProbe::offer() const
{
    std::lock_guard lock(mutex_);
    return answered_ == changes_ ? offer_ : Offer::Unknown;
}

quint64 X11ClipboardProbe::changes() const
{
    std::lock_guard lock(mutex_);
    return changes_;
}

void X11ClipboardProbe::requestProbe()
{
    {
        std::lock_guard lock(mutex_);
        ++changes_;
    }
    wake();
}

void X11ClipboardProbe::requestPicture(quint64 ticket)
{
    {
        std::lock_guard lock(mutex_);
        pictureAsked_ = ticket;
        askWithOffer_ = true;
        // The picture of these contents was handed over already: a capture
        // step that comes before the emptied clipboard is seen would
        // otherwise fetch it again and save it twice.
        if ((fetched_ && fetchedTicket_ == ticket) || (fetching_ && fetchingTicket_ == ticket)
            || (pictureWanted_ && wantedTicket_ == ticket) || handedOver_ == ticket)
            return;
        pictureWanted_ = true;
        wantedTicket_ = ticket;
    }
    wake();
}

std::optional<ClipboardPicture> X11ClipboardProbe::takePicture(quint64 ticket)
{
    std::lock_guard lock(mutex_);
    if (!fetched_ || fetchedTicket_ != ticket)
        return std::nullopt;
    if (fetched_->state != State::Ready)
        return fetched_;
    std::optional<ClipboardPicture> picture = std::move(fetched_);
    fetched_.reset();
    handedOver_ = ticket;
    handedOverOwnerTime_ = fetchedOwnerTime_;
    return picture;
}

bool X11ClipboardProbe::clearClipboard()
{
    unsigned ownerTime = 0;
    {
        std::lock_guard lock(mutex_);
        if (handedOver_)
            ownerTime = handedOverOwnerTime_;
    }
    if (ownerTime == 0)
        return false;
    // Given the time at which its owner took the clipboard, the server
    // empties it only if nobody has taken it since.
    xcb_set_selection_owner(connection_->c, XCB_NONE, connection_->clipboard, ownerTime);
    xcb_flush(connection_->c);
    return true;
}

void X11ClipboardProbe::wake()
{
    const char byte = 1;
    // A full pipe wakes the thread as well.
    (void)!::write(wakeWrite_, &byte, 1);
}

bool X11ClipboardProbe::fetchCancelled(quint64 ticket) const
{
    std::lock_guard lock(mutex_);
    return stopping_ || changes_ != ticket;
}

bool X11ClipboardProbe::noteEvent(const void *event)
{
    const auto *generic = static_cast<const xcb_generic_event_t *>(event);
    const Connection &x = *connection_;
    if (x.selectionEvent == 0 || (generic->response_type & 0x7f) != x.selectionEvent)
        return false;
    const auto *notify = static_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->selection != x.clipboard)
        return false;
    std::lock_guard lock(mutex_);
    ++changes_;
    // A new owner is named; where one went, the server is asked who is left.
    const bool named = notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER;
    eventOwner_ = named ? notify->owner : xcb_window_t(XCB_NONE);
    eventChange_ = named ? changes_ : 0;
    eventOwnerTime_ = named ? notify->selection_timestamp : 0;
    return true;
}

void X11ClipboardProbe::takeEvents()
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_->c)) {
        noteEvent(event);
        std::free(event);
    }
}

void X11ClipboardProbe::waitForEvents(int timeoutMs)
{
    pollfd descriptors[]
        = { { xcb_get_file_descriptor(connection_->c), POLLIN, 0 }, { wakeRead_, POLLIN, 0 } };
    ::poll(descriptors, 2, timeoutMs);
    char bytes[64];
    while (::read(wakeRead_, bytes, sizeof bytes) > 0) { }
}

void X11ClipboardProbe::run()
{
    pthread_setname_np(pthread_self(), ThreadName);
    Connection &x = *connection_;
    // Fetches the picture of a change (fetching_ is set) and hands it over.
    const auto fetchFor = [this](quint64 change, bool asked) {
        const unsigned ownerTime = [this] {
            std::lock_guard lock(mutex_);
            return answeredOwnerTime_;
        }();
        std::optional<ClipboardPicture> picture = fetch(change, asked);
        std::unique_lock lock(mutex_);
        fetching_ = false;
        if (!picture)
            return; // cancelled: whoever still wants a picture asks again
        fetched_ = std::move(picture);
        fetchedTicket_ = change;
        fetchedOwnerTime_ = ownerTime;
        lock.unlock();
        arrived_();
    };
    const bool looking = x.selectionEvent == 0;
    auto nextLook = Clock::now() + std::chrono::milliseconds(LookIntervalMs);
    auto lastProbe = Clock::now();
    for (;;) {
        takeEvents();
        if (xcb_connection_has_error(x.c))
            return; // the display is gone: nothing more to learn
        std::unique_lock lock(mutex_);
        if (stopping_)
            return;
        const quint64 change = changes_;
        const bool stale = change != answered_;
        const bool retry = offer_ == Offer::NoAnswer
            && Clock::now() - lastProbe >= std::chrono::milliseconds(RetryNoAnswerMs);
        // A picture fetched for earlier contents is of no use to anyone.
        if (stale && fetched_ && fetchedTicket_ != change)
            fetched_.reset();
        // A request made before a change is for what the clipboard held then;
        // a request for the new contents comes again.
        if (pictureWanted_ && wantedTicket_ != change)
            pictureWanted_ = false;
        const bool fetchNow = pictureWanted_ && !stale;
        if (!stale && !retry && !fetchNow) {
            int timeout = -1;
            if (looking)
                timeout = msUntil(nextLook);
            if (offer_ == Offer::NoAnswer) {
                const int retryIn = msUntil(lastProbe + std::chrono::milliseconds(RetryNoAnswerMs));
                timeout = timeout < 0 ? retryIn : std::min(timeout, retryIn);
            }
            lock.unlock();
            if (timeout != 0)
                waitForEvents(timeout);
            if (looking && Clock::now() >= nextLook) {
                nextLook = Clock::now() + std::chrono::milliseconds(LookIntervalMs);
                if (x.ownerOf(x.clipboard) != x.owner) {
                    lock.lock();
                    ++changes_;
                }
            }
            continue;
        }

        if (stale || retry) {
            const Offer before = offer_;
            const bool ownerKnown = stale && eventChange_ == change;
            const xcb_window_t knownOwner = eventOwner_;
            const unsigned knownOwnerTime = ownerKnown ? eventOwnerTime_ : 0;
            // Nobody asked for the last picture offered (no name was free):
            // the next one waits to be asked for as well.
            if (imageOffered_ != 0 && pictureAsked_ != imageOffered_)
                askWithOffer_ = false;
            const bool askPicture = stale && askWithOffer_;
            lock.unlock();
            const xcb_window_t owner = ownerKnown ? knownOwner : x.ownerOf(x.clipboard);
            const Offer now = probe(owner, askPicture);
            lastProbe = Clock::now();
            x.owner = owner;
            // The picture asked for is the one to fetch where the owner
            // offers nothing better.
            const bool asked = askPicture && now == Offer::Image && x.imageTarget == x.png;
            if (askPicture && !asked)
                x.dropPictureQuestion();
            lock.lock();
            offer_ = now;
            answered_ = change;
            answeredOwnerTime_ = knownOwnerTime;
            if (now == Offer::Image)
                imageOffered_ = change;
            const bool news = stale || now != before;
            if (asked) {
                fetching_ = true;
                fetchingTicket_ = change;
            }
            lock.unlock();
            if (news)
                changed_();
            if (asked)
                fetchFor(change, true);
            continue;
        }

        // A picture is fetched only for an offer that is up to date.
        pictureWanted_ = false;
        fetching_ = true;
        fetchingTicket_ = change;
        lock.unlock();
        fetchFor(change, false);
    }
}

X11ClipboardProbe::Offer X11ClipboardProbe::probe(unsigned owner, bool askPicture)
{
    connection_->imageTarget = XCB_ATOM_NONE;
    if (owner == XCB_NONE)
        return Offer::Nothing;
    Connection &x = *connection_;
    // A late answer to an earlier question must not pass for this one.
    takeEvents();
    xcb_convert_selection(x.c, x.window, x.clipboard, x.targets, x.property, XCB_CURRENT_TIME);
    x.delivered.reset();
    if (askPicture) {
        // The owner answers both requests at one wake-up.
        xcb_delete_property(x.c, x.window, x.data);
        xcb_convert_selection(x.c, x.window, x.clipboard, x.png, x.data, XCB_CURRENT_TIME);
        x.sourceAsked = x.askSource(owner);
    }
    xcb_flush(x.c);

    const auto deadline = Clock::now() + std::chrono::milliseconds(AnswerLimitMs);
    xcb_atom_t answer = XCB_ATOM_NONE;
    bool answered = false;
    while (!answered) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x.c)) {
            if (!noteEvent(event) && (event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
                const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
                if (notify->requestor == x.window && notify->selection == x.clipboard) {
                    if (notify->target == x.targets) {
                        answer = notify->property;
                        answered = true;
                    } else if (askPicture && notify->target == x.png) {
                        x.delivered = notify->property; // the picture is there already
                    }
                }
            }
            std::free(event);
        }
        if (answered)
            break;
        if (xcb_connection_has_error(x.c))
            return Offer::Unknown;
        const int left = msUntil(deadline);
        if (left <= 0)
            return Offer::NoAnswer;
        pollfd descriptor { xcb_get_file_descriptor(x.c), POLLIN, 0 };
        ::poll(&descriptor, 1, left);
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
            if (!readable_(names[i]))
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

std::optional<ClipboardPicture> X11ClipboardProbe::fetch(quint64 ticket, bool asked)
{
    Connection &x = *connection_;
    if (x.imageTarget == XCB_ATOM_NONE) {
        ClipboardPicture picture = ClipboardPicture::refused(QStringLiteral("not a picture"));
        picture.source = x.sourceFrom(x.askSource(x.owner));
        return picture;
    }
    const xcb_atom_t target = x.imageTarget;
    if (!asked) {
        x.dropPictureQuestion();
        takeEvents();
        xcb_delete_property(x.c, x.window, x.data);
        xcb_convert_selection(x.c, x.window, x.clipboard, target, x.data, XCB_CURRENT_TIME);
        x.sourceAsked = x.askSource(x.owner);
        xcb_flush(x.c);
    }
    // Who offers the picture is read while its owner makes ready to send it.
    const PictureSource source = x.sourceFrom(*x.sourceAsked);
    x.sourceAsked.reset();
    std::optional<ClipboardPicture> picture = transfer(ticket, target);
    if (picture)
        picture->source = source;
    return picture;
}

std::optional<ClipboardPicture> X11ClipboardProbe::transfer(quint64 ticket, unsigned target)
{
    Connection &x = *connection_;

    const auto start = Clock::now();
    const auto endOfTransfer = start + std::chrono::milliseconds(TransferLimitMs);
    enum class Wait { Got, Silent, TooSlow, Cancelled, Broken };
    // Waits for the event that wanted() accepts, for at most the silence
    // limit from now. A change of the clipboard, seen in its event, or the
    // end of the program cuts the wait short.
    const auto waitFor = [&](auto &&wanted) {
        const auto silentAt = Clock::now() + std::chrono::milliseconds(TransferSilenceLimitMs);
        for (;;) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(x.c)) {
                const bool got = !noteEvent(event) && wanted(event);
                std::free(event);
                if (got)
                    return Wait::Got;
            }
            if (xcb_connection_has_error(x.c))
                return Wait::Broken;
            if (fetchCancelled(ticket))
                return Wait::Cancelled;
            const auto now = Clock::now();
            if (now >= endOfTransfer)
                return Wait::TooSlow;
            if (now >= silentAt)
                return Wait::Silent;
            waitForEvents(msUntil(std::min(silentAt, endOfTransfer)) + 1);
        }
    };

    // The answer may have come while the formats were awaited.
    xcb_atom_t delivered = x.delivered.value_or(XCB_ATOM_NONE);
    Wait waited = x.delivered ? Wait::Got : waitFor([&](xcb_generic_event_t *event) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        const auto *notify = reinterpret_cast<xcb_selection_notify_event_t *>(event);
        if (notify->requestor != x.window || notify->selection != x.clipboard
            || notify->target != target)
            return false;
        delivered = notify->property;
        return true;
    });
    x.delivered.reset();
    switch (waited) {
    case Wait::Got: break;
    case Wait::Cancelled: return std::nullopt;
    case Wait::Broken: return ClipboardPicture::refused(QStringLiteral("clipboard not readable"));
    case Wait::TooSlow:
    case Wait::Silent: return ClipboardPicture::refused(QStringLiteral("never sent by its owner"));
    }
    if (delivered == XCB_ATOM_NONE)
        return ClipboardPicture::refused(QStringLiteral("refused by its owner"));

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
                return ClipboardPicture::refused(QStringLiteral("clipboard not readable"));
            if (waited == Wait::Silent)
                return ClipboardPicture::refused(QStringLiteral("transfer stopped"));
            if (waited == Wait::TooSlow)
                return ClipboardPicture::refused(QStringLiteral("transfer too slow"));
            const qsizetype before = bytes.size();
            read = x.takeData(bytes, type);
            if (read != Connection::Read::Done || bytes.size() == before)
                break;
        }
    }
    if (read == Connection::Read::TooLarge)
        return ClipboardPicture::refused(QStringLiteral("too large"));
    if (read == Connection::Read::Failed)
        return ClipboardPicture::refused(QStringLiteral("transfer failed"));
    return decodePicture(bytes);
}

} // namespace glimmet
