// Screen, pointer and shading on Windows, through Win32: the pointer with
// GetCursorPos and SetCursorPos, the screen with GDI from the screen's device
// context. Coordinates are physical pixels of the virtual desktop on every
// monitor, whatever scale each has.
#include "QtSamplerPlatform.h"

#include "HelpWindow.h"

#include <QWidget>

#include <cstring>

#include <windows.h>

namespace pimsel {

namespace {

// Physical pixels for the calls made while it lives. Qt 6 makes the process
// per-monitor DPI aware already; a thread that is not (Qt told otherwise)
// would see scaled positions and a scaled screen.
class PhysicalPixels {
public:
    PhysicalPixels()
        : previous_(SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
    {
    }
    ~PhysicalPixels()
    {
        if (previous_)
            SetThreadDpiAwarenessContext(previous_);
    }
    PhysicalPixels(const PhysicalPixels &) = delete;
    PhysicalPixels &operator=(const PhysicalPixels &) = delete;

private:
    DPI_AWARENESS_CONTEXT previous_;
};

BOOL CALLBACK addMonitor(HMONITOR, HDC, LPRECT rect, LPARAM desktop)
{
    *reinterpret_cast<QRegion *>(desktop)
        += QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    return TRUE;
}

// The monitors' union: the virtual desktop's bounding box may hold places
// that no monitor shows.
QRegion monitors()
{
    QRegion desktop;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&desktop));
    return desktop;
}

} // namespace

// The screen's device context is taken once and kept; the copy goes into a
// DIB section of the square's size, made again only when the zoom changes it.
struct QtSamplerPlatform::Native {
    HDC screen = nullptr;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previousBitmap = nullptr;
    void *bits = nullptr;
    QSize bitmapSize;
    QPoint lastPointer;

    Native()
    {
        const PhysicalPixels physical;
        screen = GetDC(nullptr);
        if (screen)
            memory = CreateCompatibleDC(screen);
    }

    ~Native()
    {
        dropBitmap();
        if (memory)
            DeleteDC(memory);
        if (screen)
            ReleaseDC(nullptr, screen);
    }

    Native(const Native &) = delete;
    Native &operator=(const Native &) = delete;

    void dropBitmap()
    {
        if (!bitmap)
            return;
        SelectObject(memory, previousBitmap);
        DeleteObject(bitmap);
        bitmap = nullptr;
        bits = nullptr;
        bitmapSize = {};
    }

    // A top-down 32-bit DIB section of size selected into memory.
    bool bitmapOf(const QSize &size)
    {
        if (bitmap && bitmapSize == size)
            return true;
        dropBitmap();
        if (!memory || size.isEmpty())
            return false;
        BITMAPINFO info;
        std::memset(&info, 0, sizeof info);
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = size.width();
        info.bmiHeader.biHeight = -size.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!bitmap || !bits) {
            bitmap = nullptr;
            return false;
        }
        previousBitmap = SelectObject(memory, bitmap);
        bitmapSize = size;
        return true;
    }
};

QtSamplerPlatform::QtSamplerPlatform()
    : native_(std::make_unique<Native>())
{
}

QtSamplerPlatform::~QtSamplerPlatform()
{
    delete help_.data();
}

bool QtSamplerPlatform::usesX11() const
{
    return false;
}

bool QtSamplerPlatform::reportsPointerMotion() const
{
    return false;
}

std::optional<unsigned> QtSamplerPlatform::requestsSent()
{
    return std::nullopt;
}

QPoint QtSamplerPlatform::pointerPos()
{
    const PhysicalPixels physical;
    POINT pos;
    // It fails while another desktop (a password prompt) has the input: the
    // pointer is taken to stand where it was last seen.
    if (GetCursorPos(&pos))
        native_->lastPointer = QPoint(pos.x, pos.y);
    return native_->lastPointer;
}

void QtSamplerPlatform::setPointerPos(QPoint pos)
{
    const PhysicalPixels physical;
    SetCursorPos(pos.x(), pos.y());
}

// Windows tells no pointer motion without a hook into every program's input:
// the sampler asks for the position at every tick.
bool QtSamplerPlatform::watchPointerMotion(std::function<void()>)
{
    return false;
}

void QtSamplerPlatform::awaitPointerMotion() { }

bool QtSamplerPlatform::takePointerMotion()
{
    return false;
}

QImage QtSamplerPlatform::grabScreen(const QRect &rect)
{
    const PhysicalPixels physical;
    ScreenSquare square(rect, monitors());
    if (square.onDesktop.isEmpty())
        return square.image;
    if (!native_->screen || !native_->bitmapOf(rect.size()))
        return {};
    // CAPTUREBLT takes layered windows (menus, tooltips) too, as they show.
    for (const QRect &part : square.onDesktop)
        if (!BitBlt(native_->memory, part.x() - rect.x(), part.y() - rect.y(), part.width(),
                part.height(), native_->screen, part.x(), part.y(), SRCCOPY | CAPTUREBLT))
            return {};
    GdiFlush();
    // The DIB holds 0x00RRGGBB per pixel, as QRgb does without its alpha.
    const auto *bits = static_cast<const quint32 *>(native_->bits);
    for (const QRect &part : square.onDesktop) {
        const QRect at = part.translated(-rect.topLeft());
        for (int y = at.top(); y <= at.bottom(); ++y) {
            const quint32 *in = bits + y * rect.width();
            auto *out = reinterpret_cast<QRgb *>(square.image.scanLine(y));
            for (int x = at.left(); x <= at.right(); ++x)
                out[x] = in[x] | 0xff000000u;
        }
    }
    return square.image;
}

// Windows shades no window: rolled up, the window keeps its last rolled
// height, and nobody else shades it.
void QtSamplerPlatform::setShaded(QWidget *, bool) { }

void QtSamplerPlatform::watchShading(QWidget *, std::function<void(bool shaded)>) { }

} // namespace pimsel
