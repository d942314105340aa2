// The program's clipboard side in a real X server, fed by xclip.
#include "Form1.h"
#include "HungClipboardOwner.h"
#include "QtCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace glimmet;

namespace {

// xclip in the foreground, serving input as the clipboard until another
// program takes it.
std::unique_ptr<QProcess> putOnClipboard(const QByteArray &input, const QString &type = {})
{
    auto process = std::make_unique<QProcess>();
    QStringList arguments {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                           QStringLiteral("clipboard")};
    if (!type.isEmpty())
        arguments << QStringLiteral("-t") << type;
    arguments << QStringLiteral("-i");
    process->start(QStringLiteral("xclip"), arguments);
    process->waitForStarted();
    process->write(input);
    process->closeWriteChannel();
    return process;
}

QByteArray clipboardText()
{
    QProcess process;
    process.start(
        QStringLiteral("xclip"),
        {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    process.waitForFinished(5000);
    return process.readAllStandardOutput();
}

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

} // namespace

class TestGlimmetX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copiedPictureIsSavedAndTextStays();
    void hungOwnerDoesNotStopLaterPictures();
};

void TestGlimmetX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is needed");
}

void TestGlimmetX11::copiedPictureIsSavedAndTextStays()
{
    QTemporaryDir dir;
    QtCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());

    const QImage copied = picture(64, 48, 3);
    auto owner = putOnClipboard(png(copied), QStringLiteral("image/png"));
    const QString saved = dir.filePath(QStringLiteral("glimm000.bmp"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 5000);
    QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32), copied);
    QCOMPARE(
        form.findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("glimm000.bmp"));
    // Emptying the clipboard took it from xclip, which then ends.
    QTRY_COMPARE_WITH_TIMEOUT(owner->state(), QProcess::NotRunning, 5000);

    auto text = putOnClipboard("words to keep");
    QTest::qWait(1000); // ten ticks
    QCOMPARE(clipboardText(), QByteArray("words to keep"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("glimm001.bmp"))));
    QVERIFY(dialogs.shown.isEmpty());
    stop(*text);
}

void TestGlimmetX11::hungOwnerDoesNotStopLaterPictures()
{
    QTemporaryDir dir;
    QtCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    {
        HungClipboardOwner hung;
        QVERIFY(hung.ownsClipboard());
        QTest::qWait(1000);
        QVERIFY(!form.hasEnded());
        // A picture copied while the silent owner is still around is saved.
        const QImage copied = picture(32, 32, 5);
        auto owner = putOnClipboard(png(copied), QStringLiteral("image/png"));
        const QString saved = dir.filePath(QStringLiteral("glimm000.bmp"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 5000);
        QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32), copied);
        QTRY_COMPARE_WITH_TIMEOUT(owner->state(), QProcess::NotRunning, 5000);
    }
    QVERIFY(dialogs.shown.isEmpty());
}

QTEST_MAIN(TestGlimmetX11)
#include "tst_glimmet_x11.moc"
