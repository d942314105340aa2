// Cost of the sampler: a timer tick with the pointer still, a full sample at
// each zoom (real X11 screen and pointer), and the running program's CPU time
// and resident memory over 10 s with the pointer still and moving.
#include "../tests/Controls.h"
#include "../tests/ScriptedSamplerPlatform.h"
#include "Magnifier.h"
#include "ProcessUsage.h"
#include "QtDialogs.h"
#include "QtSamplerPlatform.h"
#include "Unit1.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace pimsel;

namespace {

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs call for about 300 ms; prints wall and CPU microseconds per call.
template <typename F>
void measure(const char *what, F &&call)
{
    for (int i = 0; i < 20; ++i)
        call();
    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    long calls = 0;
    while (wall.nsecsElapsed() < 300'000'000) {
        for (int i = 0; i < 20; ++i)
            call();
        calls += 20;
    }
    const double wallUs = double(wall.nsecsElapsed()) / 1e3 / double(calls);
    const double cpuUs = (cpuSeconds() - cpu0) * 1e6 / double(calls);
    std::printf("%-52s %9.2f us wall %9.2f us CPU\n", what, wallUs, cpuUs);
}

void runningProgram(const QString &folder, bool moving)
{
    QProcess pimsel;
    pimsel.start(folder + "/pimsel", {});
    if (!pimsel.waitForStarted(5000)) {
        std::printf("pimsel did not start\n");
        return;
    }
    QThread::msleep(1500); // start-up done
    QCursor::setPos(600, 500);
    const double cpu0 = kit::processUsage(pimsel.processId()).cpuSeconds;
    QElapsedTimer wall;
    wall.start();
    int step = 0;
    qint64 peak = 0;
    while (wall.elapsed() < 10000) {
        if (moving) {
            ++step;
            QCursor::setPos(600 + (step % 200), 500 + (step % 50));
        }
        QThread::msleep(moving ? 20 : 200);
        peak = std::max(peak, kit::processUsage(pimsel.processId()).residentKiB);
    }
    const auto [cpu1, rss1] = kit::processUsage(pimsel.processId());
    std::printf("running pimsel, pointer %-8s 10 s: CPU %.3f s (%.2f %%), RSS %lld KiB (peak %lld)\n",
                moving ? "moving," : "still,", cpu1 - cpu0, (cpu1 - cpu0) * 10.0,
                static_cast<long long>(rss1), static_cast<long long>(peak));
    pimsel.kill();
    pimsel.waitForFinished(3000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;

    {
        ScriptedSamplerPlatform scripted;
        scripted.screen = QImage(400, 300, QImage::Format_RGB32);
        scripted.screen.fill(qRgb(10, 20, 30));
        kit::QtDialogs dialogs;
        TForm1 form({scripted, dialogs, dir.path(), dir.path()});
        control<QTimer>(&form, "Timer1")->stop();
        scripted.pointer = {100, 100};
        form.Timer1Timer();
        measure("tick, pointer still (scripted pointer)", [&] { form.Timer1Timer(); });
    }
    {
        QtSamplerPlatform real;
        if (!real.usesX11())
            std::printf("(screen and pointer through Qt, not xcb)\n");
        kit::QtDialogs dialogs;
        TForm1 form({real, dialogs, dir.path(), dir.path()});
        control<QTimer>(&form, "Timer1")->stop();
        form.move(900, 700);
        QCursor::setPos(300, 300);
        QThread::msleep(100);
        form.Timer1Timer();
        measure("tick, pointer still (X server pointer read)", [&] { form.Timer1Timer(); });
        const std::pair<const char *, const char *> zooms[]
            = { { "full sample at 1x (X server capture)", "RBut1x" },
                  { "full sample at 2x (X server capture)", "RBut2x" },
                  { "full sample at 4x (X server capture)", "RBut4x" },
                  { "full sample at 8x (X server capture)", "RBut8x" } };
        for (const auto &[what, button] : zooms) {
            control<QRadioButton>(&form, QLatin1String(button))->setChecked(true);
            measure(what, [&] { form.UpdateSample(true); });
        }
        QImage capture(12, 12, QImage::Format_RGB32);
        capture.fill(qRgb(1, 2, 3));
        QImage view(ViewSide, ViewSide, QImage::Format_RGB32);
        measure("magnification alone at 4x", [&] { magnifyInto(capture, 6, view); });
    }

    const QString folder = dir.filePath("program");
    QDir().mkpath(folder);
    QFile::copy(QStringLiteral(PIMSEL_EXECUTABLE), folder + "/pimsel");
    runningProgram(folder, false);
    runningProgram(folder, true);
    return 0;
}
