// pimsel on a real X server: a root background whose pixels encode their own
// coordinates, the program run from a copy in a temporary folder, the pointer
// moved and keys typed with xdotool, the clipboard read with xclip.
#include "CodedRoot.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

using namespace pimsel;

namespace {

QByteArray run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, args);
    process.waitForFinished(10000);
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

QString clipboardText()
{
    return QString::fromUtf8(run("xclip", { "-o", "-selection", "clipboard" }));
}

QImage clipboardImage()
{
    return QImage::fromData(
        run("xclip", { "-o", "-selection", "clipboard", "-t", "image/png" }), "PNG");
}

QPoint pointer()
{
    const QString out = QString::fromLatin1(run("xdotool", { "getmouselocation", "--shell" }));
    const auto x = QRegularExpression("X=(-?\\d+)").match(out);
    const auto y = QRegularExpression("Y=(-?\\d+)").match(out);
    return { x.captured(1).toInt(), y.captured(1).toInt() };
}

void xdo(const QStringList &args)
{
    run("xdotool", args);
}

// Moves the pointer as a mouse does, through the server's test device, so
// that the server reports the device's motion to pimsel (a warp, xdotool's
// mousemove, is no device motion).
void moveByDevice(QPoint to)
{
    for (int i = 0; i < 3; ++i) {
        const QPoint delta = to - pointer();
        if (delta.isNull())
            return;
        xdo({ "mousemove_relative", "--", QString::number(delta.x()), QString::number(delta.y()) });
    }
}

// One running pimsel, started from its copy in a temporary folder.
class Pimsel {
public:
    // launcher: a program and its arguments that start pimsel, given last.
    Pimsel(const QString &folder, const QStringList &environment, bool moveAway = true,
        const QStringList &launcher = {})
        : folder_(folder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        for (const QString &pair : environment)
            env.insert(pair.section('=', 0, 0), pair.section('=', 1));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (launcher.isEmpty())
            process_.start(folder + "/pimsel", {});
        else
            process_.start(launcher.first(), launcher.mid(1) << folder + "/pimsel");
        QElapsedTimer waited;
        waited.start();
        while (window_.isEmpty() && waited.elapsed() < 10000) {
            window_ = QString::fromLatin1(run("xdotool", { "search", "--name", "^Pimsel v1.4$" }))
                          .split('\n', Qt::SkipEmptyParts)
                          .value(0);
            QThread::msleep(100);
        }
        // Out of the way of the places the tests look at.
        if (moveAway && !window_.isEmpty()) {
            xdo({ "windowmove", "--sync", window_, "400", "600" });
            QThread::msleep(200);
        }
    }
    ~Pimsel()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    [[nodiscard]] bool started() const { return !window_.isEmpty(); }
    [[nodiscard]] const QString &window() const { return window_; }

    void key(const QString &keys)
    {
        xdo({ "windowactivate", "--sync", window_ });
        xdo({ "key", "--clearmodifiers", keys });
        QThread::msleep(60);
    }
    // Moves the pointer and waits until a sample at that place has been taken.
    bool sampleAt(QPoint pos)
    {
        moveByDevice(pos);
        return waitForPosition(pos);
    }
    bool waitForPosition(QPoint pos)
    {
        const QString text = PositionText(pos.x(), pos.y());
        for (int i = 0; i < 40; ++i) {
            QThread::msleep(60);
            key("F5");
            if (clipboardText() == text)
                return true;
        }
        return false;
    }
    QStringList readouts()
    {
        QStringList texts;
        for (const char *k : { "F1", "F2", "F3", "F4", "F5" }) {
            key(k);
            texts << clipboardText();
        }
        return texts;
    }
    bool closeWithEsc()
    {
        key("Escape");
        return process_.waitForFinished(5000) && process_.exitCode() == 0;
    }
    bool closedWithEsc()
    {
        key("Escape");
        return waitForWindowGone();
    }
    bool waitForWindowGone()
    {
        for (int i = 0; i < 50; ++i, QThread::msleep(100))
            if (run("xdotool", { "search", "--name", "^Pimsel v1.4$" }).isEmpty())
                return true;
        return false;
    }

private:
    QString folder_;
    QProcess process_;
    QString window_;
};

