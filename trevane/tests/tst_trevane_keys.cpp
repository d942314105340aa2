// The keyboard stands in for the mouse: each key of a panel and of a picture
// view, pressed from the same start state as the pointer action it stands
// for, leaves the window as that action does. Each path runs in a window of
// its own.
#include "Bmp8.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QMouseEvent>
#include <QTest>

#include <functional>

using kit::ColorValue;
using trevane::Pan;

namespace {

// What a panel action can change, as the user sees it.
struct PanelState {
    QStringList texts; // the six copy-frame boxes, then the four readouts
    // Entry 0 belongs to panel 1 and entry 1 to panel 2; the marked indexes are in ascending
    // order.
    QList<int> marks[2];
    QList<ColorValue> colors[2];
    // One line of text for each dialog shown, with its kind, initial colour, title and text, so
    // that two runs can be compared as strings.
    QStringList dialogs;
};

// The order matters: startState() fills the first six from its list by position. The prefix
// matters too, since panelState() reads names that begin with CopyPal as edit fields and the rest
// as labels.
const char *const textNames[] = { "CopyPal1", "CopyPal1From", "CopyPal1To", "CopyPal2",
    "CopyPal2From", "CopyPal2To", "Description1", "Description2", "DIndex1", "DIndex2" };

bool operator==(const PanelState &a, const PanelState &b)
{
    return a.texts == b.texts && a.marks[0] == b.marks[0] && a.marks[1] == b.marks[1]
        && a.colors[0] == b.colors[0] && a.colors[1] == b.colors[1] && a.dialogs == b.dialogs;
}

// Click goes to the swatch of the data row, WindowClick to a point of the window near its top-left
// corner.
enum class Mouse { Click, WindowClick };

} // namespace

// Lets Mouse be the type of a test data column. The macro has to stand at global scope, so it
// follows the end of the unnamed namespace.
Q_DECLARE_METATYPE(Mouse)

class TestTrevaneKeys : public QObject, private trevane::testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void panelKeyIsTheClick_data();
    void panelKeyIsTheClick();
    void focusStaysInsideThePanel();
    void panned_data();
    void panned();
    void viewKeyIsThePointer_data();
    void viewKeyIsThePointer();

private:
    void startState();
    [[nodiscard]] PanelState panelState() const;
    void focusSwatch(int panel, int index);
    void loadPicture();
    void drag(int moves, QPoint step);
};

void TestTrevaneKeys::init()
{
    QVERIFY(openWindow());
    w->activateWindow();
    // A widget has the keyboard focus only while its window is active, so the tests that set the
    // focus depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
}

void TestTrevaneKeys::cleanup()
{
    QCOMPARE(closeWindow(), 0);
}

void TestTrevaneKeys::startState()
{
    // In the order of textNames: panel 1 with 20 to 25, then panel 2 with 40 to 45.
    const QStringList frame { "1", "20", "25", "2", "40", "45" };
    for (int i = 0; i < 6; ++i)
        edit(textNames[i])->setText(frame[i]);
    swatch(1, 3)->setMarked(true);
    swatch(1, 5)->setMarked(true);
    swatch(2, 9)->setMarked(true);
    // The two colours sit at the From index of each frame and are not grey, so one that is copied
    // elsewhere stands out from the ramps.
    setSwatchColor(1, 20, kit::makeColor(10, 200, 30));
    setSwatchColor(2, 40, kit::makeColor(250, 5, 60));
}

PanelState TestTrevaneKeys::panelState() const
{
    PanelState state;
    for (const char *name : textNames)
        state.texts << (QByteArray(name).startsWith("CopyPal") ? edit(name)->text()
                                                               : label(name)->text());
    for (int p = 1; p <= 2; ++p)
        for (int i = 0; i < 256; ++i) {
            if (swatchMarked(p, i))
                state.marks[p - 1] << i;
            state.colors[p - 1] << swatchColor(p, i);
        }
    for (const kit::ScriptedDialogs::Shown &shown : dialogs_->shown)
        state.dialogs << QStringLiteral("%1 %2 %3 %4")
                             .arg(int(shown.kind))
                             .arg(shown.initialColor)
                             .arg(shown.title, shown.text);
    return state;
}

void TestTrevaneKeys::focusSwatch(int panel, int index)
{
    grid(panel)->setFocus(Qt::TabFocusReason);
    // Home gives a fixed starting point at index 0, wherever the panel was before. A row has 16
    // swatches, so index 200 takes 8 steps right and 12 down.
    QTest::keyClick(grid(panel), Qt::Key_Home);
    for (int i = 0; i < index % 16; ++i)
        QTest::keyClick(grid(panel), Qt::Key_Right);
    for (int i = 0; i < index / 16; ++i)
        QTest::keyClick(grid(panel), Qt::Key_Down);
}

