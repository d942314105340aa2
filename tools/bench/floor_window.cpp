// The floor of the kit's window figures: a bare Qt window and nothing else.
// With --text it shows one line of text as well, so that it pays for the
// font set-up that every window with text pays for.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window"));
    window.resize(240, 120);
    if (QCoreApplication::arguments().contains(QStringLiteral("--text"))) {
        auto *label = new QLabel(QStringLiteral("A line of text"), &window);
        label->move(16, 16);
    }
    window.show();
    return app.exec();
}