// The client area's top-left corner of a window, in root coordinates.
QPoint clientOrigin(const QString &window)
{
    const QString out = QString::fromLatin1(run("xwininfo", { "-id", window }));
    return {
        QRegularExpression("Absolute upper-left X:\\s+(-?\\d+)").match(out).captured(1).toInt(),
        QRegularExpression("Absolute upper-left Y:\\s+(-?\\d+)").match(out).captured(1).toInt()
    };
}

QStringList windowsNamed(const QString &pattern)
{
    return QString::fromLatin1(run("xdotool", { "search", "--onlyvisible", "--name", pattern }))
        .split('\n', Qt::SkipEmptyParts);
}

// Waits up to five seconds for done; the window manager and the program may
// take a while on a busy machine.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 5000)
            return false;
        QThread::msleep(50);
    }
    return true;
}

bool bankClosed()
{
    return waitFor([] { return windowsNamed("Color Bank").isEmpty(); });
}

// The colour shown on the screen at pos.
QRgb screenPixel(QPoint pos)
{
    const QImage shot = QImage::fromData(run("import", { "-window", "root", "png:-" }), "PNG");
    return shot.pixel(pos) & 0xFFFFFF;
}

// Checks a copied magnified picture against the screen round pos.
void checkPicture(const QImage &picture, QPoint pos, int halfSize)
{
    QCOMPARE(picture.size(), QSize(48, 48));
    const int block = 24 / halfSize;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (picture.pixel(x, y)
                != coded(pos.x() - halfSize + x / block, pos.y() - halfSize + y / block))
                QFAIL(qPrintable(QStringLiteral("picture pixel (%1, %2) at (%3, %4), %5x")
                                     .arg(x)
                                     .arg(y)
                                     .arg(pos.x())
                                     .arg(pos.y())
                                     .arg(block)));
}

} // namespace

class TestPimselDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void samplesAndCopiesOnTwoMonitors();
    void scaledDisplayUsesDevicePixels();
    void colorBankWhileTheSamplerFollows();
    void colorBankOpensBesideTheSamplerWhichStaysAbove();
    void withoutXInputItAsksAtEveryTick();

private:
    QTemporaryDir dir_;
    QString program_;
    void freshProgramFolder(const QString &name);
};

void TestPimselDisplay::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server");
    QVERIFY(codedBackground().save(dir_.filePath("background.png")));
    run("display", { "-window", "root", dir_.filePath("background.png") });
    // Two monitors side by side: 640 pixels each.
    run("xrandr", { "--setmonitor", "left", "640/170x1024/270+0+0", "screen" });
    run("xrandr", { "--setmonitor", "right", "640/170x1024/270+640+0", "none" });
    QVERIFY(QString::fromLatin1(run("xrandr", { "--listmonitors" })).contains("Monitors: 2"));
}

void TestPimselDisplay::cleanupTestCase()
{
    run("xrandr", { "--delmonitor", "left" });
    run("xrandr", { "--delmonitor", "right" });
}

void TestPimselDisplay::freshProgramFolder(const QString &name)
{
    program_ = dir_.filePath(name);
    QVERIFY(QDir().mkpath(program_));
    QVERIFY(QFile::copy(QStringLiteral(PIMSEL_EXECUTABLE), program_ + "/pimsel"));
    QVERIFY(QFile::copy(QStringLiteral(PIMSEL_HELP_FILE), program_ + "/pimsel.hlp"));
}

