// Screen, pointer and shading where there is no Win32: through xcb on X11, so
// that positions and pixels are device pixels whatever scaling Qt applies;
// without an X server (or xcb built in), through Qt's screens and cursor.
#include "QtSamplerPlatform.h"

#include "HelpWindow.h"

#include <QAbstractNativeEventFilter>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#ifdef PIMSEL_HAVE_XCB
#include "XcbAtom.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#endif

namespace pimsel {

#ifdef PIMSEL_HAVE_XCB

// Screen and pointer go through a connection of the platform's own, which
// also receives the pointer's raw motion: on Qt's connection those events
// would reach Qt first, and the requests that count the sampler's cost would
// mix with Qt's. The window manager's shading concerns Qt's windows and stays
// on Qt's connection.
struct QtSamplerPlatform::Native final : QAbstractNativeEventFilter {
    xcb_connection_t *qt = nullptr;
    xcb_connection_t *connection = nullptr; // the own one, or Qt's when it cannot be had
    bool ownConnection = false;
    xcb_window_t root = 0;
    int rootWidth = 0;
    int rootHeight = 0;
    // The fast pixel path reads 32-bit little-endian pixels with red in
    // bits 16-23; other screens go through Qt.
    bool plainPixels = false;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateShaded = XCB_ATOM_NONE;
    xcb_window_t watched = 0;
    bool watchedShaded = false;
    std::function<void(bool)> shadingChanged;

    // Raw motion: XInput's major opcode, 0 when the server does not report it.
    uint8_t inputOpcode = 0;
    std::unique_ptr<QSocketNotifier> readable;
    // After a wake-up by events the socket rests for one sampling interval,
    // so that a fast mouse costs at most one wake-up per interval.
    QTimer rest;
    std::function<void()> moved;
    bool awaiting = false;
    bool pending = false;
    bool taking = false; // the sampler takes the motion itself at every tick
    unsigned probes = 0;

    ~Native() override
    {
        readable.reset();
        if (ownConnection)
            xcb_disconnect(connection);
    }

