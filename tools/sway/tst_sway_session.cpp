// The headless sway session of tools/with-sway does what the Wayland tests
// rely on: two outputs with the self-coding background, a clipboard that
// wl-copy and wl-paste share, the Screenshot portal, and a pointer and a
// keyboard that reach a window. The same test runs in the session without
// data-control and portal (the _bare run) and checks that both are absent.
#include <QBuffer>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

struct Output {
    QString name;
    QPoint position; // logical
    QSize pixels; // device pixels
    int scale = 1;
};

// The outputs as with-sway made them, in their order (output n of the
// background code).
QList<Output> sessionOutputs()
{
    QList<Output> outputs;
    const QStringList entries
        = qEnvironmentVariable("KIT_SWAY_OUTPUTS").split(u';', Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QStringList f = entry.split(u' ', Qt::SkipEmptyParts);
        if (f.size() == 6)
            outputs.append({ f[0], { f[1].toInt(), f[2].toInt() }, { f[3].toInt(), f[4].toInt() },
                f[5].toInt() });
    }
    return outputs;
}

bool sessionHas(const char *variable)
{
    return qgetenv(variable) == "1";
}

// The colour the background shows at device pixel (x, y) of output n.
QRgb backgroundAt(int output, int x, int y)
{
    return qRgb(x & 255, y & 255, (x >> 8 & 7) | (y >> 8 & 7) << 3 | output << 6);
}

QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

bool swaymsg(const QStringList &arguments)
{
    int code = -1;
    run(QStringLiteral("swaymsg"), arguments, &code);
    return code == 0;
}

// The software cursor is drawn into the outputs' pictures: it waits in a
// corner that no check looks at.
bool parkPointer()
{
    return swaymsg({ QStringLiteral("seat"), QStringLiteral("seat0"), QStringLiteral("cursor"),
        QStringLiteral("set"), QStringLiteral("900"), QStringLiteral("20") });
}

QJsonArray swayList(const QString &type)
{
    return QJsonDocument::fromJson(
        run(QStringLiteral("swaymsg"), { QStringLiteral("-r"), QStringLiteral("-t"), type }))
        .array();
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Where the pointer went, and which keys came, as the window saw them.
class Probe : public QWidget {
public:
    Probe() { setMouseTracking(true); }
    std::optional<QPoint> pointer;
    QList<int> keys;

protected:
    void enterEvent(QEnterEvent *event) override { pointer = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *event) override { pointer = event->position().toPoint(); }
    void keyPressEvent(QKeyEvent *event) override { keys.append(event->key()); }
};

// Catches the Response of one portal request.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    std::optional<uint> response;
    QVariantMap results;

public slots:
    void onResponse(uint code, const QVariantMap &answer)
    {
        response = code;
        results = answer;
    }
};

} // namespace

class TestSwaySession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outputsAreTheOnesNamed();
    void globalsFollowTheMode();
    void backgroundCodesItsPositions_data();
    void backgroundCodesItsPositions();
    void clipboardRoundTrip_data();
    void clipboardRoundTrip();
    void screenshotPortal();
    void pointerReachesTheWindow_data();
    void pointerReachesTheWindow();
    void keysReachTheWindow();
};

void TestSwaySession::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("SWAYSOCK"), "runs inside tools/with-sway");
    QCOMPARE(sessionOutputs().size(), 2);
}

void TestSwaySession::outputsAreTheOnesNamed()
{
    const QJsonArray listed = swayList(QStringLiteral("get_outputs"));
    const QList<Output> outputs = sessionOutputs();
    QCOMPARE(listed.size(), outputs.size());
    for (const Output &output : outputs) {
        const auto found = std::find_if(listed.begin(), listed.end(),
            [&](const QJsonValue &v) { return v[u"name"].toString() == output.name; });
        QVERIFY2(found != listed.end(), qPrintable(output.name));
        const QJsonValue rect = (*found)[u"rect"];
        const QJsonValue mode = (*found)[u"current_mode"];
        QCOMPARE((*found)[u"scale"].toDouble(), double(output.scale));
        QCOMPARE(QPoint(rect[u"x"].toInt(), rect[u"y"].toInt()), output.position);
        QCOMPARE(QSize(mode[u"width"].toInt(), mode[u"height"].toInt()), output.pixels);
        QCOMPARE(
            QSize(rect[u"width"].toInt(), rect[u"height"].toInt()), output.pixels / output.scale);
    }
    QStringList inputs;
    for (const QJsonValue &input : swayList(QStringLiteral("get_inputs")))
        inputs.append(input[u"type"].toString());
    QVERIFY(inputs.contains(QStringLiteral("pointer")));
    QVERIFY(inputs.contains(QStringLiteral("keyboard")));
}

