// The track palette editor: one window, no command line, no settings.
#include "QtDialogs.h"
#include "Trevane.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Trevane"));
    kit::QtDialogs dialogs;
    trevane::Trevane window(dialogs);
    QApplication::setWindowIcon(window.windowIcon());
    window.showMaximized();
    return QApplication::exec();
}