    static std::unique_ptr<Native> open()
    {
        auto *native
            = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!native || !native->connection())
            return nullptr;
        auto x = std::make_unique<Native>();
        x->qt = native->connection();
        int screenNumber = 0;
        xcb_connection_t *own = xcb_connect(nullptr, &screenNumber);
        if (own && !xcb_connection_has_error(own)) {
            x->connection = own;
            x->ownConnection = true;
        } else {
            if (own)
                xcb_disconnect(own);
            x->connection = x->qt;
            screenNumber = 0;
        }
        const xcb_setup_t *setup = xcb_get_setup(x->connection);
        // The display's default screen, where Qt's widgets live too.
        auto roots = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && roots.rem; ++i)
            xcb_screen_next(&roots);
        const xcb_screen_t *screen = roots.rem ? roots.data : nullptr;
        if (!screen)
            return nullptr;
        x->root = screen->root;
        int bitsPerPixel = 0;
        for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
            if (f.data->depth == screen->root_depth)
                bitsPerPixel = f.data->bits_per_pixel;
        bool standardMasks = false;
        for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == screen->root_visual)
                    standardMasks = v.data->red_mask == 0xff0000u && v.data->green_mask == 0xff00u
                        && v.data->blue_mask == 0xffu;
        x->plainPixels = bitsPerPixel == 32 && standardMasks
            && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST
            && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
        // All that is asked of the server here is asked before any answer
        // is awaited: one wait for all. Atoms are the server's, the same on
        // every connection.
        if (x->ownConnection)
            xcb_prefetch_extension_data(x->connection, &xcb_input_id);
        const xcb_get_geometry_cookie_t rootSize = xcb_get_geometry(x->connection, x->root);
        const std::vector<xcb_atom_t> atoms
            = kit::internAtoms(x->connection, { "_NET_WM_STATE", "_NET_WM_STATE_SHADED" });
        x->netWmState = atoms[0];
        x->netWmStateShaded = atoms[1];
        x->takeRootSize(rootSize);
        if (x->ownConnection)
            x->selectRawMotion();
        return x;
    }

    // Asks for the raw motion of every pointing device on the root window.
    // XInput 2.1 or later delivers it also while another client grabs the
    // pointer (a drag); an older server is asked every tick instead.
    void selectRawMotion()
    {
        const xcb_query_extension_reply_t *input
            = xcb_get_extension_data(connection, &xcb_input_id);
        if (!input || !input->present)
            return;
        // The selection goes with the question of the version, so that both
        // cost one wait; a server older than 2.1 has it taken back.
        const xcb_input_xi_query_version_cookie_t versionAsked
            = xcb_input_xi_query_version(connection, 2, 2);
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } select { { XCB_INPUT_DEVICE_ALL_MASTER, 1 }, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION };
        const xcb_void_cookie_t selected
            = xcb_input_xi_select_events_checked(connection, root, 1, &select.head);
        xcb_input_xi_query_version_reply_t *version
            = xcb_input_xi_query_version_reply(connection, versionAsked, nullptr);
        const bool recent = version
            && (version->major_version > 2
                || (version->major_version == 2 && version->minor_version >= 1));
        std::free(version);
        xcb_generic_error_t *error = xcb_request_check(connection, selected);
        if (error || !recent) {
            if (!error) {
                const xcb_input_event_mask_t none { XCB_INPUT_DEVICE_ALL_MASTER, 0 };
                xcb_input_xi_select_events(connection, root, 1, &none);
                xcb_flush(connection);
            }
            std::free(error);
            return;
        }
        inputOpcode = input->major_opcode;
        readable = std::make_unique<QSocketNotifier>(
            xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(readable.get(), &QSocketNotifier::activated, readable.get(), [this] {
            readEvents(true);
            // Rest a while: what comes meanwhile is read in one go.
            readable->setEnabled(false);
            rest.start();
        });
        rest.setSingleShot(true);
        rest.setInterval(50);
        QObject::connect(&rest, &QTimer::timeout, readable.get(), [this] {
            readEvents(true);
            listen();
        });
    }

    // Wakes the program when events come, unless the sampler takes them.
    void listen()
    {
        const bool on = !taking && !rest.isActive() && !xcb_connection_has_error(connection);
        if (readable->isEnabled() != on)
            readable->setEnabled(on);
    }

    void await()
    {
        taking = false;
        awaiting = true;
        readEvents(true);
        listen();
    }

    bool take()
    {
        taking = true;
        awaiting = false;
        rest.stop();
        listen();
        readEvents(true);
        return std::exchange(pending, false);
    }

    [[nodiscard]] bool reportsMotion() const { return inputOpcode != 0; }

    // Takes the events that have come, from the socket too unless only those
    // already read are wanted, and reports motion when it is asked for.
    void readEvents(bool fromSocket)
    {
        if (!reportsMotion())
            return;
        // The socket is read once: what comes after is read with the next
        // reply, or wakes the program when it listens.
        takeQueuedEvents();
        if (fromSocket) {
            if (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
                noteEvent(event);
                takeQueuedEvents();
            }
        }
        if (xcb_connection_has_error(connection)) {
            rest.stop();
            listen();
        }
        if (awaiting && pending && moved) {
            awaiting = false;
            pending = false;
            moved();
        }
    }

    void noteEvent(xcb_generic_event_t *event)
    {
        if ((event->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event);
            if (generic->extension == inputOpcode && generic->event_type == XCB_INPUT_RAW_MOTION)
                pending = true;
        }
        std::free(event);
    }

    void takeQueuedEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_queued_event(connection))
            noteEvent(event);
    }

    // A reply read from the connection may have brought events with it.
    void afterReply() { readEvents(false); }

    void refreshRootSize() { takeRootSize(xcb_get_geometry(connection, root)); }

    void takeRootSize(xcb_get_geometry_cookie_t asked)
    {
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(connection, asked, nullptr);
        if (g) {
            rootWidth = g->width;
            rootHeight = g->height;
        }
        std::free(g);
    }

    // Copies the part of the root window inside clip (already within the
    // root) into image at clip's place relative to origin.
    xcb_get_image_cookie_t requestImage(const QRect &area)
    {
        return xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
            static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
            static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), ~0u);
    }

    // Copies the part clip of the root window (within area, the part that
    // was asked for) into image at clip's place relative to origin.
    bool copyImage(xcb_get_image_cookie_t cookie, const QRect &area, const QRect &clip,
        const QPoint &origin, QImage &image)
    {
        xcb_generic_error_t *error = nullptr;
        xcb_get_image_reply_t *reply = xcb_get_image_reply(connection, cookie, &error);
        std::free(error);
        afterReply();
        if (!reply)
            return false;
        const int length = xcb_get_image_data_length(reply);
        const auto *data = reinterpret_cast<const uint32_t *>(xcb_get_image_data(reply));
        const bool fits = length >= area.width() * area.height() * 4;
        if (fits) {
            for (int row = 0; row < clip.height(); ++row) {
                const uint32_t *in
                    = data + (clip.y() - area.y() + row) * area.width() + (clip.x() - area.x());
                auto *out = reinterpret_cast<QRgb *>(image.scanLine(clip.y() - origin.y() + row))
                    + (clip.x() - origin.x());
                for (int col = 0; col < clip.width(); ++col)
                    out[col] = in[col] | 0xff000000u;
            }
        }
        std::free(reply);
        return fits;
    }

    bool readInto(const QRect &clip, const QPoint &origin, QImage &image)
    {
        return copyImage(requestImage(clip), clip, clip, origin, image);
    }

    // While the pointer moves, the screen round it is asked for together
    // with its position: the square last captured with a margin, which holds
    // the next square unless the pointer moved far. One wait for the X server
    // instead of two at each sample.
    static constexpr int PrefetchMargin = 32;
    QRect lastCapture;
    QRect prefetched;
    xcb_get_image_cookie_t prefetch {};

    void prefetchAround()
    {
        dropPrefetch();
        if (!plainPixels || lastCapture.isEmpty())
            return;
        const QRect area
            = lastCapture.adjusted(-PrefetchMargin, -PrefetchMargin, PrefetchMargin, PrefetchMargin)
            & QRect(0, 0, rootWidth, rootHeight);
        if (area.isEmpty())
            return;
        prefetch = requestImage(area);
        prefetched = area;
    }

    void dropPrefetch()
    {
        if (prefetched.isEmpty())
            return;
        xcb_discard_reply(connection, prefetch.sequence);
        prefetched = {};
    }

    // The prefetched screen for clip, when it holds it; false otherwise.
    bool takePrefetch(const QRect &clip, const QPoint &origin, QImage &image)
    {
        if (prefetched.isEmpty() || !prefetched.contains(clip)) {
            dropPrefetch();
            return false;
        }
        const QRect area = prefetched;
        prefetched = {};
        return copyImage(prefetch, area, clip, origin, image);
    }

    bool readShaded(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            qt, xcb_get_property(qt, 0, window, netWmState, XCB_ATOM_ATOM, 0, 64), nullptr);
        bool shaded = false;
        if (reply && reply->format == 32) {
            const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
            const int count = xcb_get_property_value_length(reply) / 4;
            for (int i = 0; i < count; ++i)
                shaded = shaded || atoms[i] == netWmStateShaded;
        }
        std::free(reply);
        return shaded;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !watched || !shadingChanged)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = static_cast<const xcb_property_notify_event_t *>(message);
        if (property->window != watched || property->atom != netWmState)
            return false;
        const bool shaded = readShaded(watched);
        if (shaded != watchedShaded) {
            watchedShaded = shaded;
            // Run after Qt has handled the event itself.
            QTimer::singleShot(0, qApp, [callback = shadingChanged, shaded] { callback(shaded); });
        }
        return false;
    }
};

