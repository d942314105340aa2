// pimsel in the headless sway session of tools/with-sway: the sampler on the
// picture the Screenshot portal takes of the self-coding background (each
// device pixel's colour gives its place), with the pointer moved by swaymsg,
// keys typed by wtype and copies read back by wl-paste. The same test runs
// in the session without portal and data-control (the _bare run), where the
// picture window says why there is nothing to sample.
#include "SamplerSession.h"
#include "ScreenPicture.h"
#include "ScriptedDialogs.h"
#include "SwaySession.h"
#include "Unit1.h"
#include "WaylandSamplerPlatform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace pimsel;

namespace {

bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

// The pointer to a logical position of the layout; it arrives there moving.
bool movePointer(QPoint logical)
{
    const QPoint before = logical - QPoint(3, 2);
    return run(QStringLiteral("swaymsg"),
               { "seat", "seat0", "cursor", "set", QString::number(before.x()),
                   QString::number(before.y()) })
        && run(QStringLiteral("swaymsg"),
            { "seat", "seat0", "cursor", "set", QString::number(logical.x()),
                QString::number(logical.y()) });
}

bool type(const QStringList &arguments)
{
    return run(QStringLiteral("wtype"), arguments);
}

// What wl-paste reads of the selection. This process owns it after a copy
// and sends it from its event loop, which therefore runs meanwhile.
std::optional<QByteArray> paste(const QString &type)
{
    QProcess process;
    process.start(QStringLiteral("wl-paste"),
        { QStringLiteral("--no-newline"), QStringLiteral("--type"), type });
    QElapsedTimer waited;
    waited.start();
    while (!process.waitForFinished(10) && waited.elapsed() < 5000)
        QCoreApplication::processEvents();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(1000);
        return std::nullopt;
    }
    if (process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// The session's outputs (tools/with-sway): logical place, device size, scale.
struct Output {
    QRect logical;
    int scale = 1;
    int index = 0;
};

QList<Output> sessionOutputs()
{
    QList<Output> outputs;
    const QStringList entries = qEnvironmentVariable("KIT_SWAY_OUTPUTS").split(QLatin1Char(';'));
    for (const QString &entry : entries) {
        const QStringList f = entry.split(QLatin1Char(' '));
        if (f.size() != 6)
            continue;
        const int scale = f[5].toInt();
        outputs.append(
            { QRect(f[1].toInt(), f[2].toInt(), f[3].toInt() / scale, f[4].toInt() / scale), scale,
                int(outputs.size()) });
    }
    return outputs;
}

// The background's colour of device pixel (x, y) of output n.
QRgb codedColor(QPoint device, int output)
{
    return qRgb(device.x() & 255, device.y() & 255,
        (device.x() >> 8 & 7) | (device.y() >> 8 & 7) << 3 | output << 6);
}

} // namespace

class TestPimselWayland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionIsDetected();
    void readoutsFollowThePointer_data();
    void readoutsFollowThePointer();
    void copiesAreTheReadouts_data();
    void copiesAreTheReadouts();
    void magnifiedPictureIsCopied();
    void altArrowMovesTheSamplingPoint();
    void zoomAndPauseKeysWork();
    void escLeavesThePictureAndF11TakesItAgain();
    void withoutPortalThePictureSaysSo();

private:
    void start()
    {
        platform_ = std::make_unique<WaylandSamplerPlatform>();
        form_ = std::make_unique<TForm1>(
            TForm1::Environment { *platform_, dialogs_, program_->path(), config_->path() });
        QSignalSpy shown(platform_.get(), &WaylandSamplerPlatform::pictureShown);
        startSampling(*platform_, *form_);
        QVERIFY(shown.wait(20000));
        for (ScreenPicture *window : platform_->pictureWindows())
            QVERIFY(QTest::qWaitForWindowExposed(window));
        if (kit::swaySessionHasPortal())
            QVERIFY2(platform_->error().isEmpty(), qPrintable(platform_->error()));
    }
    // Moves the pointer to logical on output and waits for the sample there.
    // A compositor that is slow to give the new output's window the pointer
    // may drop the motion right after it enters, so the move is repeated
    // (from its start) a few times before the test gives up.
    void sampleAt(const Output &output, QPoint logical, QPoint &device)
    {
        device = output.logical.topLeft() + (logical - output.logical.topLeft()) * output.scale;
        for (int attempt = 0; attempt < 5; ++attempt) {
            QVERIFY(movePointer(logical));
            if (QTest::qWaitFor([&] { return form_->lastSamplePos() == device; }, 2000))
                return;
        }
        QCOMPARE(form_->lastSamplePos(), device);
    }