void TestTrevaneKeys::panelKeyIsTheClick_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("keyModifiers");
    QTest::addColumn<Mouse>("mouse");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<std::optional<ColorValue>>("colourAnswer"); // nullopt: no dialog
    using M = Qt::KeyboardModifiers;
    // The values must be streamed in the order of the columns above and with exactly their types,
    // which is why the key is cast to int; going through one lambda keeps that in one place.
    const auto row = [](const char *name, int panel, int index, Qt::Key key, M keyModifiers,
                         Mouse mouse, Qt::MouseButton button, M modifiers,
                         std::optional<ColorValue> answer = std::nullopt) {
        QTest::newRow(name) << panel << index << int(key) << keyModifiers << mouse << button
                            << modifiers << answer;
    };
    row("Space: plain click, start selection", 1, 30, Qt::Key_Space, {}, Mouse::Click,
        Qt::LeftButton, {});
    row("Shift+Space: Shift-click, mark range", 2, 50, Qt::Key_Space, Qt::ShiftModifier,
        Mouse::Click, Qt::LeftButton, Qt::ShiftModifier);
    row("Ctrl+Space: Ctrl-click, destination start", 1, 100, Qt::Key_Space, Qt::ControlModifier,
        Mouse::Click, Qt::LeftButton, Qt::ControlModifier);
    row("Ctrl+Shift+Space: a click with two keys", 2, 7, Qt::Key_Space,
        M(Qt::ControlModifier | Qt::ShiftModifier), Mouse::Click, Qt::LeftButton,
        M(Qt::ControlModifier | Qt::ShiftModifier));
    // Insert stands for two pointer actions, the Alt-click here and the middle click in the next
    // row.
    row("Insert: Alt-click, copy one colour", 1, 7, Qt::Key_Insert, {}, Mouse::Click,
        Qt::LeftButton, Qt::AltModifier);
    row("Insert: middle click", 2, 200, Qt::Key_Insert, {}, Mouse::Click, Qt::MiddleButton, {});
    row("Return: right click, colour chosen", 2, 33, Qt::Key_Return, {}, Mouse::Click,
        Qt::RightButton, {}, kit::makeColor(1, 2, 3));
    row("Enter: right click, dialog cancelled", 1, 34, Qt::Key_Enter, {}, Mouse::Click,
        Qt::RightButton, {}, std::optional<ColorValue>());
    row("Escape: click on the window", 1, 60, Qt::Key_Escape, {}, Mouse::WindowClick,
        Qt::LeftButton, {});
}

void TestTrevaneKeys::panelKeyIsTheClick()
{
    QFETCH(int, panel);
    QFETCH(int, index);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, keyModifiers);
    QFETCH(Mouse, mouse);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(std::optional<ColorValue>, colourAnswer);
    // An empty answer cannot tell a cancelled dialog from no dialog at all, as both are nullopt.
    // The right button decides it: only those rows script an answer and expect a dialog.
    const bool dialog = button == Qt::RightButton;

    // The pointer goes to the swatch, then clicks.
    startState();
    if (dialog)
        dialogs_->answerColor(colourAnswer);
    // The pointer arrives before the first state is taken, so that the hover readout does not
    // count as an effect of the click.
    QTest::mouseMove(grid(panel), swatchPoint(panel, index));
    const PanelState before = panelState();
    if (mouse == Mouse::Click)
        clickSwatch(panel, index, button, modifiers);
    else
        QTest::mouseClick(w.get(), button, modifiers, QPoint(5, 5));
    const PanelState clicked = panelState();
    // Without this check, a click and a key that both did nothing would agree and pass.
    QVERIFY(!(clicked == before)); // the click did something
    QCOMPARE(closeWindow(), 0);

    // The focus goes to the swatch, then the key.
    QVERIFY(openWindow());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    startState();
    // closeWindow() destroyed the scripted dialogs with their answers, so the second window needs
    // its answer again.
    if (dialog)
        dialogs_->answerColor(colourAnswer);
    focusSwatch(panel, index);
    // Confirms that the arrow keys reached the swatch that was clicked, before the key under test
    // is pressed.
    QCOMPARE(grid(panel)->current(), index);
    QVERIFY(grid(panel)->hasFocus());
    QTest::keyClick(grid(panel), Qt::Key(key), keyModifiers);
    const PanelState keyed = panelState();

    // The parts are compared one by one rather than by operator==, so that a failure names the
    // part that differs.
    QCOMPARE(keyed.texts, clicked.texts);
    QCOMPARE(keyed.marks[0], clicked.marks[0]);
    QCOMPARE(keyed.marks[1], clicked.marks[1]);
    QCOMPARE(keyed.colors[0], clicked.colors[0]);
    QCOMPARE(keyed.colors[1], clicked.colors[1]);
    QCOMPARE(keyed.dialogs, clicked.dialogs);
    // A cancelled dialog was still shown, so the Enter row expects one here as well.
    QCOMPARE(keyed.dialogs.size(), dialog ? 1 : 0);
}

