#include "CaptureSession.h"
#include "CaptureSystem.h"
#include "Form1.h"
#include "GlimmetCommandLine.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    // The way to the clipboard is chosen once, before Qt starts on the same
    // windowing system, and --help tells which it is.
    const kit::Windowing windowing = kit::detectWindowing();
    const glimmet::CaptureSession session = glimmet::detectCaptureSession(windowing);
    const kit::CommandLineSyntax syntax
        = glimmet::commandLineSyntax(glimmet::describeCaptureSession(session));
    if (const auto status = kit::answerBeforeStart(syntax, argc, argv))
        return *status;
    kit::useWindowing(windowing);
    QApplication app(argc, argv);
    const kit::CommandLine line = glimmet::readCommandLine(QCoreApplication::arguments());
    if (const auto status = kit::finishCommandLine(line))
        return *status;
    app.setApplicationName(QStringLiteral("glimmet"));
    app.setWindowIcon(QIcon(QStringLiteral(":/glimmet/org.palettekit.Glimmet-256.png")));

    const std::unique_ptr<glimmet::CaptureSystem> system = glimmet::makeCaptureSystem(session);
    kit::QtDialogs dialogs;
    glimmet::Form1 form(*system, dialogs, glimmet::saveFolder(line));
    QObject::connect(&form, &glimmet::Form1::programEnded, &app, &QCoreApplication::exit);
    form.showMinimized();
    return app.exec();
}
