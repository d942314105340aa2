// Figures of the clipboard picture saver in a real X server, each beside its
// floor: the processor time of the waiting program beside a bare Qt window;
// the time from a flat 1920 x 1080 picture put on the clipboard (by xclip) to
// its file complete on disk beside reading the PNG from xclip and copying the
// bitmap file, the two taking turns (21 of each, every one after the same
// rest); the memory after pictures up to 3840 x 2160 beside a bare Qt
// window. Then the name search in a full folder and how long the window
// stalls while a clipboard owner never answers.
#include "../tests/HungClipboardOwner.h"
#include "../tests/TestPictures.h"
#include "BenchTools.h"
#include "BmpFile.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "Form1.h"
#include "QtCaptureSystem.h"
#include "QtDialogs.h"
#include "XcbAtom.h"
#include "XcbWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <csignal>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace glimmet;
using kitbench::median;
using kitbench::ratio;

namespace {

constexpr int LatencyRuns = 21;
constexpr double IdleSeconds = 10;

// Runs the event loop for ms, as the program's own loop runs it.
void processEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One colour all over, another for each run.
QImage flatPicture(int width, int height, int run)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb((run * 37 + 20) & 255, (run * 91 + 40) & 255, (run * 53 + 60) & 255));
    return image;
}

// xclip serving bytes as image/png until another program takes the clipboard.
std::unique_ptr<QProcess> startXclip(const QByteArray &bytes)
{
    auto xclip = std::make_unique<QProcess>();
    xclip->start(
        QStringLiteral("xclip"), { "-quiet", "-selection", "clipboard", "-t", "image/png", "-i" });
    xclip->waitForStarted();
    // Handed over at once: no event loop runs while the copy is timed.
    xclip->write(bytes);
    while (xclip->bytesToWrite() > 0 && xclip->waitForBytesWritten(5000)) { }
    xclip->closeWriteChannel();
    return xclip;
}