void TestTrevaneKeys::focusStaysInsideThePanel()
{
    // One tab stop per panel: Tab from panel 1 leaves it for the next
    // control; the arrows stop at the panel's ends and show the hover readout.
    grid(1)->setFocus(Qt::TabFocusReason);
    // Receiving the focus is enough to show the readout of the current swatch; no key has been
    // pressed yet.
    QCOMPARE(label("DIndex1")->text().left(4), QStringLiteral(" 0: "));
    QTest::keyClick(grid(1), Qt::Key_Left);
    QCOMPARE(grid(1)->current(), 0);
    QTest::keyClick(grid(1), Qt::Key_End);
    QCOMPARE(grid(1)->current(), 255);
    QCOMPARE(label("DIndex1")->text().left(6), QStringLiteral(" 255: "));
    // A step down from 255 would lead to 271, outside the panel, so the position stays.
    QTest::keyClick(grid(1), Qt::Key_Down);
    QCOMPARE(grid(1)->current(), 255);
    QTest::keyClick(grid(1), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button("LoadPal1"));
    QTest::keyClick(button("LoadPal1"), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), grid(1));
    QCOMPARE(grid(1)->current(), 255); // the panel keeps its place
}

// The view shows 320x240 pixels, so at zoom z the pan can reach the picture's size less 320z and
// 240z. For the big picture at zoom 1 that is 320 and 240, which holds 100 + 240 at 240. At zoom 2
// nothing is left to pan, and a 200x100 picture at zoom 1 gives -120 and -140.
void TestTrevaneKeys::panned_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("move"); // view pixels
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QPointF>("to");
    const QSize big(640, 480);
    QTest::newRow("right at z 1") << 1.0f << QPoint(0, 0) << QPoint(16, 0) << big << QPointF(16, 0);
    QTest::newRow("left at z 1") << 1.0f << QPoint(40, 8) << QPoint(-16, 0) << big
                                 << QPointF(24, 8);
    QTest::newRow("right at z 0.1: 1.6 picture pixels, two")
        << 0.1f << QPoint(0, 0) << QPoint(16, 0) << big << QPointF(2, 0);
    QTest::newRow("down at z 0.9: 14.4, fourteen")
        << 0.9f << QPoint(0, 0) << QPoint(0, 16) << big << QPointF(0, 14);
    QTest::newRow("left at the left edge")
        << 1.0f << QPoint(0, 5) << QPoint(-16, 0) << big << QPointF(0, 5);
    QTest::newRow("page down held at the bottom")
        << 1.0f << QPoint(0, 100) << QPoint(0, 240) << big << QPointF(0, 240);
    QTest::newRow("at z 2 the whole picture shows: held at 0")
        << 2.0f << QPoint(0, 0) << QPoint(16, 16) << big << QPointF(0, 0);
    QTest::newRow("a picture smaller than the view ends negative, as a drag does")
        << 1.0f << QPoint(0, 0) << QPoint(16, 16) << QSize(200, 100) << QPointF(-120, -140);
}

void TestTrevaneKeys::panned()
{
    QFETCH(float, zoom);
    QFETCH(QPoint, from);
    QFETCH(QPoint, move);
    QFETCH(QSize, picture);
    QFETCH(QPointF, to);
    const Pan pan = trevane::panned(Pan { float(from.x()), float(from.y()) }, move.x(), move.y(),
        zoom, picture.width(), picture.height());
    // QPointF stores qreal, normally double, while Pan holds float; the cast gives QCOMPARE the
    // same type on both sides.
    QCOMPARE(pan.x, float(to.x()));
    QCOMPARE(pan.y, float(to.y()));
}

void TestTrevaneKeys::loadPicture()
{
    // Twice the view in each direction at zoom 1, so there is room to pan both ways.
    QImage image(640, 480, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, 255 - i, (i * 7) & 255);
    image.setColorTable(table);
    // The index grows by one with each row and with every third column, so a pan in either
    // direction changes the drawn pixels.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.scanLine(y)[x] = uchar((x / 3 + y) & 255);
    QVERIFY(kit::writeTestFile(path("p.bmp"), kit::encodeBmp8(image)));
    // The answer has to be ready before the click, which asks for the file.
    dialogs_->answerFile(path("p.bmp"));
    QTest::mouseClick(button("LoadPic1"), Qt::LeftButton);
}

