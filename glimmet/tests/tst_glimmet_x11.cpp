// The program's clipboard side in a real X server, fed by xclip.
#include "Form1.h"
#include "HungClipboardOwner.h"
#include "QtCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "TestPictures.h"
#include "X11ClipboardProbe.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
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
    QStringList arguments { QStringLiteral("-quiet"), QStringLiteral("-selection"),
        QStringLiteral("clipboard") };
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
    process.start(QStringLiteral("xclip"),
        { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o") });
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

// A file of bytes in dir, for the test's clipboard owner to offer.
QString offeredFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("offered"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void stop(QProcess &process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// How often the probe's thread has been woken (both kinds of context switch).
qint64 probeWakeUps()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly)
            || comm.readAll().trimmed() != X11ClipboardProbe::ThreadName)
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        qint64 switches = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
        return switches;
    }
    return -1;
}

} // namespace

Q_DECLARE_METATYPE(QtCaptureSystem::X11Changes)
Q_DECLARE_METATYPE(X11ClipboardProbe::Watch)

class TestGlimmetX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void copiedPictureIsSavedAndTextStays_data();
    void copiedPictureIsSavedAndTextStays();
    void probeSleepsWhileTheClipboardRests_data();
    void probeSleepsWhileTheClipboardRests();
    void clipboardManagerRefill_data();
    void clipboardManagerRefill();
    void hungOwnerDoesNotStopLaterPictures();
    void ownerThatStallsCostsOneFetch_data();
    void ownerThatStallsCostsOneFetch();
    void ownersAsTheyComeAndGo_data();
    void ownersAsTheyComeAndGo();
    void pictureIsAskedForWithTheFormats();
    void untakenOfferStopsAskingAhead();
    void emptyingSparesLaterContents_data();
    void emptyingSparesLaterContents();
};

void TestGlimmetX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(), "xclip is needed");
}

void TestGlimmetX11::copiedPictureIsSavedAndTextStays_data()
{
    // ticking: Timer1 runs; it does only where changes are not announced.
    QTest::addColumn<QtCaptureSystem::X11Changes>("changes");
    QTest::addColumn<bool>("ticking");
    QTest::newRow("changes from the server's selection events")
        << QtCaptureSystem::X11Changes::FromEvents << false;
    QTest::newRow("changes by looking at the owner, as without them")
        << QtCaptureSystem::X11Changes::ByLooking << true;
}

