// The converter as a screen reader meets it: the real program on the X
// server, keys pressed with xdotool, the focused object and its states read
// over the accessibility bus.
#include "AtSpiReader.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using mosswick::testing::AtSpiReader;

namespace {

QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

void key(const QString &name)
{
    run(QStringLiteral("xdotool"),
        { QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name });
}

} // namespace

class TestMosswickAtSpi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void keyboardThroughTheGrid();

private:
    [[nodiscard]] QString focusedName() const { return reader_->name(reader_->focused()); }

    std::unique_ptr<AtSpiReader> reader_;
    QTemporaryDir config_;
    QProcess program_;
};

void TestMosswickAtSpi::initTestCase()
{
    // The window manager may still be starting; a window mapped before it
    // runs is framed late, so wait until it announces itself.
    for (int i = 0; i < 50; ++i) {
        if (run(QStringLiteral("xprop"),
                { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") })
                .contains("window id"))
            break;
        QTest::qWait(100);
    }
    reader_ = std::make_unique<AtSpiReader>();
    QVERIFY2(reader_->ready(), qPrintable(reader_->error()));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    program_.setProcessEnvironment(environment);
    program_.start(QStringLiteral(MOSSWICK_PROGRAM), {});
    QVERIFY(program_.waitForStarted());
    QString window;
    QElapsedTimer waited;
    waited.start();
    while (window.isEmpty() && waited.elapsed() < 10000) {
        window
            = QString::fromLatin1(run(QStringLiteral("xdotool"),
                                      { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--name"), QStringLiteral("^Mosswick$") }))
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                  .value(0);
        QThread::msleep(50);
    }
    QVERIFY2(!window.isEmpty(), "the window did not appear");
    run(QStringLiteral("xdotool"),
        { QStringLiteral("windowactivate"), QStringLiteral("--sync"), window });
    // The window's first focus: some control of it.
    QTRY_VERIFY_WITH_TIMEOUT(!focusedName().isEmpty(), 10000);
}

void TestMosswickAtSpi::cleanupTestCase()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.terminate();
        if (!program_.waitForFinished(5000))
            program_.kill();
    }
}

void TestMosswickAtSpi::keyboardThroughTheGrid()
{
    // Tab leaves the grid for the buttons; going on, Tab reaches the grid
    // again, on the entry it left.
    key(QStringLiteral("Tab"));
    QTRY_COMPARE(focusedName(), QStringLiteral("Copy Color"));
    QStringList passed;
    for (int tabs = 0; tabs < 10 && !focusedName().startsWith(QLatin1String("Palette entry"));
         ++tabs) {
        passed << focusedName();
        key(QStringLiteral("Tab"));
        QTest::qWait(100);
    }
    QTRY_COMPARE(focusedName(), QStringLiteral("Palette entry 0"));
    QVERIFY2(passed.contains(QStringLiteral("Load Palette")),
        qPrintable(passed.join(QLatin1String(", "))));

    // The arrows move the focused accessible object.
    key(QStringLiteral("Right"));
    QTRY_COMPARE(focusedName(), QStringLiteral("Palette entry 1"));
    key(QStringLiteral("Down"));
    QTRY_COMPARE(focusedName(), QStringLiteral("Palette entry 17"));
    const AtSpiReader::Object entry = reader_->focused();
    QCOMPARE(reader_->description(entry), QStringLiteral("#111111"));
    QVERIFY(reader_->hasState(entry, mosswick::testing::AtSpiStateFocused));
    QVERIFY(!reader_->hasState(entry, mosswick::testing::AtSpiStateSelected));

    // Space selects it.
    key(QStringLiteral("space"));
    QTRY_VERIFY(reader_->hasState(entry, mosswick::testing::AtSpiStateSelected));
    // Escape lets go of it.
    key(QStringLiteral("Escape"));
    QTRY_VERIFY(!reader_->hasState(entry, mosswick::testing::AtSpiStateSelected));
}

QTEST_GUILESS_MAIN(TestMosswickAtSpi)
#include "tst_mosswick_atspi.moc"