#else

struct QtSamplerPlatform::Native { };

#endif

QtSamplerPlatform::QtSamplerPlatform()
{
#ifdef PIMSEL_HAVE_XCB
    native_ = Native::open();
    if (native_) {
        qApp->installNativeEventFilter(native_.get());
        const auto refresh = [x = native_.get()] { x->refreshRootSize(); };
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, refresh);
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, refresh);
    }
#endif
}

QtSamplerPlatform::~QtSamplerPlatform()
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && qApp)
        qApp->removeNativeEventFilter(native_.get());
#endif
    delete help_.data();
}

bool QtSamplerPlatform::usesX11() const
{
    return native_ != nullptr;
}

QPoint QtSamplerPlatform::pointerPos()
{
#ifdef PIMSEL_HAVE_XCB
    if (native_) {
        const xcb_query_pointer_cookie_t cookie
            = xcb_query_pointer(native_->connection, native_->root);
        native_->prefetchAround();
        xcb_query_pointer_reply_t *reply
            = xcb_query_pointer_reply(native_->connection, cookie, nullptr);
        native_->afterReply();
        if (reply) {
            const QPoint pos(reply->root_x, reply->root_y);
            std::free(reply);
            return pos;
        }
    }
#endif
    // Qt's cursor position is in device-independent pixels; the screen it is
    // on scales it back to device pixels.
    const QPoint logical = QCursor::pos();
    const QScreen *screen = QGuiApplication::screenAt(logical);
    if (!screen)
        return logical;
    const QPoint origin = screen->geometry().topLeft();
    return origin + (logical - origin) * screen->devicePixelRatio();
}

bool QtSamplerPlatform::watchPointerMotion(std::function<void()> moved)
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && native_->reportsMotion()) {
        native_->moved = std::move(moved);
        return true;
    }
#endif
    Q_UNUSED(moved);
    return false;
}

void QtSamplerPlatform::awaitPointerMotion()
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && native_->reportsMotion())
        native_->await();
