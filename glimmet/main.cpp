#include "Form1.h"
#include "QtCaptureSystem.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("glimmet"));
    app.setWindowIcon(QIcon(QStringLiteral(":/glimmet/glimmet.png")));

    glimmet::QtCaptureSystem system;
    kit::QtDialogs dialogs;
    glimmet::Form1 form(system, dialogs);
    QObject::connect(&form, &glimmet::Form1::programEnded, &app, &QCoreApplication::exit);
    form.showMinimized();
    return app.exec();
}
