#include "PimselCommandLine.h"
#include "QtDialogs.h"
#include "QtSamplerPlatform.h"
#include "Unit1.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    const kit::CommandLineSyntax syntax = pimsel::commandLineSyntax();
    if (const auto status = kit::answerBeforeStart(syntax, argc, argv))
        return *status;
    // The screen and the pointer can be read only through X11; on a Wayland
    // session its X11 compatibility layer serves, when there is one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    QApplication app(argc, argv);
    if (const auto status = kit::finishCommandLine(
            kit::parseCommandLine(syntax, QCoreApplication::arguments())))
        return *status;
    QApplication::setApplicationName(QStringLiteral("pimsel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pimsel/org.palettekit.Pimsel-256.png")));

    pimsel::QtSamplerPlatform platform;
    kit::QtDialogs dialogs;
    pimsel::TForm1 form1({platform, dialogs, QApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)});
    // The colour bank, hidden until F12; it reads its settings now.
    pimsel::TForm2 form2(form1.bankHost(), &form1);
    form1.setColorBank(&form2);
    return app.exec();
}
