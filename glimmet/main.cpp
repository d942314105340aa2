#include "CaptureSession.h"
#include "CaptureSystem.h"
#include "FontPreload.h"
#include "Form1.h"
#include "GlimmetCommandLine.h"
#include "ProgramIcon.h"
#include "QtDialogs.h"

#include <QApplication>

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
    kit::FontPreload fonts;
    QApplication app(argc, argv);
    const kit::CommandLine line = glimmet::readCommandLine(QCoreApplication::arguments());
    if (const auto status = kit::finishCommandLine(line))
        return *status;
    fonts.applicationStarted();
    app.setApplicationName(QStringLiteral("glimmet"));
    // The 48-pixel rendering, as the other programs of the kit: a window icon
    // needs no more, and the larger one costs a noticeable part of the start.
    app.setWindowIcon(kit::pngIcon(QStringLiteral(":/glimmet/org.palettekit.Glimmet-48.png")));

    const std::unique_ptr<glimmet::CaptureSystem> system = glimmet::makeCaptureSystem(session);
    kit::QtDialogs dialogs;
    glimmet::Form1 form(*system, dialogs, glimmet::saveFolder(line));
    QObject::connect(&form, &glimmet::Form1::programEnded, &app, &QCoreApplication::exit);
    fonts.join();
    form.showMinimized();
    return app.exec();
}
