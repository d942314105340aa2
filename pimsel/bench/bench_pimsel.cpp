// Cost of the sampler: a timer tick with the pointer still, a full sample at
// each zoom (real X11 screen and pointer), and the running program's CPU time
// with the pointer still and moving, its X requests while the pointer rests
// and its resident memory, each beside the floor programs of tools/bench.
#include "../tests/Controls.h"
#include "../tests/ScriptedSamplerPlatform.h"
#include "BenchTools.h"
#include "Magnifier.h"
#include "QtDialogs.h"
#include "QtSamplerPlatform.h"
#include "Unit1.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <ctime>

using namespace pimsel;

namespace {

double cpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs call for about 300 ms; prints wall and CPU microseconds per call.
template <typename F> void measure(const char *what, F &&call)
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

// A program copied to folder, running with its window shown.
class Running {
public:
    explicit Running(const QString &program)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(environment);
        started_ = kitbench::startUntilWindowShown(process_, program).has_value();
        QThread::msleep(1500); // start-up done
    }
    ~Running()
    {
        process_.kill();
        process_.waitForFinished(3000);
    }
    [[nodiscard]] bool started() const { return started_; }
    [[nodiscard]] qint64 pid() const { return process_.processId(); }

private:
    QProcess process_;
    bool started_ = false;
};

constexpr int Rounds = 3;
// Where the pointer rests and circles: clear of the programs' windows (the
// window manager centres the floor windows, pimsel sits near the top left).
constexpr int PointerX = 1150;
constexpr int PointerY = 850;

struct Figures {
    std::vector<double> still, moving, movingOverPicture, requests;
    long rssKiB = 0;
};

// One round of a program's figures: CPU with the pointer still, then moving
// in a circle at 60 Hz (over the desktop's even black, and over a picture
// when one is given), and its resident memory after that.
void measureRound(const QString &program, const QString &picture, Figures &figures)
{
    kitbench::putPointer(PointerX, PointerY);
    {
        Running running(program);
        if (!running.started())
            return;
        figures.still.push_back(kitbench::cpuPercentOver(running.pid(), 6));
        figures.moving.push_back(
            kitbench::cpuPercentWhile(running.pid(), [] { kitbench::moveInCircle(8); }));
        figures.rssKiB = std::max(figures.rssKiB, kitbench::residentKiB(running.pid()));
    }
    if (!picture.isEmpty()) {
        QProcess::execute(QStringLiteral("display"),
            { QStringLiteral("-window"), QStringLiteral("root"), picture });
        kitbench::putPointer(PointerX, PointerY);
        {
            Running running(program);
            if (running.started())
                figures.movingOverPicture.push_back(
                    kitbench::cpuPercentWhile(running.pid(), [] { kitbench::moveInCircle(8); }));
        }
        QProcess::execute(
            QStringLiteral("xsetroot"), { QStringLiteral("-solid"), QStringLiteral("black") });
    }
    kitbench::putPointer(PointerX, PointerY);
    if (const auto requests = kitbench::requestsPerSecond(program, {}, 5))
        figures.requests.push_back(*requests);
}

QString percent(const std::vector<double> &values)
{
    return values.empty()
        ? QStringLiteral("-")
        : QString::number(kitbench::median(values), 'f', 3) + QStringLiteral(" %");
}

// A picture whose every pixel has a colour of its own, so that the colour
// readouts change at every sample.
QString codedPicture(const QString &folder)
{
    QImage picture(1280, 1024, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(
                x, y, qRgb(x & 255, y & 255, ((x >> 8) & 15) | (((y >> 8) & 15) << 4)));
    const QString path = folder + QStringLiteral("/coded.png");
    picture.save(path);
    return path;
}

void runningProgram(const QString &folder)
{
    const QString picture = codedPicture(folder);
    Figures pimsel;
    Figures bare;
    Figures polling;
    for (int round = 0; round < Rounds; ++round) {
        measureRound(folder + QStringLiteral("/pimsel"), picture, pimsel);
        measureRound(kitbench::floorWindowProgram(), QString(), bare);
        measureRound(kitbench::floorPollProgram(), picture, polling);
    }
    std::printf("\nthe running program beside a bare Qt window and one that reads the pointer "
                "every 50 ms (medians of %d rounds)\n",
        Rounds);
    std::printf(
        "%-36s %10s %16s %16s   %s\n", "", "pimsel", "bare Qt window", "polling window", "goal");
    std::printf("%-36s %10s %16s %16s   %s\n", "CPU of a core, pointer still",
        qPrintable(percent(pimsel.still)), qPrintable(percent(bare.still)),
        qPrintable(percent(polling.still)), "<= 0.02 %");
    const auto requests = [](const Figures &f) {
        return f.requests.empty() ? QStringLiteral("-")
                                  : QString::number(kitbench::median(f.requests), 'f', 1);
    };
    std::printf("%-36s %10s %16s %16s   %s\n", "X requests per second, pointer still",
        qPrintable(requests(pimsel)), qPrintable(requests(bare)), qPrintable(requests(polling)),
        "0");
    std::printf("%-36s %10s %16s %16s   %s  (%s the polling window)\n",
        "CPU, pointer moving (circle, 60 Hz)", qPrintable(percent(pimsel.moving)),
        qPrintable(percent(bare.moving)), qPrintable(percent(polling.moving)), "<= 0.7 %",
        qPrintable(
            kitbench::ratio(kitbench::median(pimsel.moving), kitbench::median(polling.moving))));
    std::printf("%-36s %10s %16s %16s   (%s the polling window)\n", "CPU, moving over a picture",
        qPrintable(percent(pimsel.movingOverPicture)), "",
        qPrintable(percent(polling.movingOverPicture)),
        qPrintable(kitbench::ratio(kitbench::median(pimsel.movingOverPicture),
            kitbench::median(polling.movingOverPicture))));
    std::printf("%-36s %7ld KiB %12ld KiB %12ld KiB   (%s a bare Qt window)\n", "resident memory",
        pimsel.rssKiB, bare.rssKiB, polling.rssKiB,
        qPrintable(kitbench::ratio(double(pimsel.rssKiB), double(bare.rssKiB))));
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is known
    QApplication app(argc, argv);
    QTemporaryDir dir;

    {
        ScriptedSamplerPlatform scripted;
        scripted.screen = QImage(400, 300, QImage::Format_RGB32);
        scripted.screen.fill(qRgb(10, 20, 30));
        kit::QtDialogs dialogs;
        TForm1 form({ scripted, dialogs, dir.path(), dir.path() });
        control<QTimer>(&form, "Timer1")->stop();
        scripted.pointer = { 100, 100 };
        form.Timer1Timer();
        measure("tick, pointer still (scripted pointer)", [&] { form.Timer1Timer(); });
    }
    {
        QtSamplerPlatform real;
        if (!real.usesX11())
            std::printf("(screen and pointer through Qt, not xcb)\n");
        kit::QtDialogs dialogs;
        TForm1 form({ real, dialogs, dir.path(), dir.path() });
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
    runningProgram(folder);
    return 0;
}
