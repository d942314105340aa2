#include "FontPreload.h"
#include "PimselCommandLine.h"
#include "ProgramFiles.h"
#include "ProgramIcon.h"
#include "QtDialogs.h"
#include "SamplerPlatform.h"
#include "SamplerSession.h"
#include "Unit1.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The way to the screen is chosen once, from what the session offers,
    // before Qt starts on the matching windowing system; --help tells which.
    const kit::Windowing windowing = kit::detectWindowing();
    const pimsel::SamplerSession session = pimsel::samplerSessionFor(windowing);
    const kit::CommandLineSyntax syntax
        = pimsel::commandLineSyntax(pimsel::describeSamplerSession(session));
    if (const auto status = kit::answerBeforeStart(syntax, argc, argv))
        return *status;
    kit::useWindowing(pimsel::qtWindowingFor(session, windowing));

    // The windows are small: Qt's plain image requests draw them more cheaply
    // than shared memory, after which Qt waits for the X server at every
    // repaint, that is at every sample while the pointer moves.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    kit::FontPreload fonts;
    QApplication app(argc, argv);
    if (const auto status
        = kit::finishCommandLine(kit::parseCommandLine(syntax, QCoreApplication::arguments())))
        return *status;
    fonts.applicationStarted();
    QApplication::setApplicationName(QStringLiteral("pimsel"));
    // The 48-pixel rendering, as the other programs of the kit: a window icon
    // needs no more, and the larger one costs a noticeable part of the start.
    QApplication::setWindowIcon(
        kit::pngIcon(QStringLiteral(":/pimsel/org.palettekit.Pimsel-48.png")));

    const std::unique_ptr<pimsel::SamplerPlatform> platform = pimsel::makeSamplerPlatform(session);
    kit::QtDialogs dialogs;
    fonts.join(); // the sampler window shows itself when made
    pimsel::TForm1 form1(
        { *platform, dialogs, QApplication::applicationDirPath(), pimsel::userSettingsRoot() });
    // The colour bank, hidden until F12, is made (and reads its settings) at
    // the first F12: the window is not needed to show the sampler.
    std::unique_ptr<pimsel::TForm2> form2; // destroyed before the sampler, its parent
    form1.setColorBankMaker([&form1, &form2] {
        form2 = std::make_unique<pimsel::TForm2>(form1.bankHost(), &form1);
        return form2.get();
    });
    pimsel::startSampling(*platform, form1);
    return app.exec();
}
