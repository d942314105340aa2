// The track palette editor: one window, no settings; the command line names
// pictures and palettes to load at start.
#include "FontPreload.h"
#include "QtDialogs.h"
#include "Trevane.h"
#include "TrevaneCommandLine.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const kit::CommandLineSyntax syntax = trevane::trevaneCommandLineSyntax();
    if (const auto status = kit::answerBeforeStart(syntax, argc, argv))
        return *status;
    kit::FontPreload fonts;
    QApplication app(argc, argv);
    const kit::CommandLine line = kit::parseCommandLine(syntax, QCoreApplication::arguments());
    if (const auto status = kit::finishCommandLine(line))
        return *status;
    QApplication::setApplicationName(QStringLiteral("Trevane"));
    // File dialogs open in the folder last used, also in a later run.
    kit::QtDialogs dialogs(QStringLiteral("palettekit"), QStringLiteral("trevane"));
    fonts.applicationStarted();
    trevane::Trevane window(dialogs);
    fonts.join();
    QApplication::setWindowIcon(window.windowIcon());
    window.showMaximized();
    trevane::openCommandLineFiles(window, line);
    return QApplication::exec();
}