void TestPimselDisplay::samplesAndCopiesOnTwoMonitors()
{
    freshProgramFolder("plain");
    QStringList pictures;
    {
        Pimsel pimsel(program_, {});
        QVERIFY(pimsel.started());

        const struct {
            QPoint pos;
            const char *where;
        } places[] = { { { 100, 100 }, "first monitor" }, { { 0, 0 }, "the origin" },
            { { 1279, 1023 }, "bottom-right edge" }, { { 1000, 700 }, "second monitor" },
            { { 640, 3 }, "left edge of the second monitor" } };
        for (const auto &place : places) {
            QVERIFY2(pimsel.sampleAt(place.pos), place.where);
            QCOMPARE(pimsel.readouts(), expectedTexts(place.pos.x(), place.pos.y()));
            pimsel.key("F9");
            checkPicture(clipboardImage(), place.pos, 6);
        }
        // The origin is black: the name readout says so.
        QCOMPARE(expectedTexts(0, 0).value(1), "Black");

        // Alt+Right moves by one pixel, and the sampler follows.
        QVERIFY(pimsel.sampleAt({ 500, 400 }));
        pimsel.key("alt+Right");
        QCOMPARE(pointer(), QPoint(501, 400));
        QVERIFY(pimsel.waitForPosition({ 501, 400 }));
        // Right without Alt does nothing.
        pimsel.key("Right");
        QCOMPARE(pointer(), QPoint(501, 400));

        // Ctrl pauses: the readouts stay while the pointer moves.
        pimsel.key("ctrl");
        moveByDevice({ 520, 410 });
        QThread::msleep(300);
        pimsel.key("F5");
        QCOMPARE(clipboardText(), "501, 400");
        pimsel.key("ctrl");
        QVERIFY(pimsel.sampleAt({ 530, 420 }));

        // Zoom to 8x with plus, check the picture, then close.
        pimsel.key("plus");
        pimsel.key("F9");
        checkPicture(clipboardImage(), { 530, 420 }, 3);
        xdo({ "windowmove", pimsel.window(), "300", "200" });
        QThread::msleep(300);
        const QPoint before = clientOrigin(pimsel.window());
        QVERIFY(pimsel.closeWithEsc());
        const QString ini = QString::fromLatin1(run("cat", { program_ + "/pimsel.ini" }));
        QVERIFY2(ini.contains("RBut8x=1") && ini.contains("RBut4x=0"), qPrintable(ini));

        // The next start comes back at the same place and zoom.
        Pimsel again(program_, {}, false);
        QVERIFY(again.started());
        QThread::msleep(300);
        QCOMPARE(clientOrigin(again.window()), before);
        QVERIFY(again.sampleAt({ 200, 300 }));
        again.key("F9");
        checkPicture(clipboardImage(), { 200, 300 }, 3);
        // Esc ends the program also while its help window is open.
        const QPoint help = clientOrigin(again.window()) + QPoint(85, 90);
        moveByDevice(help);
        xdo({ "click", "1" });
        QString helpWindow;
        for (int i = 0; i < 50 && helpWindow.isEmpty(); ++i, QThread::msleep(100))
            helpWindow = windowsNamed("^Pimsel help$").value(0);
        QVERIFY(!helpWindow.isEmpty());
        QVERIFY(again.closeWithEsc());
    }
}

void TestPimselDisplay::scaledDisplayUsesDevicePixels()
{
    freshProgramFolder("scaled");
    Pimsel pimsel(program_, { "QT_SCALE_FACTOR=2" });
    QVERIFY(pimsel.started());
    for (const QPoint pos : { QPoint(101, 77), QPoint(1279, 0), QPoint(900, 555) }) {
        QVERIFY(pimsel.sampleAt(pos));
        QCOMPARE(pimsel.readouts(), expectedTexts(pos.x(), pos.y()));
        pimsel.key("F9");
        checkPicture(clipboardImage(), pos, 6);
    }
    pimsel.key("minus");
    pimsel.key("minus");
    QVERIFY(pimsel.sampleAt({ 333, 222 }));
    pimsel.key("F9");
    checkPicture(clipboardImage(), { 333, 222 }, 24);
    pimsel.key("alt+Down");
    QCOMPARE(pointer(), QPoint(333, 223));
    QVERIFY(pimsel.waitForPosition({ 333, 223 }));
    QVERIFY(pimsel.closeWithEsc());
}

