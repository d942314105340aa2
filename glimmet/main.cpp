#include "Form1.h"
#include "GlimmetCommandLine.h"
#include "QtCaptureSystem.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    if (const auto status = kit::answerBeforeStart(glimmet::commandLineSyntax(), argc, argv))
        return *status;
    QApplication app(argc, argv);
    const kit::CommandLine line = glimmet::readCommandLine(QCoreApplication::arguments());
    if (const auto status = kit::finishCommandLine(line))
        return *status;
    app.setApplicationName(QStringLiteral("glimmet"));
    app.setWindowIcon(QIcon(QStringLiteral(":/glimmet/org.palettekit.Glimmet-256.png")));

    glimmet::QtCaptureSystem system;
    kit::QtDialogs dialogs;
    glimmet::Form1 form(system, dialogs, glimmet::saveFolder(line));
    QObject::connect(&form, &glimmet::Form1::programEnded, &app, &QCoreApplication::exit);
    form.showMinimized();
    return app.exec();
}