void TestSwaySession::globalsFollowTheMode()
{
    const QByteArray globals = run(QStringLiteral("wayland-info"), {});
    QVERIFY(globals.contains("'wl_seat'"));
    QCOMPARE(
        globals.contains("'zwlr_data_control_manager_v1'"), sessionHas("KIT_SWAY_DATA_CONTROL"));
    QVERIFY(
        !globals.contains("'ext_data_control_manager_v1'") || sessionHas("KIT_SWAY_DATA_CONTROL"));
}

void TestSwaySession::backgroundCodesItsPositions_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("output 1, origin") << 0 << QPoint(0, 0);
    QTest::newRow("output 1, past 256 both ways") << 0 << QPoint(700, 300);
    QTest::newRow("output 1, last pixel") << 0 << QPoint(1023, 767);
    QTest::newRow("output 2, origin") << 1 << QPoint(0, 0);
    QTest::newRow("output 2, odd device pixel") << 1 << QPoint(1201, 777);
    QTest::newRow("output 2, last pixel") << 1 << QPoint(1599, 1199);
}

void TestSwaySession::backgroundCodesItsPositions()
{
    QFETCH(int, output);
    QFETCH(QPoint, pixel);

    const Output named = sessionOutputs().at(output);
    QVERIFY(parkPointer());
    QImage shot;
    QVERIFY(shot.loadFromData(
        run(QStringLiteral("grim"), { QStringLiteral("-o"), named.name, QStringLiteral("-") })));
    QCOMPARE(shot.size(), named.pixels);
    QCOMPARE(shot.pixel(pixel) & 0xffffff, backgroundAt(output, pixel.x(), pixel.y()) & 0xffffff);
}

void TestSwaySession::clipboardRoundTrip_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 50));
    picture.setPixel(3, 4, qRgb(1, 2, 3));
    QTest::newRow("PNG picture") << QStringLiteral("image/png") << png(picture);
    QTest::newRow("plain text") << QStringLiteral("text/plain;charset=utf-8")
                                << QByteArray("words to keep");
}

void TestSwaySession::clipboardRoundTrip()
{
    if (!sessionHas("KIT_SWAY_DATA_CONTROL"))
        QSKIP("without data-control wl-copy and wl-paste need the keyboard focus");
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);

    QProcess owner;
    owner.start(QStringLiteral("wl-copy"),
        { QStringLiteral("--foreground"), QStringLiteral("--type"), type });
    QVERIFY(owner.waitForStarted());
    owner.write(bytes);
    owner.closeWriteChannel();

    QByteArray pasted;
    QTRY_VERIFY_WITH_TIMEOUT(
        (pasted = run(QStringLiteral("wl-paste"),
             { QStringLiteral("--no-newline"), QStringLiteral("--type"), type }))
            == bytes,
        5000);
    QVERIFY(run(QStringLiteral("wl-paste"), { QStringLiteral("--list-types") })
                .contains(type.toUtf8()));
    owner.kill();
    owner.waitForFinished(3000);
}