// The floor of a copy: what any saver must do at least. It learns of the new
// owner from the server's event, reads the PNG from it, and copies a bitmap
// file of the picture, made beforehand, into a new file; then it has the copy
// flushed to the disk, as a saver that empties the clipboard only once the
// picture is safe must do before it empties it.
class CopyFloor {
public:
    CopyFloor()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        window_ = kit::createHelperWindow(c_, XCB_EVENT_MASK_PROPERTY_CHANGE);
        clipboard_ = kit::internAtom(c_, "CLIPBOARD");
        png_ = kit::internAtom(c_, "image/png");
        property_ = kit::internAtom(c_, "BENCH_PICTURE");
        incr_ = kit::internAtom(c_, "INCR");
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return;
        std::free(xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 5, 0), nullptr));
        xcb_xfixes_select_selection_input(
            c_, window_, clipboard_, XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        selectionEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_flush(c_);
    }
    ~CopyFloor() { xcb_disconnect(c_); }

    [[nodiscard]] bool usable() const { return selectionEvent_ != 0; }

    // Milliseconds from xclip's start to the bitmap copied; the PNG's part of
    // it in readMs, the time until the copy is on the disk in syncedMs.
    std::optional<double> run(const QByteArray &png, const QString &bitmap, const QString &copy,
        double &readMs, double &syncedMs)
    {
        // Events of glimmet's turn, before this one, are of no interest.
        while (xcb_generic_event_t *stale = xcb_poll_for_event(c_))
            std::free(stale);
        QElapsedTimer timer;
        timer.start();
        auto xclip = startXclip(png);
        // The new owner is xclip: not nobody, nor this floor at the end of
        // the run before.
        xcb_generic_event_t *event = waitFor([&](xcb_generic_event_t *e) {
            if ((e->response_type & 0x7f) != selectionEvent_)
                return false;
            const xcb_window_t owner
                = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(e)->owner;
            return owner != XCB_NONE && owner != window_;
        });
        if (!event)
            return std::nullopt;
        std::free(event);
        xcb_convert_selection(c_, window_, clipboard_, png_, property_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        event = waitFor([](xcb_generic_event_t *e) {
            return (e->response_type & 0x7f) == XCB_SELECTION_NOTIFY;
        });
        if (!event)
            return std::nullopt;
        std::free(event);
        QByteArray bytes;
        xcb_atom_t type = takeProperty(bytes);
        if (type == incr_) {
            bytes.clear();
            for (;;) {
                event = waitFor([&](xcb_generic_event_t *e) {
                    return (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
                        && reinterpret_cast<xcb_property_notify_event_t *>(e)->state
                        == XCB_PROPERTY_NEW_VALUE;
                });
                if (!event)
                    return std::nullopt;
                std::free(event);
                const qsizetype before = bytes.size();
                takeProperty(bytes);
                if (bytes.size() == before)
                    break;
            }
        }
        readMs = msSince(timer);
        QFile target(copy);
        if (bytes.size() != png.size() || !copyFile(bitmap, target))
            return std::nullopt;
        const double ms = msSince(timer);
        if (::fsync(target.handle()) != 0)
            return std::nullopt;
        syncedMs = msSince(timer);
        // Taking the clipboard and letting it go ends xclip.
        xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_set_selection_owner(c_, XCB_NONE, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(c_);
        xclip->waitForFinished(5000);
        return ms;
    }

private:
    template <typename F> xcb_generic_event_t *waitFor(F &&wanted)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 5000) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(c_)) {
                if (wanted(event))
                    return event;
                std::free(event);
            }
            pollfd socket { xcb_get_file_descriptor(c_), POLLIN, 0 };
            ::poll(&socket, 1, 100);
        }
        return nullptr;
    }

    xcb_atom_t takeProperty(QByteArray &bytes)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(c_,
            xcb_get_property(c_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 28),
            nullptr);
        if (!reply)
            return XCB_ATOM_NONE;
        bytes.append(static_cast<const char *>(xcb_get_property_value(reply)),
            xcb_get_property_value_length(reply));
        const xcb_atom_t type = reply->type;
        std::free(reply);
        xcb_flush(c_);
        return type;
    }

    // As cp copies: read and written in large blocks.
    static bool copyFile(const QString &from, QFile &target)
    {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly)
            || !target.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        std::vector<char> block(1 << 17);
        for (;;) {
            const qint64 got = source.read(block.data(), qint64(block.size()));
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            if (target.write(block.data(), got) != got)
                return false;
        }
    }

    xcb_connection_t *c_ = nullptr;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_ATOM_NONE;
    xcb_atom_t png_ = XCB_ATOM_NONE;
    xcb_atom_t property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_ = XCB_ATOM_NONE;
    uint8_t selectionEvent_ = 0;
};

// Tells of the clipboard's owner changes, from the server's events.
class OwnerChanges {
public:
    OwnerChanges()
    {
        c_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c_))
            return;
        const xcb_window_t window = kit::createHelperWindow(c_);
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(c_, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return;
        std::free(xcb_xfixes_query_version_reply(c_, xcb_xfixes_query_version(c_, 5, 0), nullptr));
        xcb_xfixes_select_selection_input(c_, window, kit::internAtom(c_, "CLIPBOARD"),
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        selectionEvent_ = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        xcb_flush(c_);
    }
    ~OwnerChanges() { xcb_disconnect(c_); }
    OwnerChanges(const OwnerChanges &) = delete;
    OwnerChanges &operator=(const OwnerChanges &) = delete;

    // The changes seen so far.
    int count()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7f) == selectionEvent_)
                ++count_;
            std::free(event);
        }
        return count_;
    }

private:
    xcb_connection_t *c_ = nullptr;
    uint8_t selectionEvent_ = 0;
    int count_ = 0;
};

// Milliseconds from xclip's start to the file at path complete, as the
// running glimmet writes it; in emptiedMs, to the clipboard emptied, which
// glimmet does once the file is on the disk.
std::optional<double> copyToFile(
    const QImage &image, const QString &path, double *emptiedMs = nullptr)
{
    const QByteArray bytes = png(image);
    const qint64 fileSize = encodeBmp(image).size();
    OwnerChanges owners;
    QElapsedTimer timer;
    timer.start();
    auto xclip = startXclip(bytes);
    while (QFileInfo(path).size() != fileSize) {
        if (timer.elapsed() > 10000)
            return std::nullopt;
        QThread::usleep(200);
    }
    const double ms = msSince(timer);
    // xclip taking the clipboard, then glimmet emptying it.
    while (emptiedMs && owners.count() < 2) {
        if (timer.elapsed() > 10000)
            return std::nullopt;
        QThread::usleep(200);
    }
    if (emptiedMs)
        *emptiedMs = msSince(timer);
    xclip->waitForFinished(5000); // glimmet empties the clipboard: xclip ends
    return ms;
}

