// Figures of the clipboard picture saver in a real X server: the time from a
// picture put on the clipboard (by xclip) to its file complete on disk, the
// cost of one idle tick, the name search in a full folder, and how long the
// window stalls while a clipboard owner never answers.
#include "../tests/HungClipboardOwner.h"
#include "../tests/TestPictures.h"
#include "BmpFile.h"
#include "FileNames.h"
#include "Form1.h"
#include "QtCaptureSystem.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace glimmet;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs the event loop for ms, as the program's own loop runs it.
void processEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

template <typename F> double microsecondsPerCall(int calls, F &&call)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i)
        call();
    return double(timer.nsecsElapsed()) / 1000.0 / calls;
}

// Copy to file on disk, in ms; runs of one size with different pictures.
std::vector<double> copyToFile(const QString &folder, int width, int height, int runs, int &next)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const QImage image = picture(width, height, next);
        const QByteArray bytes = png(image);
        const qint64 fileSize = encodeBmp(image).size();
        const QString path = folder + QLatin1Char('/') + fileNameFor(next++);
        QProcess xclip;
        QElapsedTimer timer;
        timer.start();
        xclip.start(QStringLiteral("xclip"),
                    {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i"});
        xclip.waitForStarted();
        xclip.write(bytes);
        xclip.closeWriteChannel();
        while (QFileInfo(path).size() != fileSize && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        xclip.waitForFinished(5000);
        processEventsFor(50);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QtCaptureSystem system;
    kit::QtDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    processEventsFor(200);

    std::printf("copy to file on disk (xclip start to complete file, median of 7)\n");
    int next = 0;
    for (const QSize size : {QSize(320, 200), QSize(1920, 1080)}) {
        const std::vector<double> times
            = copyToFile(dir.path(), size.width(), size.height(), 7, next);
        std::printf("  %4d x %4d  median %7.1f ms   min %7.1f ms   max %7.1f ms\n", size.width(),
                    size.height(), median(times), *std::min_element(times.begin(), times.end()),
                    *std::max_element(times.begin(), times.end()));
    }

    // One tick: the capture step as Timer1 runs it.
    QTimer &timer1 = *form.findChild<QTimer *>(QStringLiteral("Timer1"));
    timer1.stop();
    std::printf("one tick, nothing to save (us per tick, 2000 ticks)\n");
    QGuiApplication::clipboard()->clear();
    processEventsFor(100);
    std::printf("  empty clipboard                 %8.3f us\n",
                microsecondsPerCall(2000, [&] { (void)form.capture().step(); }));
    QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
    processEventsFor(100);
    std::printf("  text on the clipboard (own)     %8.3f us\n",
                microsecondsPerCall(2000, [&] { (void)form.capture().step(); }));
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-i"});
        xclip.waitForStarted();
        xclip.write("text from another program");
        xclip.closeWriteChannel();
        processEventsFor(300);
        std::printf("  text from another program       %8.3f us\n",
                    microsecondsPerCall(2000, [&] { (void)form.capture().step(); }));
        std::printf("  for comparison, Qt's hasImage() on that text: %8.1f us\n",
                    microsecondsPerCall(200, [] {
                        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
                        (void)(data && data->hasImage());
                    }));
        xclip.kill();
        xclip.waitForFinished();
    }
    QGuiApplication::clipboard()->clear();
    processEventsFor(100);
    std::printf("  for comparison, Qt's hasImage() on an empty clipboard: %8.1f us\n",
                microsecondsPerCall(200, [] {
                    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
                    (void)(data && data->hasImage());
                }));

    {
        // What the waiting program costs: Timer1 ticking and the clipboard
        // probe's thread, as processor time of the whole process.
        timer1.start();
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        processEventsFor(5000);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
        const double used
            = ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
        std::printf("waiting 5 s with an empty clipboard: %.1f ms processor time (%.2f %%)\n", used,
                    used / 50.0);
        timer1.stop();
    }

    {
        QTemporaryDir full;
        for (int n = 0; n < 999; ++n) {
            QFile file(full.filePath(fileNameFor(n)));
            (void)file.open(QIODevice::WriteOnly);
        }
        const QString folder = full.path() + QLatin1Char('/');
        std::printf("name search from 0 with glimm000..998 present: %8.1f us\n",
                    microsecondsPerCall(200, [&] {
                        (void)findFreeName(
                            0, [&](const QString &name) { return pathTaken(folder + name); });
                    }));
    }

    {
        // The window's event loop with a 10 ms timer: the longest gap between
        // its ticks while an owner that never answers holds the clipboard.
        timer1.start();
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
        beat.stop();
        timer1.stop();
        QElapsedTimer qtCall;
        qtCall.start();
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        const bool image = data && data->hasImage();
        std::printf("  for comparison, one Qt hasImage() with that owner: %lld ms (answer %s)\n",
                    static_cast<long long>(qtCall.elapsed()), image ? "yes" : "no");
    }
    return 0;
}