    std::unique_ptr<QTemporaryDir> program_;
    std::unique_ptr<QTemporaryDir> config_;
    kit::ScriptedDialogs dialogs_;
    std::unique_ptr<WaylandSamplerPlatform> platform_;
    std::unique_ptr<TForm1> form_;
};

void TestPimselWayland::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "runs inside tools/with-sway");
    QCOMPARE(sessionOutputs().size(), 2);
}

void TestPimselWayland::init()
{
    program_ = std::make_unique<QTemporaryDir>();
    config_ = std::make_unique<QTemporaryDir>();
}

void TestPimselWayland::cleanup()
{
    form_.reset();
    platform_.reset();
}

void TestPimselWayland::sessionIsDetected()
{
    QCOMPARE(kit::detectWindowing(), kit::Windowing::Wayland);
    QCOMPARE(samplerSessionFor(kit::Windowing::Wayland), SamplerSession::WaylandPicture);
}

void TestPimselWayland::readoutsFollowThePointer_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QPoint>("logical"); // of the layout
    QTest::newRow("scale 1, near the top left") << 0 << QPoint(10, 12);
    QTest::newRow("scale 1, middle") << 0 << QPoint(310, 205);
    QTest::newRow("scale 1, past 256 both ways") << 0 << QPoint(700, 530);
    QTest::newRow("scale 2, near its left edge") << 1 << QPoint(1030, 40);
    QTest::newRow("scale 2, middle") << 1 << QPoint(1410, 305);
    QTest::newRow("scale 2, near the bottom right") << 1 << QPoint(1800, 590);
}

void TestPimselWayland::readoutsFollowThePointer()
{
    KIT_SKIP_WITHOUT_PORTAL();
    QFETCH(int, output);
    QFETCH(QPoint, logical);
    start();
    const Output place = sessionOutputs().at(output);
    QPoint device;
    sampleAt(place, logical, device);
    const QPoint inOutput = device - place.logical.topLeft();
    const QRgb expected = codedColor(inOutput, place.index);
    QCOMPARE(form_->pixelColor(),
        RawColor(qRed(expected) | qGreen(expected) << 8 | qBlue(expected) << 16));
    QCOMPARE(form_->lastSample().htmlCode,
        QStringLiteral("%1").arg(expected & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
    // The centre of the magnified view is that pixel.
    const QImage &view = form_->lastSample().magnified;
    QCOMPARE(view.pixel(view.width() / 2, view.height() / 2) & 0xFFFFFF, expected & 0xFFFFFF);
}

void TestPimselWayland::copiesAreTheReadouts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("readout");
    QTest::newRow("F1 HTML code") << "F1"
                                  << "htmlCode";
    QTest::newRow("F2 colour name") << "F2"
                                    << "colorName";
    QTest::newRow("F3 decimal") << "F3"
                                << "decimal";
    QTest::newRow("F4 TColor") << "F4"
                               << "tColor";
    QTest::newRow("F5 position") << "F5"
                                 << "position";
}

void TestPimselWayland::copiesAreTheReadouts()
{
    KIT_SKIP_WITHOUT_PORTAL();
    if (!kit::swaySessionHasDataControl())
        QSKIP("wl-paste needs data-control");
    QFETCH(QString, key);
    QFETCH(QString, readout);
    start();
    QPoint device;
    for (const auto &[output, logical] :
        { std::pair { 0, QPoint(410, 300) }, std::pair { 1, QPoint(1500, 420) } }) {
        sampleAt(sessionOutputs().at(output), logical, device);
        QVERIFY(type({ QStringLiteral("-k"), key }));
        const Sample &sample = form_->lastSample();
        const QString shown = readout == "htmlCode" ? sample.htmlCode
            : readout == "colorName"                ? sample.colorName
            : readout == "decimal"                  ? sample.decimal
            : readout == "tColor"                   ? sample.tColor
                                                    : sample.position;
        QTRY_COMPARE_WITH_TIMEOUT(
            paste(QStringLiteral("text/plain")).value_or("(none)"), shown.toUtf8(), 5000);
        if (readout == "position")
            QCOMPARE(shown, QStringLiteral("%1, %2").arg(device.x()).arg(device.y()));
    }
}

void TestPimselWayland::magnifiedPictureIsCopied()
{
    KIT_SKIP_WITHOUT_PORTAL();
    if (!kit::swaySessionHasDataControl())
        QSKIP("wl-paste needs data-control");
    start();
    QPoint device;
    sampleAt(sessionOutputs().at(1), QPoint(1300, 200), device);
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("F9") }));
    std::optional<QByteArray> png;
    QTRY_VERIFY_WITH_TIMEOUT((png = paste(QStringLiteral("image/png"))).has_value(), 5000);
    const QImage copied = QImage::fromData(*png).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(copied, form_->lastSample().magnified.convertToFormat(QImage::Format_RGB32));
}