#endif
}

bool QtSamplerPlatform::takePointerMotion()
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && native_->reportsMotion())
        return native_->take();
#endif
    return false;
}

std::optional<unsigned> QtSamplerPlatform::requestsSent()
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && native_->ownConnection) {
        // The sequence number of a no-operation request is the count of all
        // requests so far, the probes included.
        const unsigned sequence = xcb_no_operation(native_->connection).sequence;
        xcb_flush(native_->connection);
        return sequence - ++native_->probes;
    }
#endif
    return std::nullopt;
}

bool QtSamplerPlatform::reportsPointerMotion() const
{
#ifdef PIMSEL_HAVE_XCB
    return native_ && native_->reportsMotion();
#else
    return false;
#endif
}

void QtSamplerPlatform::setPointerPos(QPoint pos)
{
#ifdef PIMSEL_HAVE_XCB
    if (native_) {
        xcb_warp_pointer(native_->connection, XCB_NONE, native_->root, 0, 0, 0, 0,
            static_cast<int16_t>(pos.x()), static_cast<int16_t>(pos.y()));
        xcb_flush(native_->connection);
        return;
    }
#endif
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        const QPoint logical = g.topLeft() + (pos - g.topLeft()) / screen->devicePixelRatio();
        if (g.contains(logical)) {
            QCursor::setPos(screen, logical);
            return;
        }
    }
    QCursor::setPos(pos);
}

QImage QtSamplerPlatform::grabScreen(const QRect &rect)
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && native_->plainPixels) {
        native_->lastCapture = rect;
        ScreenSquare square(rect, QRect(0, 0, native_->rootWidth, native_->rootHeight));
        // The root window is one rectangle, and so is its part within rect.
        QRect clip = square.onDesktop.boundingRect();
        if (clip.isEmpty()) {
            native_->dropPrefetch();
            return square.image;
        }
        if (native_->takePrefetch(clip, rect.topLeft(), square.image)
            || native_->readInto(clip, rect.topLeft(), square.image))
            return square.image;
        // The desktop may have changed size under us: try once more.
        native_->refreshRootSize();
        ScreenSquare again(rect, QRect(0, 0, native_->rootWidth, native_->rootHeight));
        clip = again.onDesktop.boundingRect();
        if (clip.isEmpty() || native_->readInto(clip, rect.topLeft(), again.image))
            return again.image;
        return {};
    }
#endif
    // Each screen grabs its own part, in device pixels relative to its
    // own top-left corner.
    QRegion desktop;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        desktop += QRect(g.topLeft(), g.size() * screen->devicePixelRatio());
    }
    ScreenSquare square(rect, desktop);
    bool any = false;
    QPainter painter(&square.image);
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect g = screen->geometry();
        const QRect part = (square.onDesktop & QRect(g.topLeft(), g.size() * ratio)).boundingRect();
        if (part.isEmpty())
            continue;
        const QRect logical(
            g.topLeft() + (part.topLeft() - g.topLeft()) / ratio, part.size() / ratio);
        QImage grabbed = screen
                             ->grabWindow(0, logical.x() - g.x(), logical.y() - g.y(),
                                 logical.width(), logical.height())
                             .toImage();
        if (grabbed.isNull())
            continue;
        if (grabbed.size() != part.size())
            grabbed = grabbed.scaled(part.size());
        painter.drawImage(part.topLeft() - rect.topLeft(), grabbed);
        any = true;
    }
    painter.end();
    if (!any && !QGuiApplication::screens().isEmpty()
        && QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1, 1).isNull())
        return {};
    return square.image;
}

void QtSamplerPlatform::setShaded(QWidget *window, bool shaded)
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && window) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window->winId());
        event.type = native_->netWmState;
        event.data.data32[0] = shaded ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = native_->netWmStateShaded;
        event.data.data32[3] = 1; // request from a normal application
        if (event.window == native_->watched)
            native_->watchedShaded = shaded; // our own request is no news
        xcb_send_event(native_->qt, 0, native_->root,
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
            reinterpret_cast<const char *>(&event));
        xcb_flush(native_->qt);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(shaded);
#endif
    // Without a window manager that shades, the window keeps its last
    // rolled height.
}

void QtSamplerPlatform::watchShading(QWidget *window, std::function<void(bool shaded)> changed)
{
#ifdef PIMSEL_HAVE_XCB
    if (native_ && window) {
        native_->watched = static_cast<xcb_window_t>(window->winId());
        native_->watchedShaded = native_->readShaded(native_->watched);
        native_->shadingChanged = std::move(changed);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(changed);
#endif
}

} // namespace pimsel
