/*
 * Settles the command line first and only then builds the converter window, hands it the parsed
 * line and runs the event loop.
 */
#include "FontPreload.h"
#include "MosswickCommandLine.h"
#include "QtDialogs.h"
#include "frmMosswick.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const kit::CommandLineSyntax syntax = mosswick::commandLineSyntax();
    // A status here ends the program before a QApplication exists, so these answers need no
    // display.
    if (const auto status = kit::answerBeforeStart(syntax, argc, argv))
        return *status;
    kit::FontPreload fonts;
    QApplication app(argc, argv);
    const kit::CommandLine line = kit::parseCommandLine(syntax, QCoreApplication::arguments());
    if (const auto status = kit::finishCommandLine(line))
        return *status;
    fonts.applicationStarted();
    QApplication::setApplicationName(QStringLiteral("Mosswick"));
    // The file dialogs open in the folder last used, also in a later run.
    kit::QtDialogs dialogs(QStringLiteral("palettekit"), QStringLiteral("mosswick"));
    // Destroyed before dialogs, which it was built on.
    mosswick::frmMosswick window(dialogs);
    fonts.join();
    window.show();
    mosswick::openCommandLineFile(window, line);
    return app.exec();
}
