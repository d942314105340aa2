// The program's Windows clipboard side under Wine, on the X server of the
// test run: a picture that xclip puts on the X clipboard as PNG reaches the
// Windows program as a picture, which it saves.
#include "Form1.h"
#include "QtCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "TestPictures.h"
#include "UnixSide.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace glimmet;

class TestGlimmetWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pngFromXclipIsSaved_data();
    void pngFromXclipIsSaved();
};

void TestGlimmetWindows::initTestCase()
{
    if (!kit::underWine())
        QSKIP("puts pictures on the clipboard with xclip of the Unix side: runs under Wine only");
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
}

void TestGlimmetWindows::pngFromXclipIsSaved_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("seed");
    QTest::newRow("small picture") << QSize(64, 48) << 3;
    QTest::newRow("odd width, rows padded in the BMP") << QSize(33, 7) << 11;
    QTest::newRow("one tall column") << QSize(1, 300) << 5;
}

void TestGlimmetWindows::pngFromXclipIsSaved()
{
    QFETCH(QSize, size);
    QFETCH(int, seed);
    QTemporaryDir dir;
    QtCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QImage copied = picture(size.width(), size.height(), seed);
    QFile file(dir.filePath(QStringLiteral("copied.png")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write(png(copied)) > 0);
    file.close();
    // xclip goes into the background and serves the picture until the
    // clipboard is emptied.
    const kit::UnixRun put = kit::runUnix({ QStringLiteral("xclip"), QStringLiteral("-selection"),
        QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("image/png"),
        QStringLiteral("-i"), kit::unixPath(file.fileName()) });
    QVERIFY2(put.status == 0, put.err.constData());

    const QString saved = dir.filePath(QStringLiteral("glimm000.bmp"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(QImage(saved).convertToFormat(QImage::Format_RGB32), copied, 2000);
    QCOMPARE(
        form.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("glimm000.bmp"));
    QVERIFY(dialogs.shown.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("glimm001.bmp"))));
}

QTEST_MAIN(TestGlimmetWindows)
#include "tst_glimmet_windows.moc"
