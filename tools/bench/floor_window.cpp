// The floor of the kit's window figures: a bare Qt window and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(240, 120);
    window.show();
    return app.exec();
}
