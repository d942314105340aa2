// The Wayland clipboard through data-control, in the headless sway session of
// tools/with-sway, fed and read back by wl-copy and wl-paste. The same test
// runs in the session without data-control (the _bare run), where the
// selection cannot be seen at all.
#include "HungWaylandOwner.h"
#include "SwaySession.h"
#include "TestPictures.h"
#include "WaylandClipboardTools.h"
#include "WaylandDataControl.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

using namespace glimmet;

using ReadStatus = WaylandDataControl::ReadStatus;
using ClearStatus = WaylandDataControl::ClearStatus;
// Drives WaylandDataControl against a running compositor: other processes own the selection, the
// control lists, reads or clears it, and paste shows from outside what is left. The cases lean on
// the number from selectionChanges(): it grows with a new selection, a read reports the number it
// belongs to, and handing that number to clearSelection makes the clearing conditional. Owners and
// compositor work at their own pace, so a case waits until the control has seen an offer before it
// reads. The metatypes let both statuses be table columns.
Q_DECLARE_METATYPE(ReadStatus)
Q_DECLARE_METATYPE(ClearStatus)

namespace {

// Bytes that do not repeat within a pipe's buffer.
QByteArray noise(qsizetype size)
{
    // The loop below writes every byte, so the array need not be filled first.
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char &byte : bytes) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed start gives the same bytes on every
        // run: the first state is 3554416254, whose top byte is 211.
        state = state * 1103515245u + 12345u;
        // The top byte is used because the low byte of such a generator repeats every 256 steps,
        // which could hide lost or swapped portions.
        byte = char(state >> 24);
    }
    return bytes;
}

} // namespace

class TestGlimmetWayland : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void withoutCompositorNothingIsRead();
    void protocolIsTheSessionsOwn();
    void offersFollowTheSelection_data();
    void offersFollowTheSelection();
    void readsTheSelection_data();
    void readsTheSelection();
    void silentOwnerMeetsTheLimit();
    void newerSelectionEndsARead();
    void silenceLimitEndsASilentRead();
    void clearEmptiesOnlyTheSelectionAsked_data();
    void clearEmptiesOnlyTheSelectionAsked();
};

// A failed check here ends the whole run, so a missing session or tool shows as a failure and not
// as skipped cases.
void TestGlimmetWayland::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"), "runs inside tools/with-sway");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty(),
        "wl-clipboard is needed");
}

// Needs no data-control, so it runs in both sessions. Without a connection, read and clear must
// answer Failed, which is a different status from the NoAnswer of an owner that stays silent.
void TestGlimmetWayland::withoutCompositorNothingIsRead()
{
    WaylandDataControl control({}, "kit-no-such-display");
    QVERIFY(!control.isConnected());
    QCOMPARE(control.protocol(), WaylandDataControl::Protocol::None);
    QVERIFY(control.offeredTypes().isEmpty());
    QCOMPARE(control.read("image/png", 300, 1 << 20).status, ReadStatus::Failed);
    QCOMPARE(control.clearSelection(300), ClearStatus::Failed);
}

void TestGlimmetWayland::protocolIsTheSessionsOwn()
{
    auto owner = copy(png(picture(8, 8, 1)), "image/png");
    // Without data-control the first half is true at once and paste is not called. With it, the
    // picture is on the clipboard before the control is created, so the control's types can be
    // compared below without a wait.
    QTRY_VERIFY_WITH_TIMEOUT(
        !kit::swaySessionHasDataControl() || paste("image/png").has_value(), 5000);

    WaylandDataControl control({});
    QVERIFY(control.isConnected());
    if (kit::swaySessionHasDataControl()) {
        // sway 1.7 has the wlroots protocol only.
        QCOMPARE(control.protocol(), WaylandDataControl::Protocol::Wlr);
        QCOMPARE(control.offeredTypes(), QList<QByteArray> { "image/png" });
    } else {
        // The connection itself succeeded above: being connected does not imply that there is a
        // protocol to use.
        QCOMPARE(control.protocol(), WaylandDataControl::Protocol::None);
        QVERIFY(control.offeredTypes().isEmpty());
        QCOMPARE(control.read("image/png", 300, 1 << 20).status, ReadStatus::Failed);
        QCOMPARE(control.clearSelection(300), ClearStatus::Failed);
    }
    stop(*owner);
}

