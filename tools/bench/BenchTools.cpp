/*
 * Measures other processes from outside and formats the figures for the benchmarks. CPU time and
 * memory come from /proc, window timing from the tool's own X connection, and request rates from
 * the log of an xtrace proxy, while pointer motion is handed to xdotool. The functions share no
 * state and each blocks its caller until its result is ready. Percentages are differences of two
 * cpuSeconds readings, so the process must already be running. startUntilWindowShown leaves the
 * process to its caller, whereas requestsPerSecond starts and kills its own proxy.
 */
#include "BenchTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace kitbench {

namespace {

// Each call is a round trip to the server. The 0 (only_if_exists) makes the server create a name
// it does not know yet, so NONE comes back only when the request fails.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// The 32-bit values of a window's property; empty without it.
std::vector<uint32_t> property(
    xcb_connection_t *c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // The length counts 32-bit units, so up to 256 KiB are read. A property that is missing has
    // format 0, and one of another type comes back without a value; both end as an empty vector.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, name, type, 0, 1 << 16), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

} // namespace

QString floorWindowProgram()
{
    return QStringLiteral(KIT_BENCH_FLOOR_WINDOW);
}

QString floorPollProgram()
{
    return QStringLiteral(KIT_BENCH_FLOOR_POLL);
}

double cpuSeconds(qint64 pid)
{
    // schedstat counts nanoseconds on the CPU, per thread.
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    // A pid without a task directory lists nothing and gives 0. A first field of 2500000000 adds
    // 2.5 seconds.
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            total += stat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "VmRSS:     1234 kB" loses its six-character label and the padding, then splits at the blank
    // to give 1234. A result of 0 means the status could not be read or has no such line.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

std::optional<double> startUntilWindowShown(
    QProcess &process, const QString &program, const QStringList &arguments, int timeoutMs)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return std::nullopt;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t clientList = atom(c, "_NET_CLIENT_LIST");
    const xcb_atom_t wmPid = atom(c, "_NET_WM_PID");
    // Settled once, before the program starts; it picks which of the two events below counts as
    // shown.
    const bool windowManager
        = !property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty();
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    // The answer to this request shows that the server has handled the event mask sent before it.
    // Without that wait, a window mapped early could go unreported.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // in effect now
    const auto ownedBy = [&](xcb_window_t window, qint64 pid) {
        // A window that does not set _NET_WM_PID matches no process and is passed over.
        const std::vector<uint32_t> owner = property(c, window, wmPid, XCB_ATOM_CARDINAL);
        return !owner.empty() && owner[0] == static_cast<uint32_t>(pid);
    };

    std::optional<double> shown;
    QElapsedTimer clock;
    // Runs from before the start, so that creating the process and loading the program are part of
    // the figure.
    clock.start();
    process.start(program, arguments);
    if (process.waitForStarted(5000)) {
        const qint64 pid = process.processId();
        pollfd socket { xcb_get_file_descriptor(c), POLLIN, 0 };
        while (!shown && clock.elapsed() < timeoutMs && !xcb_connection_has_error(c)) {
            // The property round trips below can take events off the socket into xcb's own queue,
            // where poll does not see them. The 5 ms limit makes the inner loop look there
            // regardless, and lets the timeout be checked.
            poll(&socket, 1, 5);
            while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
                // Taken before the property queries, so that their round trips do not add to the
                // time.
                const double at = double(clock.nsecsElapsed()) / 1e6;
                // The top bit only marks events sent by another client; without it the type
                // compares cleanly.
                const uint8_t type = event->response_type & 0x7f;
                if (windowManager && type == XCB_PROPERTY_NOTIFY
                    && reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == clientList) {
                    for (uint32_t window : property(c, root, clientList, XCB_ATOM_WINDOW))
                        // Window ids are used again after a client has gone, so
                        // the window is known by its process.
                        if (!shown && ownedBy(window, pid))
                            shown = at;
                } else if (!windowManager && type == XCB_MAP_NOTIFY) {
                    const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                    // Override-redirect windows, such as menus and tooltips, do not count as the
                    // program's window.
                    if (!map->override_redirect && ownedBy(map->window, pid))
                        shown = at;
                }
                std::free(event);
            }
        }
    }
    xcb_disconnect(c);
    return shown;
}

