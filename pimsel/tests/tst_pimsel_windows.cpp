// The sampler's Windows side under Wine, on the X server Wine draws on: a
// root background whose pixels encode their own coordinates, painted and
// looked at with X tools; the pointer moved with xdotool, the clipboard read
// with xclip. Wine's GDI reads the X root and its GetCursorPos the X pointer.
#include "CodedRoot.h"
#include "Controls.h"
#include "QtDialogs.h"
#include "QtSamplerPlatform.h"
#include "Unit1.h"
#include "UnixSide.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pimsel;

namespace {

QByteArray unixOutput(const QStringList &command)
{
    const kit::UnixRun run = kit::runUnix(command);
    if (run.status != 0)
        qWarning("%s: status %d, %s", qPrintable(command.join(' ')), run.status, run.err.data());
    return run.out;
}

// Wine hands what a program copies on to the X clipboard a moment later,
// and offers a kind that it converts to (a picture as PNG) once asked for the
// kinds it holds, as X programs do first: the clipboard is asked until it
// offers the kind, and then for it.
QByteArray clipboard(const QByteArray &type)
{
    QElapsedTimer waited;
    waited.start();
    do {
        const kit::UnixRun offered
            = kit::runUnix({ "xclip", "-o", "-selection", "clipboard", "-t", "TARGETS" });
        if (offered.status == 0 && offered.out.split('\n').contains(type)) {
            const kit::UnixRun run = kit::runUnix(
                { "xclip", "-o", "-selection", "clipboard", "-t", QString::fromLatin1(type) });
            if (run.status == 0)
                return run.out;
        }
        QTest::qWait(20);
    } while (waited.elapsed() < 3000);
    qWarning("the clipboard offers no %s", type.constData());
    return {};
}

QString clipboardText()
{
    return QString::fromUtf8(clipboard("UTF8_STRING"));
}

QImage clipboardImage()
{
    return QImage::fromData(clipboard("image/png"), "PNG");
}

// The X pointer, as X tools see it.
QPoint pointer()
{
    const QString out
        = QString::fromLatin1(unixOutput({ "xdotool", "getmouselocation", "--shell" }));
    return { QRegularExpression("X=(-?\\d+)").match(out).captured(1).toInt(),
        QRegularExpression("Y=(-?\\d+)").match(out).captured(1).toInt() };
}

void movePointer(QPoint to)
{
    unixOutput({ "xdotool", "mousemove", QString::number(to.x()), QString::number(to.y()) });
}

} // namespace

class TestPimselWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readoutsAndCopiesAtKnownPositions_data();
    void readoutsAndCopiesAtKnownPositions();
    void altArrowMovesThePointer_data();
    void altArrowMovesThePointer();

private:
    QTemporaryDir dir_;
    std::unique_ptr<QtSamplerPlatform> platform_;
    std::unique_ptr<kit::QtDialogs> dialogs_;
    std::unique_ptr<TForm1> form_;

    [[nodiscard]] QStringList readouts() const;
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    bool sampledAt(QPoint pos);
};

void TestPimselWindows::initTestCase()
{
    if (!kit::underWine())
        QSKIP("checks the screen with the X tools of the Unix side: runs under Wine only");
    QCOMPARE(QApplication::platformName(), QStringLiteral("windows"));
    const QScreen *screen = QApplication::primaryScreen();
    QCOMPARE(screen->geometry().size() * screen->devicePixelRatio(), CodedRootSize);

    const QString file = dir_.filePath("background.png");
    QVERIFY(codedBackground().save(file));
    // display reports failure also where it has painted: the root is looked at instead.
    (void)kit::runUnix({ "display", "-window", "root", kit::unixPath(file) });
    const QImage shown = QImage::fromData(
        unixOutput({ "import", "-window", "root", "-crop", "1x1+321+654", "png:-" }), "PNG");
    QVERIFY2(!shown.isNull() && (shown.pixel(0, 0) & 0xffffff) == (coded(321, 654) & 0xffffff),
        "the root background was not painted");

    platform_ = std::make_unique<QtSamplerPlatform>();
    dialogs_ = std::make_unique<kit::QtDialogs>();
    form_ = std::make_unique<TForm1>(
        TForm1::Environment { *platform_, *dialogs_, dir_.path(), dir_.path() });
    // Out of the way of the places the tests look at.
    form_->move(700, 600);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestPimselWindows::cleanupTestCase()
{
    form_.reset();
}

QStringList TestPimselWindows::readouts() const
{
    QStringList texts;
    for (const char *name :
        { "LabelHexFarve", "LabelColorName", "LabelDecimal", "LabelTColor", "LabelPosition" })
        texts << control<QLabel>(form_.get(), name)->text();
    return texts;
}

// A key as the window gets it: at its focused control.
void TestPimselWindows::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(
        focused && focused->window() == form_.get() ? focused : form_.get(), key, modifiers);
}

