// The floor of a program that follows the pointer by asking for it: a bare Qt
// window that reads the pointer's position every 50 ms.
#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare Qt window polling the pointer"));
    window.resize(240, 120);
    window.show();
    QPoint last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] { last = QCursor::pos(); });
    poll.start(50);
    return app.exec();
}