void TestTrevaneKeys::drag(int moves, QPoint step)
{
    // A press, a first move to where it began, then the moves.
    trevane::PictureView *view = pictureView(1);
    QPoint at = QPoint(160, 120) + view->contentsRect().topLeft();
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    // The loop sends moves + 1 events, the first at the press point. With 8 moves of (-1, 0) they
    // run from x = 160 to 152 within the contents; the position has then advanced once too often,
    // so the release steps back to 152.
    for (int i = 0; i <= moves; ++i) {
        QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(view, &move);
        at += step;
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, at - step);
}

void TestTrevaneKeys::viewKeyIsThePointer_data()
{
    QTest::addColumn<int>("zoomSteps"); // presses of + before the action
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("button"); // pressed instead; empty: a drag
    QTest::addColumn<int>("moves");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<bool>("changes"); // false: at an edge, nothing moves
    QTest::newRow("+: Zoom1In") << 0 << int(Qt::Key_Plus) << "Zoom1In" << 0 << QPoint() << true;
    // Zooming in three times first takes the zoom to about 0.7, so the step out starts away from
    // the initial zoom of 1.
    QTest::newRow("-: Zoom1Out") << 3 << int(Qt::Key_Minus) << "Zoom1Out" << 0 << QPoint() << true;
    // 16 view pixels at z 1 are 16 picture pixels: eight drag moves of two.
    QTest::newRow("Right at z 1: eight moves leftwards")
        << 0 << int(Qt::Key_Right) << "" << 8 << QPoint(-1, 0) << true;
    QTest::newRow("Left at the left edge: a move rightwards")
        << 0 << int(Qt::Key_Left) << "" << 1 << QPoint(1, 0) << false;
    // At z 0.5 they are 8 picture pixels.
    QTest::newRow("Down at z 0.5: four moves upwards")
        << 5 << int(Qt::Key_Down) << "" << 4 << QPoint(0, -1) << true;
    // The view's height, 240 view pixels, held at the picture's bottom.
    QTest::newRow("Page Down at z 1: 120 moves upwards")
        << 0 << int(Qt::Key_PageDown) << "" << 120 << QPoint(0, -1) << true;
}

void TestTrevaneKeys::viewKeyIsThePointer()
{
    QFETCH(int, zoomSteps);
    QFETCH(int, key);
    // This local hides the fixture's button(), so the code below writes this->button() or calls
    // control() directly.
    QFETCH(QString, button);
    QFETCH(int, moves);
    QFETCH(QPoint, step);
    QFETCH(bool, changes);

    const auto start = [&] {
        loadPicture();
        for (int i = 0; i < zoomSteps; ++i)
            QTest::mouseClick(this->button("Zoom1In"), Qt::LeftButton);
    };
    start();
    const float zoomBefore = w->pictureZoom(1);
    // copy() makes a separate image of the pixels, which does not change when the view draws its
    // canvas again.
    const QImage canvasBefore = pictureView(1)->canvas().copy();
    if (button.isEmpty())
        drag(moves, step);
    else
        QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    // Zoom, pan and canvas are taken now because the window is closed before the key is tried in a
    // new one.
    const float zoom = w->pictureZoom(1);
    const Pan pan = w->picturePan(1);
    const QImage canvas = pictureView(1)->canvas().copy();
    // Rows that should change something must do so in zoom or pixels, and the row at the left edge
    // must leave both as they were; otherwise two actions without effect could pass as equal.
    QCOMPARE(zoom != zoomBefore || canvas != canvasBefore, changes);
    QCOMPARE(closeWindow(), 0);

    QVERIFY(openWindow());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // The same picture and zoom steps as before, so that any difference below comes from the key.
    start();
    pictureView(1)->setFocus(Qt::TabFocusReason);
    QVERIFY(pictureView(1)->hasFocus());
    QTest::keyClick(pictureView(1), Qt::Key(key));
    QCOMPARE(w->pictureZoom(1), zoom);
    QCOMPARE(w->picturePan(1).x, pan.x);
    QCOMPARE(w->picturePan(1).y, pan.y);
    // The pixels are compared as well as the numbers, so a key that sets the pan without redrawing
    // the canvas fails.
    QCOMPARE(pictureView(1)->canvas(), canvas);
}

QTEST_MAIN(TestTrevaneKeys)
#include "tst_trevane_keys.moc"
