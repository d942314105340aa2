// The sampler on a real X server through its real platform: while the pointer
// rests no timer runs and no request goes to the X server, on the platform's
// own connection or on Qt's; the mouse moving wakes it, and it follows. The
// screen it asks for together with the pointer is the screen.
#include "Controls.h"
#include "QtDialogs.h"
#include "QtSamplerPlatform.h"
#include "Unit1.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <xcb/xcb.h>

using namespace pimsel;

namespace {

QString xdotool(const QStringList &args)
{
    QProcess process;
    process.start("xdotool", args);
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput());
}

QPoint pointer()
{
    const QString out = xdotool({ "getmouselocation", "--shell" });
    return { QRegularExpression("X=(-?\\d+)").match(out).captured(1).toInt(),
        QRegularExpression("Y=(-?\\d+)").match(out).captured(1).toInt() };
}

// As a mouse moves it: through the server's test device, reported as device
// motion (a warp is not).
void moveByDevice(QPoint to)
{
    for (int i = 0; i < 3 && pointer() != to; ++i) {
        const QPoint delta = to - pointer();
        xdotool(
            { "mousemove_relative", "--", QString::number(delta.x()), QString::number(delta.y()) });
    }
}

// Requests sent on Qt's connection so far, not counting those this sends.
unsigned qtRequests()
{
    static unsigned probes = 0;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const unsigned sequence = xcb_no_operation(connection).sequence;
    xcb_flush(connection);
    return sequence - ++probes;
}

} // namespace

class TestPimselRequests : public QObject {
    Q_OBJECT
private slots:
    void restingPointerCostsNoRequest();
    void screenAskedWithThePointerIsTheScreen_data();
    void screenAskedWithThePointerIsTheScreen();
};

void TestPimselRequests::restingPointerCostsNoRequest()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QtSamplerPlatform platform;
    QVERIFY(platform.usesX11());
    QVERIFY(platform.reportsPointerMotion());
    kit::QtDialogs dialogs;
    QTemporaryDir dir;
    TForm1 form({ platform, dialogs, dir.path(), dir.path() });
    form.move(700, 600);
    auto *timer = control<QTimer>(&form, "Timer1");
    auto *position = control<QLabel>(&form, "LabelPosition");

    moveByDevice({ 300, 200 });
    QTRY_COMPARE(position->text(), QStringLiteral("300, 200"));
    QTRY_VERIFY(!timer->isActive());

    // Resting: a second without a request from pimsel on either connection.
    const std::optional<unsigned> before = platform.requestsSent();
    QVERIFY(before);
    const unsigned qtBefore = qtRequests();
    QTest::qWait(1000);
    QCOMPARE(*platform.requestsSent() - *before, 0u);
    QCOMPARE(qtRequests() - qtBefore, 0u);
    QVERIFY(!timer->isActive());

    // The mouse moves: the sampler wakes, asks and follows ...
    moveByDevice({ 340, 230 });
    QTRY_COMPARE(position->text(), QStringLiteral("340, 230"));
    QVERIFY(*platform.requestsSent() > *before);

    // ... and rests again with the pointer.
    QTRY_VERIFY(!timer->isActive());
    const unsigned after = *platform.requestsSent();
    QTest::qWait(500);
    QCOMPARE(*platform.requestsSent() - after, 0u);
    QCOMPARE(position->text(), QStringLiteral("340, 230"));
}

namespace {

QRgb patternAt(int x, int y)
{
    return qRgb((x * 3) & 255, (y * 5) & 255, (x + y) & 255);
}

} // namespace

void TestPimselRequests::screenAskedWithThePointerIsTheScreen_data()
{
    QTest::addColumn<QRect>("first"); // captured before, within the pattern
    QTest::addColumn<QRect>("next"); // captured after a pointer read
    QTest::addColumn<unsigned>("requests"); // for the pointer read and the capture
    QTest::newRow("moved a little: the screen came with the pointer")
        << QRect(80, 80, 12, 12) << QRect(90, 73, 12, 12) << 2u;
    QTest::newRow("same place") << QRect(80, 80, 48, 48) << QRect(80, 80, 48, 48) << 2u;
    QTest::newRow("moved far: asked again")
        << QRect(20, 20, 12, 12) << QRect(120, 20, 12, 12) << 3u;
    QTest::newRow("zoomed out round the same place: the screen came with the pointer")
        << QRect(80, 80, 6, 6) << QRect(59, 59, 48, 48) << 2u;
    QTest::newRow("just beyond the margin below: asked again")
        << QRect(80, 80, 12, 12) << QRect(80, 113, 12, 12) << 3u;
}

void TestPimselRequests::screenAskedWithThePointerIsTheScreen()
{
    QFETCH(QRect, first);
    QFETCH(QRect, next);
    QFETCH(unsigned, requests);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    QImage pattern(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            pattern.setPixel(x, y, patternAt(x, y));
    QLabel window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setPixmap(QPixmap::fromImage(pattern));
    window.setFixedSize(200, 200);
    window.move(300, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(200);
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));

    QtSamplerPlatform platform;
    QVERIFY(platform.requestsSent());
    (void)platform.grabScreen(first.translated(origin));
    const unsigned before = *platform.requestsSent();
    (void)platform.pointerPos();
    const QImage captured = platform.grabScreen(next.translated(origin));
    QCOMPARE(*platform.requestsSent() - before, requests);
    QCOMPARE(captured.size(), next.size());
    for (int y = 0; y < next.height(); ++y)
        for (int x = 0; x < next.width(); ++x)
            QCOMPARE(captured.pixel(x, y), patternAt(next.x() + x, next.y() + y));
}

QTEST_MAIN(TestPimselRequests)
#include "tst_pimsel_requests.moc"