void TestGlimmetWayland::offersFollowTheSelection_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("picture");

    QTest::newRow("PNG picture") << QByteArray("image/png") << png(picture(16, 12, 2)) << true;
    QTest::newRow("plain text") << QByteArray("text/plain;charset=utf-8")
                                << QByteArray("words to keep") << false;
}

void TestGlimmetWayland::offersFollowTheSelection()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, picture);

    // Declared before the control and so destroyed after it, because the callback holds a
    // reference to it. Being atomic, it counts correctly whichever thread the callback runs on.
    std::atomic<int> calls = 0;
    WaylandDataControl control([&calls] { ++calls; });
    const quint64 before = control.selectionChanges();

    auto owner = copy(bytes, type);
    QTRY_VERIFY_WITH_TIMEOUT(control.offeredTypes().contains(type), 5000);
    QCOMPARE(control.offeredTypes().contains("image/png"), picture);
    // Checked without a wait: by the time the new types can be seen, the number must already have
    // grown.
    QVERIFY(control.selectionChanges() > before);
    QVERIFY(calls > 0);

    // The owner's end takes its selection with it.
    const int callsBefore = calls;
    stop(*owner);
    QTRY_VERIFY_WITH_TIMEOUT(control.offeredTypes().isEmpty(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(calls > callsBefore, 5000);
}

void TestGlimmetWayland::readsTheSelection_data()
{
    QTest::addColumn<QByteArray>("offered");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<ReadStatus>("status");

    const QByteArray text = "text/plain;charset=utf-8";
    QTest::newRow("PNG picture") << QByteArray("image/png") << png(picture(64, 48, 3))
                                 << QByteArray("image/png") << (1 << 20) << ReadStatus::Done;
    // The bytes are no real PNG, as the control hands them on undecoded. 3 MiB is 48 times the 64
    // KiB that a Linux pipe holds by default, so they must arrive in many portions.
    QTest::newRow("many pipe buffers") << QByteArray("image/png") << noise(3 << 20)
                                       << QByteArray("image/png") << (4 << 20) << ReadStatus::Done;
    // The limit is inclusive: 100000 bytes pass a limit of 100000, and the next row's 100001 do
    // not.
    QTest::newRow("exactly the size limit")
        << QByteArray("image/png") << noise(100000) << QByteArray("image/png") << 100000
        << ReadStatus::Done;
    QTest::newRow("one byte over the size limit")
        << QByteArray("image/png") << noise(100001) << QByteArray("image/png") << 100000
        << ReadStatus::TooLarge;
    QTest::newRow("type not offered") << text << QByteArray("words") << QByteArray("image/png")
                                      << (1 << 20) << ReadStatus::NotOffered;
    // An empty offered type tells the test to clear the selection instead of starting an owner.
    QTest::newRow("no selection") << QByteArray() << QByteArray() << QByteArray("image/png")
                                  << (1 << 20) << ReadStatus::NoSelection;
}

void TestGlimmetWayland::readsTheSelection()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    QFETCH(QByteArray, offered);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, asked);
    QFETCH(int, maxBytes);
    QFETCH(ReadStatus, status);

    WaylandDataControl control({});
    std::unique_ptr<QProcess> owner;
    if (offered.isEmpty()) {
        QCOMPARE(control.clearSelection(1000), ClearStatus::Done);
    } else {
        owner = copy(bytes, offered);
        // Without this wait the read could still meet the selection from before the copy.
        QTRY_VERIFY_WITH_TIMEOUT(control.offeredTypes().contains(offered), 5000);
    }

    const WaylandDataControl::ReadResult result = control.read(asked, 5000, maxBytes);
    QCOMPARE(result.status, status);
    // The number is set for refused reads as well, and nothing has been copied since, so it must
    // equal the current one.
    QCOMPARE(result.selection, control.selectionChanges());
    // A read over the size limit must hand out nothing, not the part that arrived before the limit
    // was passed.
    if (status == ReadStatus::Done)
        QVERIFY(result.data == bytes);
    else
        QVERIFY(result.data.isEmpty());
    // Reading leaves the selection where it was.
    if (owner) {
        QVERIFY(paste(offered) == bytes);
        stop(*owner);
    }
}

