// The whole program's capture in the headless sway session of tools/with-sway:
// the window and its capture step on the data-control clipboard, fed and read
// back by wl-copy and wl-paste. The same test runs in the session without
// data-control (the _bare run), where the window says why nothing is saved.
#include "CaptureSession.h"
#include "Form1.h"
#include "HungWaylandOwner.h"
#include "ScriptedDialogs.h"
#include "SwaySession.h"
#include "TestPictures.h"
#include "WaylandCaptureSystem.h"
#include "WaylandClipboardTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace glimmet;

namespace {

bool samePixels(const QImage &a, const QImage &b)
{
    return a.size() == b.size()
        && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestGlimmetWaylandWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionIsDetected();
    void pictureBecomesBitmap_data();
    void pictureBecomesBitmap();
    void textIsLeftAlone();
    void samePictureTwiceGivesTwoFiles();
    void refillIsNotSavedTwice();
    void silentOwnerDoesNotFreezeTheWindow();
    void withoutDataControlTheWindowSaysSo();

private:
    [[nodiscard]] QString file(int number) const
    {
        return dir_->filePath(QStringLiteral("glimm%1.bmp").arg(number, 3, 10, QLatin1Char('0')));
    }
    // Files of the series in the folder.
    [[nodiscard]] int files() const
    {
        return int(QDir(dir_->path()).entryList({ QStringLiteral("glimm*.bmp") }).size());
    }
    void startWindow()
    {
        system_ = std::make_unique<WaylandCaptureSystem>();
        form_ = std::make_unique<Form1>(*system_, dialogs_, dir_->path());
        form_->show();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    kit::ScriptedDialogs dialogs_;
    std::unique_ptr<WaylandCaptureSystem> system_;
    std::unique_ptr<Form1> form_;
};

void TestGlimmetWaylandWindow::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "runs inside tools/with-sway");
}

void TestGlimmetWaylandWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestGlimmetWaylandWindow::cleanup()
{
    form_.reset();
    system_.reset();
    dir_.reset();
}

void TestGlimmetWaylandWindow::sessionIsDetected()
{
    QCOMPARE(kit::detectWindowing(), kit::Windowing::Wayland);
    QCOMPARE(detectCaptureSession(kit::Windowing::Wayland),
        kit::swaySessionHasDataControl() ? CaptureSession::WaylandDataControl
                                         : CaptureSession::WaylandClosed);
}

void TestGlimmetWaylandWindow::pictureBecomesBitmap_data()
{
    QTest::addColumn<QByteArray>("types"); // what the owner offers, first one served
    QTest::newRow("PNG") << QByteArray("image/png");
    QTest::newRow("BMP") << QByteArray("image/bmp");
}

void TestGlimmetWaylandWindow::pictureBecomesBitmap()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    QFETCH(QByteArray, types);
    startWindow();
    const QImage copied = picture(40, 30, 11);
    QByteArray bytes;
    if (types == "image/png") {
        bytes = png(copied);
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        copied.save(&buffer, "BMP");
    }
    auto owner = copy(bytes, types);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(0)), 5000);
    QVERIFY(samePixels(QImage(file(0)), copied));
    // Emptied once the file is there: the owner loses the selection and ends.
    QTRY_COMPARE_WITH_TIMEOUT(owner->state(), QProcess::NotRunning, 5000);
    QVERIFY(!paste(types));
    // And saved once only.
    QTest::qWait(1500);
    QCOMPARE(files(), 1);
    QVERIFY(dialogs_.shown.isEmpty());
}

void TestGlimmetWaylandWindow::textIsLeftAlone()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    startWindow();
    auto owner = copy("words to keep", "text/plain;charset=utf-8");
    QTRY_VERIFY_WITH_TIMEOUT(paste("text/plain;charset=utf-8").has_value(), 5000);
    QTest::qWait(800);
    QCOMPARE(files(), 0);
    QCOMPARE(paste("text/plain;charset=utf-8"), std::optional<QByteArray>("words to keep"));
    stop(*owner);
}

void TestGlimmetWaylandWindow::samePictureTwiceGivesTwoFiles()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    startWindow();
    const QByteArray bytes = png(picture(12, 9, 12));
    auto first = copy(bytes, "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(0)), 5000);
    // Copied again by hand, well after the emptying: a new copy.
    QTest::qWait(int(PictureCapture::RefillWindowMs) + 300);
    auto second = copy(bytes, "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(1)), 5000);
    QVERIFY(samePixels(QImage(file(0)), QImage(file(1))));
    QTest::qWait(800);
    QCOMPARE(files(), 2);
    stop(*first);
    stop(*second);
}

void TestGlimmetWaylandWindow::refillIsNotSavedTwice()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    startWindow();
    const QByteArray bytes = png(picture(12, 9, 13));
    auto first = copy(bytes, "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(0)), 5000);
    // What a clipboard manager does: the emptied picture put back at once.
    QTRY_VERIFY_WITH_TIMEOUT(!paste("image/png"), 5000);
    auto refill = copy(bytes, "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(paste("image/png") == bytes, 5000);
    QTest::qWait(1500);
    QCOMPARE(files(), 1);
    // The refill stays on the clipboard; a different picture after it is saved.
    QVERIFY(paste("image/png") == bytes);
    const QImage next = picture(12, 9, 14);
    auto other = copy(png(next), "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(1)), 5000);
    QVERIFY(samePixels(QImage(file(1)), next));
    for (QProcess *owner : { first.get(), refill.get(), other.get() })
        stop(*owner);
}

void TestGlimmetWaylandWindow::silentOwnerDoesNotFreezeTheWindow()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    startWindow();
    // The longest the event loop stood still while the owner stayed silent.
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setInterval(20);
    connect(&ticks, &QTimer::timeout, this,
        [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    {
        HungWaylandOwner hung;
        QVERIFY(hung.hasOffered());
        sinceTick.start();
        ticks.start();
        QTest::qWait(1500);
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
        QCOMPARE(files(), 0);

        // A picture copied after it is saved, with the silent owner still there.
        const QImage copied = picture(10, 10, 15);
        auto owner = copy(png(copied), "image/png");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file(0)), 5000);
        QVERIFY(samePixels(QImage(file(0)), copied));
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
        stop(*owner);
    }
}

void TestGlimmetWaylandWindow::withoutDataControlTheWindowSaysSo()
{
    startWindow();
    const auto &image = *form_->findChild<QLabel *>(QStringLiteral("Image1"));
    if (kit::swaySessionHasDataControl()) {
        QVERIFY(system_->isActive());
        QVERIFY(system_->notice().isEmpty());
        QVERIFY(image.text().isEmpty());
        return;
    }
    QVERIFY(!system_->isActive());
    QVERIFY(image.text().contains(QStringLiteral("lets no background program read the clipboard")));
    QVERIFY(image.text().contains(QStringLiteral("X11 session")));
    // Nothing is seen, nothing saved, and the window keeps running.
    auto owner = copy(png(picture(8, 8, 16)), "image/png");
    QTest::qWait(800);
    QCOMPARE(files(), 0);
    QVERIFY(!form_->hasEnded());
    stop(*owner);
}

QTEST_MAIN(TestGlimmetWaylandWindow)
#include "tst_glimmet_wayland_window.moc"
