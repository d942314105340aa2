#include "QtSamplerPlatform.h"

#include "HelpWindow.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#ifdef PIMSEL_HAVE_XCB
#include "XcbAtom.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace pimsel {

#ifdef PIMSEL_HAVE_XCB

struct QtSamplerPlatform::X11 final : QAbstractNativeEventFilter {
    xcb_connection_t *connection = nullptr;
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

    static std::unique_ptr<X11> open()
    {
        auto *native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                               : nullptr;
        if (!native || !native->connection())
            return nullptr;
        auto x = std::make_unique<X11>();
        x->connection = native->connection();
        const xcb_setup_t *setup = xcb_get_setup(x->connection);
        // Qt's widgets live on the first X screen; it is the one pimsel reads.
        const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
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
                    standardMasks = v.data->red_mask == 0xff0000u
                        && v.data->green_mask == 0xff00u && v.data->blue_mask == 0xffu;
        x->plainPixels = bitsPerPixel == 32 && standardMasks
            && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST
            && Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
        x->netWmState = kit::internAtom(x->connection, "_NET_WM_STATE");
        x->netWmStateShaded = kit::internAtom(x->connection, "_NET_WM_STATE_SHADED");
        x->refreshRootSize();
        return x;
    }

    void refreshRootSize()
    {
        xcb_get_geometry_reply_t *g
            = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, root), nullptr);
        if (g) {
            rootWidth = g->width;
            rootHeight = g->height;
        }
        std::free(g);
    }

    // Copies the part of the root window inside clip (already within the
    // root) into image at clip's place relative to origin.
    bool readInto(const QRect &clip, const QPoint &origin, QImage &image)
    {
        xcb_generic_error_t *error = nullptr;
        xcb_get_image_reply_t *reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                          static_cast<int16_t>(clip.x()), static_cast<int16_t>(clip.y()),
                          static_cast<uint16_t>(clip.width()),
                          static_cast<uint16_t>(clip.height()), ~0u),
            &error);
        std::free(error);
        if (!reply)
            return false;
        const int length = xcb_get_image_data_length(reply);
        const uint8_t *data = xcb_get_image_data(reply);
        const bool fits = length >= clip.width() * clip.height() * 4;
        if (fits) {
            for (int row = 0; row < clip.height(); ++row) {
                const auto *in = reinterpret_cast<const uint32_t *>(data) + row * clip.width();
                auto *out = reinterpret_cast<QRgb *>(image.scanLine(clip.y() - origin.y() + row))
                    + (clip.x() - origin.x());
                for (int col = 0; col < clip.width(); ++col)
                    out[col] = in[col] | 0xff000000u;
            }
        }
        std::free(reply);
        return fits;
    }

    bool readShaded(xcb_window_t window)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 64), nullptr);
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

struct QtSamplerPlatform::X11 {};

#endif

QtSamplerPlatform::QtSamplerPlatform()
{
#ifdef PIMSEL_HAVE_XCB
    x11_ = X11::open();
    if (x11_) {
        qApp->installNativeEventFilter(x11_.get());
        const auto refresh = [x = x11_.get()] { x->refreshRootSize(); };
        QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, refresh);
        QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, refresh);
    }
#endif
}

QtSamplerPlatform::~QtSamplerPlatform()
{
#ifdef PIMSEL_HAVE_XCB
    if (x11_ && qApp)
        qApp->removeNativeEventFilter(x11_.get());
#endif
    delete help_.data();
}

bool QtSamplerPlatform::usesX11() const
{
    return x11_ != nullptr;
}

QPoint QtSamplerPlatform::pointerPos()
{
#ifdef PIMSEL_HAVE_XCB
    if (x11_) {
        xcb_query_pointer_reply_t *reply = xcb_query_pointer_reply(
            x11_->connection, xcb_query_pointer(x11_->connection, x11_->root), nullptr);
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

void QtSamplerPlatform::setPointerPos(QPoint pos)
{
#ifdef PIMSEL_HAVE_XCB
    if (x11_) {
        xcb_warp_pointer(x11_->connection, XCB_NONE, x11_->root, 0, 0, 0, 0,
                         static_cast<int16_t>(pos.x()), static_cast<int16_t>(pos.y()));
        xcb_flush(x11_->connection);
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
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
#ifdef PIMSEL_HAVE_XCB
    if (x11_ && x11_->plainPixels) {
        QRect clip = rect & QRect(0, 0, x11_->rootWidth, x11_->rootHeight);
        if (clip.isEmpty())
            return image;
        if (x11_->readInto(clip, rect.topLeft(), image))
            return image;
        // The desktop may have changed size under us: try once more.
        x11_->refreshRootSize();
        clip = rect & QRect(0, 0, x11_->rootWidth, x11_->rootHeight);
        if (clip.isEmpty() || x11_->readInto(clip, rect.topLeft(), image))
            return image;
        return {};
    }
#endif
    // Each screen grabs its own part, in device pixels relative to its
    // own top-left corner.
    bool any = false;
    QPainter painter(&image);
    for (QScreen *screen : QGuiApplication::screens()) {
        const qreal ratio = screen->devicePixelRatio();
        const QRect g = screen->geometry();
        const QRect device(g.topLeft(), g.size() * ratio);
        const QRect part = rect & device;
        if (part.isEmpty())
            continue;
        const QRect logical(g.topLeft() + (part.topLeft() - g.topLeft()) / ratio,
                            part.size() / ratio);
        QImage grabbed = screen->grabWindow(0, logical.x() - g.x(), logical.y() - g.y(),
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
    return image;
}

std::optional<QString> QtSamplerPlatform::setClipboardText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return QStringLiteral("Cannot open clipboard");
    clipboard->setText(text);
    return std::nullopt;
}

std::optional<QString> QtSamplerPlatform::setClipboardImage(const QImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return QStringLiteral("Cannot open clipboard");
    clipboard->setImage(image);
    return std::nullopt;
}

void QtSamplerPlatform::showHelpContents(QWidget *parent, const QString &helpFile)
{
    showHelpTopic(parent, helpFile, 0);
}

void QtSamplerPlatform::showHelpTopic(QWidget *, const QString &helpFile, int context)
{
    // The viewer is a window of its own, like a separate help program: it
    // stays open while the user goes on picking colours.
    if (!help_)
        help_ = new HelpWindow;
    help_->showHelp(helpFile, context);
}

void QtSamplerPlatform::waitProcessingEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void QtSamplerPlatform::setShaded(QWidget *window, bool shaded)
{
#ifdef PIMSEL_HAVE_XCB
    if (x11_ && window) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(window->winId());
        event.type = x11_->netWmState;
        event.data.data32[0] = shaded ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        event.data.data32[1] = x11_->netWmStateShaded;
        event.data.data32[3] = 1; // request from a normal application
        if (event.window == x11_->watched)
            x11_->watchedShaded = shaded; // our own request is no news
        xcb_send_event(x11_->connection, 0, x11_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(x11_->connection);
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
    if (x11_ && window) {
        x11_->watched = static_cast<xcb_window_t>(window->winId());
        x11_->watchedShaded = x11_->readShaded(x11_->watched);
        x11_->shadingChanged = std::move(changed);
    }
#else
    Q_UNUSED(window);
    Q_UNUSED(changed);
#endif
}

} // namespace pimsel
