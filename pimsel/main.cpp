#include "QtDialogs.h"
#include "QtSamplerPlatform.h"
#include "Unit1.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char **argv)
{
    // The screen and the pointer can be read only through X11; on a Wayland
    // session its X11 compatibility layer serves, when there is one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    // The windows are small: Qt's plain image requests draw them more cheaply
    // than shared memory, after which Qt waits for the X server at every
    // repaint, that is at every sample while the pointer moves.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pimsel"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pimsel/pimsel.png")));

    pimsel::QtSamplerPlatform platform;
    kit::QtDialogs dialogs;
    pimsel::TForm1 form1({platform, dialogs, QApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)});
    // The colour bank, hidden until F12; it reads its settings now.
    pimsel::TForm2 form2(form1.bankHost(), &form1);
    form1.setColorBank(&form2);
    return app.exec();
}