void stopProcess(QProcess &process)
{
    process.kill();
    process.waitForFinished(5000);
}

double mib(long kib)
{
    return double(kib) / 1024;
}

void printLatency(const char *what, const std::vector<double> &times)
{
    std::printf("  %-34s median %7.1f ms   min %7.1f   max %7.1f\n", what, median(times),
        *std::min_element(times.begin(), times.end()),
        *std::max_element(times.begin(), times.end()));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QSize full(1920, 1080);

    // The bare Qt window: idle processor time and memory.
    double floorIdle = 0;
    long floorKiB = 0;
    {
        QProcess window;
        if (!kitbench::startUntilWindowShown(window, kitbench::floorWindowProgram())) {
            std::printf("the bare Qt window did not show\n");
            return 1;
        }
        QThread::sleep(2);
        floorIdle = kitbench::cpuPercentOver(window.processId(), IdleSeconds);
        floorKiB = kitbench::residentKiB(window.processId());
        stopProcess(window);
    }

    // The program itself, saving into a folder of its own.
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QDir(dir.path()).mkdir(QStringLiteral("pictures"));
    QProcess glimmet;
    if (!kitbench::startUntilWindowShown(glimmet, QStringLiteral(GLIMMET_PROGRAM), { folder })) {
        std::printf("glimmet did not show its window\n");
        return 1;
    }
    QThread::sleep(2);
    const double idle = kitbench::cpuPercentOver(glimmet.processId(), IdleSeconds);

    // The copy floor and glimmet's copy take turns, so that the machine's
    // pace, which drifts over a run, weighs on both alike. glimmet is
    // stopped while the floor copies, and given time to see the clipboard
    // empty again before its own turn.
    CopyFloor floor;
    if (!floor.usable()) {
        std::printf("the copy floor needs XFixes\n");
        return 1;
    }
    std::vector<double> floorTimes;
    std::vector<double> floorReads;
    std::vector<double> floorSynced;
    int next = 0;
    std::vector<double> times;
    std::vector<double> emptiedTimes;
    for (int run = 0; run < LatencyRuns; ++run) {
        const QImage image = flatPicture(full.width(), full.height(), run);
        const QString bitmap = dir.filePath(QStringLiteral("floor-source.bmp"));
        const QString copy = dir.filePath(QStringLiteral("floor-copy.bmp"));
        QFile::remove(copy);
        QFile::remove(bitmap);
        if (!writeNewBmpFile(bitmap, image)) {
            std::printf("the floor's bitmap could not be written\n");
            return 1;
        }
        ::kill(pid_t(glimmet.processId()), SIGSTOP);
        QThread::msleep(300); // as long a rest before each turn
        double readMs = 0;
        double syncedMs = 0;
        const std::optional<double> floorMs = floor.run(png(image), bitmap, copy, readMs, syncedMs);
        ::kill(pid_t(glimmet.processId()), SIGCONT);
        if (!floorMs) {
            std::printf("the copy floor failed\n");
            return 1;
        }
        floorTimes.push_back(*floorMs);
        floorReads.push_back(readMs);
        floorSynced.push_back(syncedMs);
        QThread::msleep(300);

        double emptiedMs = 0;
        const std::optional<double> ms
            = copyToFile(image, QDir(folder).filePath(fileNameFor(next++)), &emptiedMs);
        if (!ms) {
            std::printf("glimmet wrote no file\n");
            return 1;
        }
        times.push_back(*ms);
        emptiedTimes.push_back(emptiedMs);
    }
    std::vector<double> smallTimes;
    for (int run = 0; run < LatencyRuns; ++run) {
        const std::optional<double> ms
            = copyToFile(picture(320, 200, run), QDir(folder).filePath(fileNameFor(next++)));
        if (ms)
            smallTimes.push_back(*ms);
        QThread::msleep(50);
    }
    // Three pictures up to 3840 x 2160, each with detail in every pixel.
    std::vector<double> largeTimes;
    for (const QSize size : { QSize(320, 200), QSize(1920, 1080), QSize(3840, 2160) }) {
        const std::optional<double> ms = copyToFile(
            picture(size.width(), size.height(), next), QDir(folder).filePath(fileNameFor(next)));
        ++next;
        if (!ms) {
            std::printf("glimmet wrote no file for %d x %d\n", size.width(), size.height());
            return 1;
        }
        largeTimes.push_back(*ms);
    }
    QThread::sleep(1);
    const long kib = kitbench::residentKiB(glimmet.processId());
    stopProcess(glimmet);

    const double floorMs = median(floorTimes);
    const double ms = median(times);
    std::printf("glimmet beside its floors (medians of %d runs; goals in brackets)\n", LatencyRuns);
    std::printf("  idle, empty clipboard, %2.0f s:       glimmet %6.3f %%   bare Qt window %6.3f %%"
                "   [<= 0.01 %%]\n",
        IdleSeconds, idle, floorIdle);
    std::printf("  1920 x 1080 flat, copy to file:    glimmet %6.1f ms  floor %6.1f ms"
                " (PNG from the owner %.1f ms, then the bitmap copied)   %s   [<= 1.5 x]\n",
        ms, floorMs, median(floorReads), qPrintable(ratio(ms, floorMs)));
    // The saver empties the clipboard only once the file is on the disk; the
    // floor above leaves the flush out, this one has it.
    const double emptied = median(emptiedTimes);
    const double floorSyncedMs = median(floorSynced);
    std::printf("  the same, to the file flushed and the clipboard emptied: glimmet %6.1f ms"
                "  floor %6.1f ms (the copy flushed to the disk)   %s\n",
        emptied, floorSyncedMs, qPrintable(ratio(emptied, floorSyncedMs)));
    std::printf("  RSS after three pictures up to 3840 x 2160: glimmet %5.1f MiB"
                "   bare Qt window %5.1f MiB   %s   [<= 1.5 x]\n",
        mib(kib), mib(floorKiB), qPrintable(ratio(double(kib), double(floorKiB))));
    std::printf("copy to file on disk (xclip start to complete file)\n");
    printLatency("1920 x 1080 flat", times);
    printLatency("1920 x 1080 flat, floor", floorTimes);
    printLatency("1920 x 1080 flat, clipboard emptied", emptiedTimes);
    printLatency("1920 x 1080 flat, floor flushed", floorSynced);
    printLatency("320 x 200", smallTimes);
    std::printf("  320 x 200, 1920 x 1080, 3840 x 2160 with detail: %.1f, %.1f, %.1f ms\n",
        largeTimes[0], largeTimes[1], largeTimes[2]);

    {
        QTemporaryDir fullFolder;
        for (int n = 0; n < 999; ++n) {
            QFile file(fullFolder.filePath(fileNameFor(n)));
            (void)file.open(QIODevice::WriteOnly);
        }
        const QString prefix = fullFolder.path() + QLatin1Char('/');
        QElapsedTimer timer;
        timer.start();
        constexpr int searches = 200;
        for (int i = 0; i < searches; ++i)
            (void)findFreeName(0, [&](const QString &name) { return pathTaken(prefix + name); });
        std::printf("name search from 0 with glimm000..998 present: %8.1f us\n",
            double(timer.nsecsElapsed()) / 1000.0 / searches);
    }

    {
        // The window's event loop with a 10 ms timer: the longest gap between
        // its ticks while an owner that never answers holds the clipboard.
        QtCaptureSystem system;
        kit::QtDialogs dialogs;
        Form1 form(system, dialogs, folder);
        processEventsFor(200);
        HungClipboardOwner hung;
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longest = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, clock.elapsed() - last);
            last = clock.elapsed();
        });
        beat.start(10);
        processEventsFor(3000);
        std::printf("owner that never answers, 3 s: longest event-loop stall %lld ms (owner %s)\n",
            static_cast<long long>(longest),
            hung.ownsClipboard() ? "held the clipboard" : "FAILED");
    }
    return 0;
}