void TestSwaySession::screenshotPortal()
{
    QVERIFY(parkPointer());
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.isConnected());
    // The request's path is known before the call, so that its Response
    // cannot come before anyone listens.
    const QString token = QStringLiteral("kit%1").arg(QRandomGenerator::global()->generate());
    const QString sender = bus.baseService().mid(1).replace(u'.', u'_');
    const QString path
        = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    PortalRequest request;
    QVERIFY(bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), path,
        QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &request,
        SLOT(onResponse(uint, QVariantMap))));

    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap { { QStringLiteral("handle_token"), token },
                { QStringLiteral("interactive"), false } };
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);

    if (!sessionHas("KIT_SWAY_PORTAL")) {
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
        return;
    }
    QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
    QCOMPARE(reply.arguments().value(0).value<QDBusObjectPath>().path(), path);
    QTRY_VERIFY_WITH_TIMEOUT(request.response.has_value(), 10000);
    QCOMPARE(*request.response, 0u);

    // The wlr portal writes every picture under one name: read it at once.
    const QUrl uri(request.results.value(QStringLiteral("uri")).toString());
    QVERIFY2(uri.isLocalFile(), qPrintable(uri.toString()));
    const QImage shot(uri.toLocalFile());
    QVERIFY(!shot.isNull());

    // The whole layout at the largest scale: output 2 comes in its own
    // device pixels, output 1 scaled up.
    const QList<Output> outputs = sessionOutputs();
    QCOMPARE(shot.size(),
        QSize(2 * (outputs[0].pixels.width() + outputs[1].pixels.width() / 2),
            2 * outputs[0].pixels.height()));
    const QPoint origin = 2 * outputs[1].position;
    for (const QPoint pixel : { QPoint(0, 0), QPoint(301, 555), QPoint(1599, 1199) }) {
        QCOMPARE(shot.pixel(origin + pixel) & 0xffffff,
            backgroundAt(1, pixel.x(), pixel.y()) & 0xffffff);
    }
    // Output 1 is smoothed on the way up; its pixels still say which output
    // they belong to.
    for (const QPoint logical : { QPoint(100, 100), QPoint(700, 600) })
        QCOMPARE(qBlue(shot.pixel(2 * logical)) >> 6, 0);
}

void TestSwaySession::pointerReachesTheWindow_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QList<QPoint>>("points"); // logical, on the output

    QTest::newRow("output 1 at scale 1")
        << 0 << QList<QPoint> { { 200, 150 }, { 437, 381 }, { 901, 700 } };
    QTest::newRow("output 2 at scale 2")
        << 1 << QList<QPoint> { { 150, 120 }, { 391, 333 }, { 23, 590 } };
}

void TestSwaySession::pointerReachesTheWindow()
{
    QFETCH(int, output);
    QFETCH(QList<QPoint>, points);

    const Output named = sessionOutputs().at(output);
    QScreen *screen = nullptr;
    for (QScreen *candidate : QGuiApplication::screens()) {
        if (candidate->name() == named.name)
            screen = candidate;
    }
    QVERIFY2(screen, qPrintable(named.name));
    QCOMPARE(screen->geometry(), QRect(named.position, named.pixels / named.scale));
    // Full screen on that output, the window's origin is the output's.
    Probe probe;
    probe.winId(); // makes its QWindow
    probe.windowHandle()->setScreen(screen);
    probe.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTRY_COMPARE_WITH_TIMEOUT(probe.size(), named.pixels / named.scale, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(probe.devicePixelRatio(), double(named.scale), 5000);

    for (const QPoint logical : points) {
        // sway may still be moving the window into place, and a pointer that
        // does not move sends nothing: it steps between two neighbours until
        // the window sees the one it was sent to.
        int step = 0;
        QPoint sent;
        auto seen = [&] {
            sent = logical + QPoint(step++ % 2, 0);
            const QPoint global = named.position + sent;
            if (!swaymsg({ QStringLiteral("seat"), QStringLiteral("seat0"),
                    QStringLiteral("cursor"), QStringLiteral("set"), QString::number(global.x()),
                    QString::number(global.y()) }))
                return false;
            QTest::qWait(20);
            return probe.pointer == sent;
        };
        // The window sees the output's logical coordinates at either scale.
        QTRY_VERIFY2_WITH_TIMEOUT(seen(),
            qPrintable(QStringLiteral("sent %1,%2, seen %3,%4")
                           .arg(sent.x())
                           .arg(sent.y())
                           .arg(probe.pointer.value_or(QPoint(-1, -1)).x())
                           .arg(probe.pointer.value_or(QPoint(-1, -1)).y())),
            5000);
    }
}

void TestSwaySession::keysReachTheWindow()
{
    QVERIFY(swaymsg(
        { QStringLiteral("focus"), QStringLiteral("output"), sessionOutputs().at(0).name }));
    Probe probe;
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    QTRY_VERIFY_WITH_TIMEOUT(probe.isActiveWindow(), 5000);
    int code = -1;
    run(QStringLiteral("wtype"),
        { QStringLiteral("-k"), QStringLiteral("F5"), QStringLiteral("q") }, &code);
    QCOMPARE(code, 0);
    QTRY_COMPARE_WITH_TIMEOUT(probe.keys, (QList<int> { Qt::Key_F5, Qt::Key_Q }), 5000);
}

QTEST_MAIN(TestSwaySession)
#include "tst_sway_session.moc"
