#include "MosswickCommandLine.h"
#include "QtDialogs.h"
#include "frmMosswick.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const kit::CommandLineSyntax syntax = mosswick::commandLineSyntax();
    if (const auto status = kit::answerBeforeStart(syntax, argc, argv))
        return *status;
    QApplication app(argc, argv);
    const kit::CommandLine line = kit::parseCommandLine(syntax, QCoreApplication::arguments());
    if (const auto status = kit::finishCommandLine(line))
        return *status;
    QApplication::setApplicationName(QStringLiteral("Mosswick"));
    kit::QtDialogs dialogs;
    mosswick::frmMosswick window(dialogs);
    window.show();
    mosswick::openCommandLineFile(window, line);
    return app.exec();
}