void TestPimselWayland::altArrowMovesTheSamplingPoint()
{
    KIT_SKIP_WITHOUT_PORTAL();
    start();
    const Output place = sessionOutputs().at(0);
    QPoint device;
    sampleAt(place, QPoint(500, 400), device);
    QVERIFY(type({ "-M", "alt", "-k", "Right", "-k", "Right", "-k", "Down", "-m", "alt" }));
    QTRY_COMPARE_WITH_TIMEOUT(form_->lastSamplePos(), device + QPoint(2, 1), 5000);
    const QRgb expected = codedColor(device + QPoint(2, 1), 0);
    QCOMPARE(form_->lastSample().magnified.pixel(form_->lastSample().magnified.width() / 2,
                 form_->lastSample().magnified.height() / 2)
            & 0xFFFFFF,
        expected & 0xFFFFFF);
    // The real pointer moving again takes the sampling point with it.
    sampleAt(place, QPoint(520, 410), device);
}

void TestPimselWayland::zoomAndPauseKeysWork()
{
    KIT_SKIP_WITHOUT_PORTAL();
    start();
    QPoint device;
    sampleAt(sessionOutputs().at(1), QPoint(1200, 300), device);
    const int before = form_->halfSize();
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("plus") }));
    QTRY_VERIFY_WITH_TIMEOUT(form_->halfSize() < before, 5000);
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("minus") }));
    QTRY_COMPARE_WITH_TIMEOUT(form_->halfSize(), before, 5000);

    // Ctrl holds the sample where it is while the pointer moves on.
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("Control_L") }));
    QTRY_VERIFY_WITH_TIMEOUT(form_->sampling().frozen(), 5000);
    QVERIFY(movePointer(QPoint(1300, 350)));
    QTest::qWait(300);
    QCOMPARE(form_->lastSamplePos(), device);
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("Control_L") }));
    QTRY_VERIFY_WITH_TIMEOUT(!form_->sampling().frozen(), 5000);
    sampleAt(sessionOutputs().at(1), QPoint(1310, 355), device);
}

void TestPimselWayland::escLeavesThePictureAndF11TakesItAgain()
{
    KIT_SKIP_WITHOUT_PORTAL();
    start();
    QPoint device;
    sampleAt(sessionOutputs().at(0), QPoint(200, 200), device);
    QVERIFY(platform_->isShowingPicture());
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("Escape") }));
    QTRY_VERIFY_WITH_TIMEOUT(!platform_->isShowingPicture(), 5000);
    for (ScreenPicture *window : platform_->pictureWindows())
        QVERIFY(!window->isVisible());
    QVERIFY(form_->isVisible()); // the first Esc leaves the picture only
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));

    QSignalSpy shown(platform_.get(), &WaylandSamplerPlatform::pictureShown);
    // F11 typed into the sampler's window once the compositor has given it the keys.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), form_.get(), 5000);
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("F11") }));
    QVERIFY(shown.wait(20000));
    QVERIFY(platform_->isShowingPicture());
    QVERIFY(platform_->error().isEmpty());
    // The new picture shows the background, not the sampler's window.
    for (ScreenPicture *window : platform_->pictureWindows())
        QVERIFY(!window->picture().isNull());
    sampleAt(sessionOutputs().at(0), QPoint(220, 230), device);
    const QRgb expected = codedColor(device, 0);
    QCOMPARE(form_->lastSample().htmlCode,
        QStringLiteral("%1").arg(expected & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
}

void TestPimselWayland::withoutPortalThePictureSaysSo()
{
    if (kit::swaySessionHasPortal())
        QSKIP("this session has a Screenshot portal");
    start();
    QVERIFY(!platform_->error().isEmpty());
    for (ScreenPicture *window : platform_->pictureWindows()) {
        QVERIFY(window->picture().isNull());
        QVERIFY(window->message().contains(QStringLiteral("no Screenshot portal")));
    }
    // Sampling goes on, on black, and Esc leaves the message.
    QVERIFY(movePointer(QPoint(100, 100)));
    QTRY_COMPARE_WITH_TIMEOUT(form_->lastSamplePos(), QPoint(100, 100), 5000);
    QCOMPARE(form_->pixelColor(), RawColor(0));
    QVERIFY(type({ QStringLiteral("-k"), QStringLiteral("Escape") }));
    QTRY_VERIFY_WITH_TIMEOUT(!platform_->isShowingPicture(), 5000);
    QVERIFY(form_->isVisible());
}

QTEST_MAIN(TestPimselWayland)
#include "tst_pimsel_wayland.moc"