void TestGlimmetWayland::silentOwnerMeetsTheLimit()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    WaylandDataControl control({});
    {
        HungWaylandOwner hung;
        QVERIFY(hung.hasOffered());
        QTRY_COMPARE_WITH_TIMEOUT(control.offeredTypes(), QList<QByteArray> { "image/png" }, 5000);
        const WaylandDataControl::ReadResult result = control.read("image/png", 300, 1 << 20);
        QCOMPARE(result.status, ReadStatus::NoAnswer);
        QVERIFY(result.data.isEmpty());

        // A picture copied while the silent owner is still around is read.
        const QByteArray copied = png(picture(32, 32, 5));
        auto owner = copy(copied, "image/png");
        // The types cannot show that the new copy has arrived, since both owners offer image/png;
        // only a number above that of the failed read can.
        QTRY_VERIFY_WITH_TIMEOUT(control.selectionChanges() > result.selection, 5000);
        const WaylandDataControl::ReadResult next = control.read("image/png", 5000, 1 << 20);
        QCOMPARE(next.status, ReadStatus::Done);
        QVERIFY(next.data == copied);
        stop(*owner);
    }
}

void TestGlimmetWayland::newerSelectionEndsARead()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    WaylandDataControl control({});
    HungWaylandOwner hung;
    QVERIFY(hung.hasOffered());
    QTRY_COMPARE_WITH_TIMEOUT(control.offeredTypes(), QList<QByteArray> { "image/png" }, 5000);
    // Taken before the read starts: the result must name the selection it was reading, not the one
    // that replaced it.
    const quint64 hungSelection = control.selectionChanges();

    // The read waits far longer than the test; the newer copy ends it.
    QElapsedTimer clock;
    clock.start();
    WaylandDataControl::ReadResult result;
    // The read blocks its thread, so it runs on a second one while this one makes the newer copy.
    // No check stands between here and join, since a failing check returns from the function, and
    // destroying a thread that was not joined ends the program.
    std::thread reader([&control, &result] { result = control.read("image/png", 60000, 1 << 20); });
    // Gives the read time to get under way. If the copy came first, the read would fetch the new
    // picture and end as Done.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto owner = copy(png(picture(8, 8, 9)), "image/png");
    // After join the result can be read without a lock, as the reader has finished writing it.
    reader.join();
    QCOMPARE(result.status, ReadStatus::Replaced);
    QCOMPARE(result.selection, hungSelection);
    QVERIFY(result.data.isEmpty());
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    stop(*owner);
}

