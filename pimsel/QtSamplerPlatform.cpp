#include "QtSamplerPlatform.h"

#include "HelpWindow.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

// What the real outside world does the same way on every platform: the
// clipboard, the help viewer and the waits go through Qt. Screen, pointer
// and shading are in one file per platform.
namespace pimsel {

ScreenSquare::ScreenSquare(const QRect &rect, const QRegion &desktop)
    : image(rect.size(), QImage::Format_RGB32)
{
    // A square wholly on a one-rectangle desktop is copied over entirely:
    // nothing of it needs to be black first, nor any region worked out.
    if (desktop.rectCount() == 1 && desktop.boundingRect().contains(rect)) {
        onDesktop = rect;
        return;
    }
    onDesktop = QRegion(rect) & desktop;
    image.fill(Qt::black);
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

} // namespace pimsel