void TestPimselDisplay::colorBankWhileTheSamplerFollows()
{
    freshProgramFolder("bank");
    // Sampler and bank side by side, so that both can be seen.
    QFile ini(program_ + "/pimsel.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[position]\nleft=20\ntop=20\n[form2]\nleft=400\ntop=100\n");
    ini.close();
    const QPoint captured(300, 700);
    const QPoint later(1100, 900);
    const QRgb capturedColor = coded(captured.x(), captured.y()) & 0xFFFFFF;
    const QRgb laterColor = coded(later.x(), later.y()) & 0xFFFFFF;
    {
        Pimsel pimsel(program_, {}, false);
        QVERIFY(pimsel.started());
        QVERIFY(pimsel.sampleAt(captured));
        pimsel.key("F12");
        QString bank;
        for (int i = 0; i < 50 && bank.isEmpty(); ++i, QThread::msleep(100))
            bank = windowsNamed("Color Bank").value(0);
        QVERIFY(!bank.isEmpty());
        QThread::msleep(300);
        const QPoint bankClient = clientOrigin(bank);
        const QPoint samplerClient = clientOrigin(pimsel.window());
        // The captured colour is handed over ...
        QCOMPARE(screenPixel(bankClient + QPoint(384 + 20, 5 + 12)), capturedColor);

        // ... and the sampler goes on following the pointer while the bank is open.
        moveByDevice(later);
        const QPoint swatch = samplerClient + QPoint(2 + 30, 81 + 9);
        bool followed = false;
        for (int i = 0; i < 40 && !followed; ++i, QThread::msleep(100))
            followed = screenPixel(swatch) == laterColor;
        QVERIFY2(followed, "the sampler's colour sample did not follow the pointer");
        QCOMPARE(screenPixel(bankClient + QPoint(384 + 20, 5 + 12)), capturedColor);

        // The sampler takes no keys meanwhile: neither a copy nor a second bank.
        // (The window manager will not activate a window under a modal one, so
        // the keys go straight to the sampler's window.)
        run("bash", { "-c", "printf marker | xclip -i -selection clipboard" });
        xdo({ "windowfocus", pimsel.window() });
        xdo({ "key", "F5" });
        xdo({ "key", "F12" });
        QThread::msleep(300);
        QCOMPARE(clipboardText(), "marker");
        QCOMPARE(windowsNamed("Color Bank").size(), 1);

        // Save the captured colour into row 1 with a note, close with Esc.
        xdo({ "windowactivate", "--sync", bank });
        const QPoint row1 = bankClient + QPoint(32 + 40, 36 + 10);
        moveByDevice(row1);
        xdo({ "click", "3" });
        QThread::msleep(400);
        xdo({ "key", "s" });
        QThread::msleep(200);
        moveByDevice(row1 + QPoint(250, 0));
        xdo({ "click", "1" });
        xdo({ "type", "start line" });
        QCOMPARE(screenPixel(row1), capturedColor);
        xdo({ "key", "Escape" });
        QVERIFY(bankClosed());

        // The sampler takes keys again (and has followed the pointer to the note).
        const QPoint last = pointer();
        pimsel.key("F5");
        QCOMPARE(clipboardText(), PositionText(last.x(), last.y()));
        QVERIFY(pimsel.closeWithEsc());
    }
    const kit::IniFile settings(program_ + "/pimsel.ini");
    const kit::ColorValue sample = kit::fromQRgb(capturedColor);
    QCOMPARE(settings.readInteger("form2", "1", 0), static_cast<int>(sample));
    QCOMPARE(settings.readString("form2", "1h", QString()), HtmlCodeText(sample));
    QCOMPARE(settings.readString("form2", "1n", QString()), QStringLiteral("start line"));

    // The next start shows the row again.
    Pimsel again(program_, {}, false);
    QVERIFY(again.started());
    again.key("F12");
    QString bank;
    for (int i = 0; i < 50 && bank.isEmpty(); ++i, QThread::msleep(100))
        bank = windowsNamed("Color Bank").value(0);
    QVERIFY(!bank.isEmpty());
    QThread::msleep(300);
    QCOMPARE(screenPixel(clientOrigin(bank) + QPoint(32 + 40, 36 + 10)), capturedColor);
    xdo({ "windowactivate", "--sync", bank });
    xdo({ "key", "Escape" });
    QVERIFY(bankClosed());
    QVERIFY(again.closeWithEsc());
}