void TestGlimmetWayland::silenceLimitEndsASilentRead()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    WaylandDataControl control({});
    HungWaylandOwner hung;
    QVERIFY(hung.hasOffered());
    QTRY_COMPARE_WITH_TIMEOUT(control.offeredTypes(), QList<QByteArray> { "image/png" }, 5000);
    QElapsedTimer clock;
    clock.start();
    // The last argument limits the silence to 400 ms within a whole limit of 60000. The elapsed
    // time must show that the read neither gave up early nor sat out the long limit.
    const WaylandDataControl::ReadResult result = control.read("image/png", 60000, 1 << 20, 400);
    QCOMPARE(result.status, ReadStatus::NoAnswer);
    QVERIFY2(clock.elapsed() >= 400 && clock.elapsed() < 5000,
        qPrintable(QString::number(clock.elapsed())));

    // An owner that keeps sending is not cut off by the same limit.
    const QByteArray bytes = noise(2 << 20);
    auto owner = copy(bytes, "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(control.selectionChanges() > result.selection, 5000);
    // The 2 MiB fit the 4 MiB limit, so size cannot end this read.
    const WaylandDataControl::ReadResult next = control.read("image/png", 60000, 4 << 20, 400);
    QCOMPARE(next.status, ReadStatus::Done);
    QVERIFY(next.data == bytes);
    stop(*owner);
}

void TestGlimmetWayland::clearEmptiesOnlyTheSelectionAsked_data()
{
    QTest::addColumn<bool>("onlyIf");
    QTest::addColumn<bool>("copiedAgain");
    QTest::addColumn<ClearStatus>("status");

    // Here the clearing is unconditional, so it also removes a second picture that was never read.
    QTest::newRow("whatever the selection") << false << true << ClearStatus::Done;
    QTest::newRow("the selection that was read") << true << false << ClearStatus::Done;
    QTest::newRow("a newer selection is kept") << true << true << ClearStatus::Changed;
}

void TestGlimmetWayland::clearEmptiesOnlyTheSelectionAsked()
{
    KIT_SKIP_WITHOUT_DATA_CONTROL();
    QFETCH(bool, onlyIf);
    QFETCH(bool, copiedAgain);
    QFETCH(ClearStatus, status);

    WaylandDataControl control({});
    const QByteArray first = png(picture(20, 10, 6));
    auto firstOwner = copy(first, "image/png");
    QTRY_VERIFY_WITH_TIMEOUT(!control.offeredTypes().isEmpty(), 5000);
    const WaylandDataControl::ReadResult read = control.read("image/png", 5000, 1 << 20);
    QCOMPARE(read.status, ReadStatus::Done);

    const QByteArray second = png(picture(20, 10, 7));
    std::unique_ptr<QProcess> secondOwner;
    if (copiedAgain) {
        secondOwner = copy(second, "image/png");
        QTRY_VERIFY_WITH_TIMEOUT(control.selectionChanges() > read.selection, 5000);
        // Losing the selection ends the first owner. The wait also runs the event loop, through
        // which QProcess learns that its child has ended.
        QTRY_COMPARE_WITH_TIMEOUT(firstOwner->state(), QProcess::NotRunning, 5000);
    }

    // The form with a number clears only while that selection is still the current one; both forms
    // take the time limit last.
    const ClearStatus cleared
        = onlyIf ? control.clearSelection(read.selection, 1000) : control.clearSelection(1000);
    QCOMPARE(cleared, status);
    if (status == ClearStatus::Done) {
        // The compositor had announced the empty selection before it answered.
        QVERIFY(control.offeredTypes().isEmpty());
        QVERIFY(!paste("image/png"));
        // Whoever held the selection when it was cleared must end: the second owner if there was
        // another copy, otherwise the first.
        QProcess *owner = copiedAgain ? secondOwner.get() : firstOwner.get();
        QTRY_COMPARE_WITH_TIMEOUT(owner->state(), QProcess::NotRunning, 5000);
    } else {
        // An empty optional is unequal to any bytes, so this also fails if the newer picture is
        // gone.
        QVERIFY(paste("image/png") == second);
    }
    // The second owner is null in the row without another copy.
    for (QProcess *owner : { firstOwner.get(), secondOwner.get() }) {
        if (owner)
            stop(*owner);
    }
}

// No window is shown, so a QCoreApplication is enough; its event loop still serves the waits and
// the processes.
QTEST_GUILESS_MAIN(TestGlimmetWayland)
#include "tst_glimmet_wayland.moc"
