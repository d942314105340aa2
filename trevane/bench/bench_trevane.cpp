// Picture figures of the track editor: Load, Draw and one paint of the view
// at zoom 1 and 0.1, beside a plain copy of a file of the same size. The
// window is driven through its buttons and a drag on the view.
#include "Bmp8.h"
#include "PictureView.h"
#include "ScriptedDialogs.h"
#include "Trevane.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Median milliseconds per call over at least `minimum` calls and about 300 ms.
template <typename F> double medianMs(F &&call, int minimum = 5)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    const auto start = Clock::now();
    // Both conditions must be met before sampling stops: with a minimum of 5, a call of 100 ms
    // still runs five times, and a call of 1 ms runs for about 300 ms.
    while (int(times.size()) < minimum || Clock::now() - start < std::chrono::milliseconds(300)) {
        const auto t0 = Clock::now();
        call();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Caps the samples for very short calls: at 0.01 ms each, 300 ms would otherwise gather
        // some 30000 of them.
        if (times.size() >= 2000)
            break;
    }
    std::sort(times.begin(), times.end());
    // An even count takes the upper of the two middle values, so six samples give the fourth
    // smallest.
    return times[times.size() / 2];
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    // All 256 indexes get a colour, since the pixels below use every value; entry 100, for
    // example, is (100, 155, 188).
    for (int i = 0; i < 256; ++i)
        table.append(qRgb(i, 255 - i, (i * 7) & 255));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y) {
        // The row pointer is fetched anew for every line because QImage pads its scan lines to
        // four bytes, so a line can be longer than its width.
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar((x ^ y) & 255);
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    kit::ScriptedDialogs dialogs;
    // Locals are destroyed in reverse order, so the window goes before the dialogs and the folder
    // it was built with.
    trevane::Trevane window(dialogs, dir.path());
    window.show();
    QApplication::processEvents();
    auto *loadButton = window.findChild<QPushButton *>(QStringLiteral("LoadPic1"));
    auto *drawButton = window.findChild<QPushButton *>(QStringLiteral("DrawPic1"));
    auto *zoomInButton = window.findChild<QPushButton *>(QStringLiteral("Zoom1In"));
    auto *view = window.findChild<trevane::PictureView *>(QStringLiteral("Picture1"));
    if (!loadButton || !drawButton || !zoomInButton || !view) {
        std::printf("the window lacks a control of picture 1\n");
        return 1;
    }

    std::printf("%-11s %10s %10s %10s %12s %12s %10s %10s\n", "picture", "size MiB", "load ms",
        "draw ms", "paint z1 ms", "paint z.1 ms", "copy ms", "draw/copy");
    for (const QSize size : { QSize(320, 240), QSize(2048, 2048), QSize(8192, 8192) }) {
        const QString source = dir.filePath(QStringLiteral("source.bmp"));
        if (auto written = kit::writeBmp8File(source, picture(size.width(), size.height()));
            !written) {
            std::printf("cannot write %s\n", qPrintable(kit::describe(written.error())));
            return 1;
        }
        // One byte per pixel makes 4 MiB of pixels at 2048x2048 and 64 MiB at 8192x8192; the file
        // size read here also counts the header and the colour table.
        const double mib = double(QFile(source).size()) / (1024.0 * 1024.0);

        // medianMs repeats this lambda, so an answer is scripted before every click.
        const double load = medianMs([&] {
            dialogs.answerFile(source);
            loadButton->click();
        });
        const double draw = medianMs([&] { drawButton->click(); });
        // A drag move paints the view once, without clearing it; moving back
        // and forth keeps the pan in range.
        bool left = false;
        const auto paint = [&] {
            left = !left;
            const QPointF at = QPointF(left ? 160 : 161, 120) + view->contentsRect().topLeft();
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
            // repaint() paints at once, where update() would only queue the paint and leave it
            // outside the timed call.
            view->repaint();
        };
        const double paint1 = medianMs(paint, 20);
        // Each click takes 0.1 off the zoom, so nine bring it from 1 to 0.1.
        for (int i = 0; i < 9; ++i)
            zoomInButton->click();
        const double paint01 = medianMs(paint, 20);
        const QString copy = dir.filePath(QStringLiteral("copy.bmp"));
        const double copied = medianMs([&] {
            // QFile::copy does not overwrite an existing file, so the last copy has to go first.
            QFile::remove(copy);
            QFile::copy(source, copy);
        });
        std::printf("%4dx%-6d %10.2f %10.3f %10.3f %12.3f %12.3f %10.3f %10.2f\n", size.width(),
            size.height(), mib, load, draw, paint1, paint01, copied, draw / copied);
    }
    if (dialogs.unexpected != 0)
        return 1;
    return 0;
}