void TestGlimmetX11::copiedPictureIsSavedAndTextStays()
{
    QFETCH(QtCaptureSystem::X11Changes, changes);
    QFETCH(bool, ticking);
    QTemporaryDir dir;
    QtCaptureSystem system(nullptr, changes);
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    QCOMPARE(system.announcesChanges(), !ticking);
    QCOMPARE(form.findChild<QTimer *>(QStringLiteral("Timer1"))->isActive(), ticking);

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

void TestGlimmetX11::probeSleepsWhileTheClipboardRests_data()
{
    QTest::addColumn<QtCaptureSystem::X11Changes>("changes");
    QTest::addColumn<bool>("sleeps");
    QTest::newRow("changes from the server's selection events")
        << QtCaptureSystem::X11Changes::FromEvents << true;
    QTest::newRow("changes by looking at the owner")
        << QtCaptureSystem::X11Changes::ByLooking << false;
}

void TestGlimmetX11::probeSleepsWhileTheClipboardRests()
{
    // With events nothing wakes the probe's thread while the clipboard
    // rests; looking at the owner wakes it ten times a second.
    QFETCH(QtCaptureSystem::X11Changes, changes);
    QFETCH(bool, sleeps);
    QTemporaryDir dir;
    QtCaptureSystem system(nullptr, changes);
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    auto text = putOnClipboard("resting words");
    QTest::qWait(500);
    const qint64 before = probeWakeUps();
    QVERIFY(before >= 0);
    QTest::qWait(1000);
    const qint64 wakeUps = probeWakeUps() - before;
    if (sleeps)
        QVERIFY2(wakeUps <= 1, qPrintable(QString::number(wakeUps)));
    else
        QVERIFY2(wakeUps >= 5, qPrintable(QString::number(wakeUps)));
    QCOMPARE(clipboardText(), QByteArray("resting words"));
    stop(*text);
}

void TestGlimmetX11::clipboardManagerRefill_data()
{
    // A clipboard manager (the owner of CLIPBOARD_MANAGER) puts the picture
    // back each time the clipboard is emptied. xclip copies a picture;
    // again: xclip copies the same picture once more, as soon as the first
    // file is there.
    QTest::addColumn<bool>("again");
    QTest::addColumn<int>("files");
    QTest::newRow("the manager's refill") << false << 1;
    QTest::newRow("the same picture by the same program at once") << true << 2;
}

void TestGlimmetX11::clipboardManagerRefill()
{
    QFETCH(bool, again);
    QFETCH(int, files);
    QTemporaryDir dir;
    const QByteArray bytes = png(picture(48, 32, 11));
    const QString source = offeredFile(dir, bytes);
    QVERIFY(!source.isEmpty());
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pictures")));
    auto manager = startOwner(QStringLiteral("manager"), source);
    QVERIFY(manager);
    QtCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, folder);

    auto first = putOnClipboard(bytes, QStringLiteral("image/png"));
    const QDir pictures(folder);
    QTRY_VERIFY_WITH_TIMEOUT(pictures.exists(QStringLiteral("glimm000.bmp")), 5000);
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += manager->readAll()).contains("refill"), 5000);
    std::unique_ptr<QProcess> second;
    if (again) {
        // The server gives a new connection the number a closed one had: a
        // connection of the test's own takes the first xclip's, so that the
        // second xclip is known as the same program by what it runs.
        QTRY_COMPARE_WITH_TIMEOUT(first->state(), QProcess::NotRunning, 5000);
        xcb_connection_t *spare = xcb_connect(nullptr, nullptr);
        const auto closeSpare = qScopeGuard([spare] { xcb_disconnect(spare); });
        QVERIFY(!xcb_connection_has_error(spare));
        // Within the second in which an identical picture would pass for
        // the refill, were the owner not looked at.
        second = putOnClipboard(bytes, QStringLiteral("image/png"));
        QTRY_VERIFY_WITH_TIMEOUT(pictures.exists(QStringLiteral("glimm001.bmp")), 5000);
        QTRY_VERIFY_WITH_TIMEOUT((said += manager->readAll()).count("refill") == 2, 5000);
    }
    // The manager's copy stays on the clipboard and gives no further file.
    QTest::qWait(1500);
    QCOMPARE(pictures.entryList(QDir::Files).size(), files);
    for (const QString &name : pictures.entryList(QDir::Files))
        QCOMPARE(QImage(pictures.filePath(name)).convertToFormat(QImage::Format_RGB32),
            picture(48, 32, 11));
    QVERIFY(dialogs.shown.isEmpty());
    stop(*manager);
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
    const QString source = offeredFile(dir, bytes);
    QVERIFY(!source.isEmpty());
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
        QTRY_COMPARE_WITH_TIMEOUT(label3.text(), reason, 8000);
        QCOMPARE(
            form.findChild<QLabel *>(QStringLiteral("Label2"))->text(), Form1::NotSavedCaption);
    }
    // Fifteen more ticks on the same clipboard contents ask the owner nothing.
    QTest::qWait(1500);
    ping.stop();
    QCOMPARE(owner->readAll().count("request"), 1);
    // A stalled owner held the window for seconds; a busy machine (two cores,
    // sanitizers) can delay a tick by more than 100 ms without any fault, so
    // the bound leaves room for that and still tells the two apart.
    // While an owner stalls the window has nothing to do but wait; a picture
    // that arrives is decoded and written on the window's thread, which on
    // a loaded machine may take longer than a tick.
    if (!reason.isEmpty())
        QVERIFY2(longestGap < 300, qPrintable(QStringLiteral("%1 ms").arg(longestGap)));
    QVERIFY(!form.hasEnded());
    QVERIFY(dialogs.shown.isEmpty());
    if (!reason.isEmpty())
        QVERIFY(QDir(folder).isEmpty());
    stop(*owner);
}

void TestGlimmetX11::ownersAsTheyComeAndGo_data()
{
    // A selection event that names the new owner spares asking the server;
    // one that tells of an owner gone leaves the server to say who is left.
    QTest::addColumn<X11ClipboardProbe::Watch>("watch");
    QTest::newRow("from the server's selection events")
        << X11ClipboardProbe::Watch::SelectionEvents;
    QTest::newRow("by looking at the owner") << X11ClipboardProbe::Watch::LookingAtOwner;
}

void TestGlimmetX11::ownersAsTheyComeAndGo()
{
    QFETCH(X11ClipboardProbe::Watch, watch);
    using Offer = X11ClipboardProbe::Offer;
    X11ClipboardProbe probe(
        [](const QByteArray &type) { return type == "image/png"; }, [] {}, [] {}, watch);
    QVERIFY(probe.isActive());
    auto pictureOwner = putOnClipboard(png(picture(8, 8, 1)), QStringLiteral("image/png"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.offer(), Offer::Image, 5000);
    // Its client closes: nobody owns the clipboard.
    stop(*pictureOwner);
    QTRY_COMPARE_WITH_TIMEOUT(probe.offer(), Offer::Nothing, 5000);
    auto textOwner = putOnClipboard("words");
    QTRY_COMPARE_WITH_TIMEOUT(probe.offer(), Offer::Other, 5000);
    auto secondPicture = putOnClipboard(png(picture(8, 8, 2)), QStringLiteral("image/png"));
    QTRY_COMPARE_WITH_TIMEOUT(probe.offer(), Offer::Image, 5000);
    // The text's owner, gone after it lost the clipboard, takes nothing with it.
    QTRY_COMPARE_WITH_TIMEOUT(textOwner->state(), QProcess::NotRunning, 5000);
    QTest::qWait(200);
    QCOMPARE(probe.offer(), Offer::Image);
    stop(*secondPicture);
    QTRY_COMPARE_WITH_TIMEOUT(probe.offer(), Offer::Nothing, 5000);
}

void TestGlimmetX11::pictureIsAskedForWithTheFormats()
{
    // A new owner is asked for its picture together with its formats, so
    // that it answers both at one wake-up; it is asked for it only once.
    QTemporaryDir dir;
    const QImage copied = picture(80, 60, 9);
    const QString source = offeredFile(dir, png(copied));
    QVERIFY(!source.isEmpty());
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pictures")));
    QtCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, folder);

    auto owner = startOwner(QStringLiteral("together"), source);
    QVERIFY(owner);
    const QString saved = QDir(folder).filePath(QStringLiteral("glimm000.bmp"));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(saved), 5000);
    QCOMPARE(QImage(saved).convertToFormat(QImage::Format_RGB32), copied);
    QTRY_COMPARE_WITH_TIMEOUT(owner->state(), QProcess::NotRunning, 5000); // emptied
    const QByteArray said = owner->readAll();
    QVERIFY2(said.contains("together"), said.constData());
    QCOMPARE(said.count("request"), 1);
    QVERIFY(dialogs.shown.isEmpty());
}