// Moves the X pointer and waits until the sampler has taken a sample there.
bool TestPimselWindows::sampledAt(QPoint pos)
{
    movePointer(pos);
    auto *position = control<QLabel>(form_.get(), "LabelPosition");
    const QString text = PositionText(pos.x(), pos.y());
    for (int i = 0; i < 100 && position->text() != text; ++i)
        QTest::qWait(50);
    return position->text() == text;
}

void TestPimselWindows::readoutsAndCopiesAtKnownPositions_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::newRow("inside, low coordinates") << QPoint(100, 100);
    QTest::newRow("origin: the square reaches beyond the top-left edge") << QPoint(0, 0);
    QTest::newRow("last pixel: beyond the bottom-right edge") << QPoint(1279, 1023);
    QTest::newRow("high coordinates, both bytes") << QPoint(1000, 300);
    QTest::newRow("right edge near the top") << QPoint(1279, 3);
}

void TestPimselWindows::readoutsAndCopiesAtKnownPositions()
{
    QFETCH(QPoint, pos);
    QVERIFY2(sampledAt(pos), qPrintable(readouts().join(" | ")));
    QCOMPARE(readouts(), expectedTexts(pos.x(), pos.y()));

    // F1 puts the HTML code on the clipboard, where X programs read it.
    press(Qt::Key_F1);
    QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), expectedTexts(pos.x(), pos.y()).value(0), 3000);

    // F9 the magnified picture, 4x: each screen pixel a block of 4 x 4.
    press(Qt::Key_F9);
    const QImage picture = clipboardImage();
    QCOMPARE(picture.size(), QSize(48, 48));
    const int halfSize = 6;
    const int block = 24 / halfSize;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if ((picture.pixel(x, y) & 0xffffff)
                != (coded(pos.x() - halfSize + x / block, pos.y() - halfSize + y / block)
                    & 0xffffff))
                QFAIL(qPrintable(QStringLiteral("picture pixel (%1, %2)").arg(x).arg(y)));
}

void TestPimselWindows::altArrowMovesThePointer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("step");
    QTest::newRow("Alt+Right") << int(Qt::Key_Right) << QPoint(1, 0);
    QTest::newRow("Alt+Left") << int(Qt::Key_Left) << QPoint(-1, 0);
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << QPoint(0, 1);
    QTest::newRow("Alt+Up") << int(Qt::Key_Up) << QPoint(0, -1);
}

void TestPimselWindows::altArrowMovesThePointer()
{
    QFETCH(int, key);
    QFETCH(QPoint, step);
    const QPoint from(500, 400);
    QVERIFY(sampledAt(from));
    press(static_cast<Qt::Key>(key), Qt::AltModifier);
    QCOMPARE(pointer(), from + step);
    // The sampler follows its own move.
    auto *position = control<QLabel>(form_.get(), "LabelPosition");
    const QPoint to = from + step;
    QTRY_COMPARE(position->text(), PositionText(to.x(), to.y()));
}

QTEST_MAIN(TestPimselWindows)
#include "tst_pimsel_windows.moc"