void TestPimselDisplay::colorBankOpensBesideTheSamplerWhichStaysAbove()
{
    // The default places: the sampler at (100, 50), the bank at (30, 30).
    freshProgramFolder("beside");
    Pimsel pimsel(program_, {}, false);
    QVERIFY(pimsel.started());
    const QPoint at(300, 700);
    const QRgb color = coded(at.x(), at.y()) & 0xFFFFFF;
    QVERIFY(pimsel.sampleAt(at));
    pimsel.key("F12");
    QString bank;
    for (int i = 0; i < 50 && bank.isEmpty(); ++i, QThread::msleep(100))
        bank = windowsNamed("Color Bank").value(0);
    QVERIFY(!bank.isEmpty());
    QThread::msleep(300);
    const QPoint sampler = clientOrigin(pimsel.window());
    const QPoint swatch = sampler + QPoint(2 + 30, 81 + 9);
    const QPoint readouts = sampler + QPoint(105 + 60, 2 + 50);
    QCOMPARE(screenPixel(swatch), color);
    QVERIFY(clientOrigin(bank).x() > readouts.x() || clientOrigin(bank).y() > readouts.y());

    // Moved over the sampler, the bank stays below it.
    xdo({ "windowmove", "--sync", bank, QString::number(sampler.x() - 20),
        QString::number(sampler.y() - 20) });
    QThread::msleep(300);
    QCOMPARE(clientOrigin(bank).x() < swatch.x(), true);
    QCOMPARE(screenPixel(swatch), color);

    xdo({ "windowactivate", "--sync", bank });
    xdo({ "key", "Escape" });
    QVERIFY(bankClosed());
    QVERIFY(pimsel.closeWithEsc());
}

void TestPimselDisplay::withoutXInputItAsksAtEveryTick()
{
    // Through a proxy display that offers no extension at all, pimsel meets
    // an X server without XInput 2.
    QVERIFY2(!QStandardPaths::findExecutable("xtrace").isEmpty(), "needs xtrace");
    int display = 100 + static_cast<int>(QCoreApplication::applicationPid() % 400);
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(display)))
        ++display;
    freshProgramFolder("without-xinput");
    Pimsel pimsel(program_, {}, true,
        { "xtrace", "--denyextensions", "--nocopyauthentication", "--fakedisplay",
            QStringLiteral(":%1").arg(display), "--outfile", "/dev/null", "--" });
    QVERIFY(pimsel.started());
    // It asks for the position at every tick, so it follows even a warp,
    // which is no device motion.
    for (const QPoint pos : { QPoint(150, 120), QPoint(700, 300) }) {
        xdo({ "mousemove", QString::number(pos.x()), QString::number(pos.y()) });
        QVERIFY(pimsel.waitForPosition(pos));
        QCOMPARE(pimsel.readouts(), expectedTexts(pos.x(), pos.y()));
    }
    QVERIFY(pimsel.closedWithEsc());
}

QTEST_GUILESS_MAIN(TestPimselDisplay)
#include "tst_pimsel_display.moc"
