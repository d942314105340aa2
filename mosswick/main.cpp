#include "QtDialogs.h"
#include "frmMosswick.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mosswick"));
    kit::QtDialogs dialogs;
    mosswick::frmMosswick window(dialogs);
    window.show();
    return app.exec();
}