namespace {

// Requests in an xtrace log: lines "<connection>:<:<sequence>: ...".
long requestLines(const QString &path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    long count = 0;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        // In "001:<:0005: ..." the first colon is at 3, ":<:" fills 3 to 5, and the next colon is
        // at 10. As 10 is greater than 6, there is a sequence between them and the line counts.
        const int colon = line.indexOf(':');
        if (colon > 0 && line.mid(colon, 3) == ":<:" && line.indexOf(':', colon + 3) > colon + 3)
            ++count;
    }
    return count;
}

} // namespace

std::optional<double> requestsPerSecond(
    const QString &program, const QStringList &arguments, double seconds, double settle)
{
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("requests.log"));
    // Starts between 100 and 499, by process id, so that benches running side by side tend to
    // begin apart: process 1234 tries 134 first, then goes up past displays whose socket exists.
    int display = 100 + static_cast<int>(QCoreApplication::applicationPid() % 400);
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        ++display;
    QProcess proxy;
    proxy.setProcessChannelMode(QProcess::MergedChannels);
    proxy.start(QStringLiteral("xtrace"),
        QStringList { QStringLiteral("--nocopyauthentication"), QStringLiteral("--fakedisplay"),
            QStringLiteral(":%1").arg(display), QStringLiteral("--outfile"), log,
            QStringLiteral("--"), program }
            + arguments);
    if (!proxy.waitForStarted(5000))
        return std::nullopt;
    // The settling time starts with the proxy, so it also covers the program's own start.
    QThread::msleep(static_cast<unsigned long>(settle * 1000));
    std::optional<double> perSecond;
    if (proxy.state() == QProcess::Running) {
        const long first = requestLines(log);
        QElapsedTimer clock;
        clock.start();
        QThread::msleep(static_cast<unsigned long>(seconds * 1000));
        // Only the growth of the log counts: 400 lines at first and 520 after 2 seconds make 60
        // per second. A log still empty after settling gives no result.
        const long last = requestLines(log);
        if (first > 0)
            perSecond = double(last - first) / (double(clock.elapsed()) / 1000);
    }
    proxy.kill(); // the program loses its display and ends
    proxy.waitForFinished(3000);
    return perSecond;
}

double cpuPercentOver(qint64 pid, double seconds)
{
    return cpuPercentWhile(
        pid, [seconds] { QThread::msleep(static_cast<unsigned long>(seconds * 1000)); });
}

double cpuPercentWhile(qint64 pid, const std::function<void()> &during)
{
    const double before = cpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    during();
    // The time that during really took is the divisor, so it need not last a set time. 0.25 CPU
    // seconds over 2 seconds make 12.5; several busy threads can pass 100.
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    return (cpuSeconds(pid) - before) / wall * 100;
}

void moveInCircle(double seconds, int radius)
{
    QStringList steps;
    const int count = static_cast<int>(seconds * 60);
    // The pointer's place at the call counts as the circle's rightmost point, so the centre lies
    // radius pixels to its left.
    int x = radius;
    int y = 0;
    for (int i = 1; i <= count; ++i) {
        const double angle = 2 * std::numbers::pi * i / 120; // a turn in two seconds
        // Each step is the difference of two rounded positions, so rounding errors do not add up
        // and a full turn ends where it began. With radius 100 the first positions are (100, 5)
        // and (99, 10), giving the steps (0, 5) and (-1, 5).
        const int nx = static_cast<int>(std::lround(radius * std::cos(angle)));
        const int ny = static_cast<int>(std::lround(radius * std::sin(angle)));
        // The "--" keeps xdotool from reading a negative distance as an option.
        steps << QStringLiteral("mousemove_relative") << QStringLiteral("--")
              << QString::number(nx - x) << QString::number(ny - y) << QStringLiteral("sleep")
              << QStringLiteral("0.0167");
        x = nx;
        y = ny;
    }
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), steps);
    // The ten seconds on top leave room for xdotool's start and for the time its steps take beyond
    // their sleeps.
    xdotool.waitForFinished(static_cast<int>(seconds * 1000) + 10000);
}

void putPointer(int x, int y)
{
    // Without --sync, which waits for the pointer to move and so waits for
    // ever when it is there already: xdotool closes its display, which waits
    // until the server has done the move, before it ends.
    QProcess::execute(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(x), QString::number(y) });
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    // Sorts the function's own copy, so the caller's order stays. {3, 1, 10, 2} becomes {1, 2, 3,
    // 10}, and the middle pair gives 2.5.
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString ratio(double value, double floor)
{
    // Also keeps the median of no values, which is 0, from becoming a divisor.
    if (floor <= 0)
        return QStringLiteral("-");
    return QString::number(value / floor, 'f', 2) + QStringLiteral(" x");
}

} // namespace kitbench