void TestGlimmetX11::untakenOfferStopsAskingAhead()
{
    // The picture of a new offer is asked for ahead only while the pictures
    // offered are taken: after one that nobody asked for (no free name),
    // the next waits for its request.
    using Offer = X11ClipboardProbe::Offer;
    QTemporaryDir dir;
    const QString source = offeredFile(dir, png(picture(40, 30, 4)));
    QVERIFY(!source.isEmpty());
    X11ClipboardProbe probe(
        [](const QByteArray &type) { return type == "image/png"; }, [] {}, [] {});
    QVERIFY(probe.isActive());
    struct Owner {
        std::unique_ptr<QProcess> process;
        QByteArray said;
        int requests()
        {
            said += process->readAll();
            return int(said.count("request"));
        }
    };
    const auto newOffer = [&probe](quint64 before) {
        return probe.changes() > before && probe.offer() == Offer::Image;
    };

    quint64 before = probe.changes();
    Owner first { startOwner(QStringLiteral("whole"), source), {} };
    QVERIFY(first.process);
    QTRY_VERIFY_WITH_TIMEOUT(newOffer(before), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(first.requests(), 1, 5000); // asked ahead: pictures may be taken
    before = probe.changes();
    Owner second { startOwner(QStringLiteral("whole"), source), {} };
    QVERIFY(second.process);
    QTRY_VERIFY_WITH_TIMEOUT(newOffer(before), 5000);
    QTest::qWait(500);
    QCOMPARE(second.requests(), 0); // the first one's picture was left
    const quint64 ticket = probe.changes();
    probe.requestPicture(ticket);
    std::optional<ClipboardPicture> taken; // handed over once: kept here
    QTRY_VERIFY_WITH_TIMEOUT(taken || (taken = probe.takePicture(ticket)), 5000);
    QCOMPARE(taken->state, ClipboardPicture::State::Ready);
    QCOMPARE(second.requests(), 1);
    before = probe.changes();
    Owner third { startOwner(QStringLiteral("whole"), source), {} };
    QVERIFY(third.process);
    QTRY_VERIFY_WITH_TIMEOUT(newOffer(before), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(third.requests(), 1, 5000); // taken again: asked ahead again
    stop(*third.process);
}

void TestGlimmetX11::emptyingSparesLaterContents_data()
{
    // The probe empties the clipboard as of the time the taken picture's
    // owner took it: what was copied later stays.
    QTest::addColumn<bool>("textCopiedSince");
    QTest::newRow("nothing copied since") << false;
    QTest::newRow("text copied since") << true;
}

void TestGlimmetX11::emptyingSparesLaterContents()
{
    QFETCH(bool, textCopiedSince);
    using Offer = X11ClipboardProbe::Offer;
    X11ClipboardProbe probe(
        [](const QByteArray &type) { return type == "image/png"; }, [] {}, [] {});
    QVERIFY(probe.isActive());
    quint64 before = probe.changes();
    auto pictureOwner = putOnClipboard(png(picture(16, 16, 6)), QStringLiteral("image/png"));
    QTRY_VERIFY_WITH_TIMEOUT(probe.changes() > before && probe.offer() == Offer::Image, 5000);
    const quint64 ticket = probe.changes();
    probe.requestPicture(ticket);
    std::optional<ClipboardPicture> taken;
    QTRY_VERIFY_WITH_TIMEOUT(taken || (taken = probe.takePicture(ticket)), 5000);
    std::unique_ptr<QProcess> text;
    if (textCopiedSince) {
        before = probe.changes();
        text = putOnClipboard("copied later");
        QTRY_VERIFY_WITH_TIMEOUT(probe.changes() > before && probe.offer() == Offer::Other, 5000);
    }
    QVERIFY(probe.clearClipboard());
    if (textCopiedSince) {
        QTest::qWait(300);
        QCOMPARE(clipboardText(), QByteArray("copied later"));
        stop(*text);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(probe.offer(), Offer::Nothing, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(pictureOwner->state(), QProcess::NotRunning, 5000);
    }
}

QTEST_MAIN(TestGlimmetX11)
#include "tst_glimmet_x11.moc"
