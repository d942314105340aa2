// The program's clipboard side in a real X server, fed by xclip.
#include "Form1.h"
#include "HungClipboardOwner.h"
#include "QtCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "TestPictures.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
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

// The test's clipboard owner (ClipboardOwner.cpp) in one of its modes,
// once it owns the clipboard.
std::unique_ptr<QProcess> startOwner(const QString &mode, const QString &file)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(CLIPBOARD_OWNER), { mode, file });
    if (!process->waitForReadyRead(5000) || process->readLine().trimmed() != "owner")
        return nullptr;
    return process;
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
    void ownerThatStallsCostsOneFetch_data();
    void ownerThatStallsCostsOneFetch();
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

void TestGlimmetX11::ownerThatStallsCostsOneFetch_data()
{
    // The owner lists image/png and sends these bytes (or none) as its mode
    // says; reason: what the window says, empty when the picture is saved.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QByteArray picturePng = png(picture(96, 64, 7));
    QTest::newRow("never sends the picture")
        << "silent" << QByteArray() << "never sent by its owner";
    QTest::newRow("stops in the middle of an incremental transfer")
        << "incr-stall" << png(picture(400, 300, 8)) << "transfer stopped";
    QTest::newRow("random bytes offered as a picture")
        << "whole" << QByteArray(3000, '\x5a') << "not a picture";
    QTest::newRow("incremental transfer to its end") << "incr" << picturePng << "";
    QTest::newRow("whole picture at once") << "whole" << picturePng << "";
}

void TestGlimmetX11::ownerThatStallsCostsOneFetch()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("offered"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pictures")));
    QtCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, folder);
    form.show();
    const QLabel &label3 = *form.findChild<QLabel *>(QStringLiteral("Label3"));

    // How long the window's event loop goes without running, at most.
    QElapsedTimer sinceLast;
    qint64 longestGap = 0;
    QTimer ping;
    ping.setInterval(10);
    QObject::connect(
        &ping, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceLast.restart()); });
    sinceLast.start();
    ping.start();

    auto owner = startOwner(mode, source);
    QVERIFY(owner);
    const QString saved = QDir(folder).filePath(QStringLiteral("glimm000.bmp"));
    if (reason.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 5000);
        QTRY_COMPARE(label3.text(), QStringLiteral("glimm000.bmp"));
        QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32),
            QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(label3.text(), Form1::notTakenText(reason), 8000);
    }
    // Fifteen more ticks on the same clipboard contents ask the owner nothing.
    QTest::qWait(1500);
    ping.stop();
    QCOMPARE(owner->readAll().count("request"), 1);
    // A stalled owner held the window for seconds; a busy machine (two cores,
    // sanitizers) can delay a tick by more than 100 ms without any fault, so
    // the bound leaves room for that and still tells the two apart.
    QVERIFY2(longestGap < 300, qPrintable(QStringLiteral("%1 ms").arg(longestGap)));
    QVERIFY(!form.hasEnded());
    QVERIFY(dialogs.shown.isEmpty());
    if (!reason.isEmpty())
        QVERIFY(QDir(folder).isEmpty());
    stop(*owner);
}

QTEST_MAIN(TestGlimmetX11)
#include "tst_glimmet_x11.moc"
