// Plain logic of the sampler: capture square and magnification, the sample
// and its readouts, the sampling states, key table, error text, settings
// location, saved window geometry and the help file.
#include "HelpFile.h"
#include "KeyTable.h"
#include "Magnifier.h"
#include "ProgramFiles.h"
#include "Sample.h"
#include "SamplingState.h"
#include "WindowGeometry.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <climits>

using namespace pimsel;

// Checks the sampler's logic without any window, so a GUI-less application is enough. Most tests
// are table-driven: a _data slot lists inputs with expected results, and the slot of the same name
// fetches one row at a time and compares. Small made-up images stand in for screen captures and
// plain rectangles for windows and monitors, while settings tests use temporary folders. State
// tests feed events to a fresh SamplingState until it reaches the row's starting point. The
// metatype declarations let the command, state and event enums travel through the test table's
// columns.
Q_DECLARE_METATYPE(pimsel::KeyCommand)
Q_DECLARE_METATYPE(pimsel::SamplingState::State)
Q_DECLARE_METATYPE(pimsel::SamplingState::Event)

namespace {

// A capture whose every pixel tells its own column and row.
QImage codedCapture(int side)
{
    // Column goes into red and row into green, which tells pixels apart for sides up to 256; the
    // tests need at most 48. The fixed blue of 77 shows that the third channel is carried over as
    // well.
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

// A desktop scheme whose every entry is one dark grey; raw samples never
// refer to it except for the all-bits value of a failed read.
class GreyScheme final : public ColorScheme {
public:
    // The grey 64,64,64 occurs in none of the expected readouts, so a text built from this scheme
    // would fail the comparison in sampleReadouts.
    kit::ColorValue entry(int) const override { return kit::makeColor(64, 64, 64); }
};

using State = SamplingState::State;
using Event = SamplingState::Event;

// The events that lead from start-up to each state.
QList<Event> wayTo(State state)
{
    // StartUpDone leads each way out of Starting, because Starting ignores the other events tried
    // here. Paused, for instance, takes StartUpDone and then TogglePause; TogglePause alone would
    // leave the state at Starting.
    switch (state) {
    case State::Starting: return {};
    case State::Running: return { Event::StartUpDone };
    case State::Paused: return { Event::StartUpDone, Event::TogglePause };
    case State::Minimised: return { Event::StartUpDone, Event::Minimise };
    case State::RolledUp: return { Event::StartUpDone, Event::RollUp };
    }
    // Reached only by a value outside the cases above.
    return {};
}

// A captured square of side captureSide (none when 0) in an even colour,
// with underPointer at the pointer's place.
QImage capturedSquare(int captureSide, int halfSize, QRgb underPointer)
{
    // Stays a null image when captureSide is 0, which plays the part of a failed screen read.
    QImage screen;
    if (captureSide > 0) {
        screen = QImage(captureSide, captureSide, QImage::Format_RGB32);
        screen.fill(qRgb(1, 2, 3));
        // The pointer's pixel sits at offset halfSize in both directions, not in an exact middle,
        // since the side is even. In the wrong-size row, offset 6 still lies inside the side of
        // 11.
        screen.setPixel(halfSize, halfSize, underPointer);
    }
    return screen;
}

} // namespace

// Qt Test runs a slot once per row of its _data partner, or just once when there is none. Rows are
// independent: each run builds its own images, states and folders.
class TestPimselLogic : public QObject {
    Q_OBJECT
private slots:
    void magnifiesEachZoom_data();
    void magnifiesEachZoom();
    void rejectsCaptureOfWrongSize();
    void sameViewComparesPixels_data();
    void sameViewComparesPixels();
    void sampleReadouts_data();
    void sampleReadouts();
    void samePixelsElsewhere_data();
    void samePixelsElsewhere();
    void samplingStateFlags_data();
    void samplingStateFlags();
    void samplingTransitions_data();
    void samplingTransitions();
    void keyTable_data();
    void keyTable();
    void errorTextFullStop_data();
    void errorTextFullStop();
    void settingsBesideWritableProgram();
    void settingsInUserFolderOtherwise();
    void userSettingsRootFollowsTheUser();
    void windowPosition_data();
    void windowPosition();
    void windowSize_data();
    void windowSize();
    void bankPlacedClearOfTheSampler_data();
    void bankPlacedClearOfTheSampler();
    void helpFileTopics();
    void shippedHelpFileHasBankTopic();
};

void TestPimselLogic::magnifiesEachZoom_data()
{
    QTest::addColumn<int>("halfSize");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<int>("block");
    // The square starts halfSize before the pointer and is 2 * halfSize wide, and the block is 48
    // divided by that width. For halfSize 6 and pointer 100 this gives start 94, side 12 and block
    // 4.
    QTest::newRow("1x: 48 x 48 copied one to one") << 24 << QRect(76, 76, 48, 48) << 1;
    QTest::newRow("2x: 24 x 24") << 12 << QRect(88, 88, 24, 24) << 2;
    QTest::newRow("4x: columns and rows 94-105") << 6 << QRect(94, 94, 12, 12) << 4;
    QTest::newRow("8x: 6 x 6, pointer at offset 3") << 3 << QRect(97, 97, 6, 6) << 8;
}

void TestPimselLogic::magnifiesEachZoom()
{
    QFETCH(int, halfSize);
    QFETCH(QRect, square);
    QFETCH(int, block);
    // The pointer at (100, 100) is far enough from zero to keep the square's corner positive;
    // negative corners are covered by the sample rows.
    QCOMPARE(sourceRectFor(QPoint(100, 100), halfSize), square);

    const QImage view = magnify(codedCapture(2 * halfSize), halfSize);
    QCOMPARE(view.size(), QSize(ViewSide, ViewSide));
    // Integer division maps a whole block of view pixels to one captured pixel: with block 4, view
    // columns 20 to 23 show column 5 and columns 24 to 27 show column 6.
    for (int y = 0; y < ViewSide; ++y)
        for (int x = 0; x < ViewSide; ++x)
            QCOMPARE(view.pixel(x, y), qRgb(x / block, y / block, 77));
    // View pixel (24, 24) is the top-left pixel of the pointer's block.
    QCOMPARE(view.pixel(24, 24), qRgb(halfSize, halfSize, 77));
    // One step up and left of the pointer's block lies the last pixel of the block before it: at
    // 4x, view pixel (23, 23) shows captured pixel (5, 5).
    if (block > 1)
        QCOMPARE(view.pixel(23, 23), qRgb(halfSize - 1, halfSize - 1, 77));
}

void TestPimselLogic::rejectsCaptureOfWrongSize()
{
    // halfSize 6 needs a side of exactly 12, so one pixel too few is refused rather than
    // stretched.
    QVERIFY(magnify(codedCapture(11), 6).isNull());
    QVERIFY(magnify(codedCapture(12), 5).isNull()); // 48 is no multiple of 10
    QVERIFY(magnify(QImage(), 6).isNull());
    // The capture of 12 fits halfSize 6 here, so the refusal can only come from the target, which
    // is not ViewSide on each side.
    QImage small(10, 10, QImage::Format_RGB32);
    QVERIFY(!magnifyInto(codedCapture(12), 6, small));
}

void TestPimselLogic::sameViewComparesPixels_data()
{
    QTest::addColumn<QImage>("a");
    QTest::addColumn<QImage>("b");
    QTest::addColumn<bool>("same");
    QImage view(ViewSide, ViewSide, QImage::Format_RGB32);
    view.fill(qRgb(10, 20, 30));
    // copy() makes separate pixel memory, so this row can only be equal by its pixels and not by
    // shared image data.
    QImage copy = view.copy();
    QImage changed = view.copy();
    // Only the last pixel differs, and by one step of blue, so a comparison that stops early or
    // rounds colours would miss it.
    changed.setPixel(47, 47, qRgb(10, 20, 31));
    QImage smaller(24, 24, QImage::Format_RGB32);
    // The same colour as the large view, so that only the size tells the two apart.
    smaller.fill(qRgb(10, 20, 30));
    QTest::newRow("the same picture") << view << view << true;
    QTest::newRow("a copy with the same pixels") << view << copy << true;
    QTest::newRow("last pixel differs") << view << changed << false;
    QTest::newRow("other size") << view << smaller << false;
    QTest::newRow("two null pictures") << QImage() << QImage() << true;
    QTest::newRow("null and a picture") << QImage() << view << false;
}

void TestPimselLogic::sameViewComparesPixels()
{
    QFETCH(QImage, a);
    QFETCH(QImage, b);
    QFETCH(bool, same);
    // Compared in both orders, because the result must not depend on which picture is the old one.
    QCOMPARE(sameView(a, b), same);
    QCOMPARE(sameView(b, a), same);
}

void TestPimselLogic::sampleReadouts_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("halfSize");
    QTest::addColumn<int>("captureSide"); // 0: the screen could not be read
    QTest::addColumn<QRgb>("underPointer");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<QStringList>("texts");
    // The number holds red in its lowest byte and blue in its third, the reverse of the HTML code.
    // The equal channels of silver cannot show this, but 255,128,0 in the next row becomes FF8000
    // as HTML and $000080FF as a number.
    QTest::newRow("4x, silver under the pointer")
        << QPoint(100, 100) << 6 << 12 << qRgb(192, 192, 192) << QRect(94, 94, 12, 12) << 0x00C0C0C0
        << QStringList { "C0C0C0", "Silver", "192,192,192", "$00C0C0C0", "100, 100" };
    // The square is not cut off at the screen's edge: 10 - 24 = -14 and 20 - 24 = -4. A colour
    // without a name gives an empty text.
    QTest::newRow("1x, a colour without a name")
        << QPoint(10, 20) << 24 << 48 << qRgb(255, 128, 0) << QRect(-14, -4, 48, 48) << 0x000080FF
        << QStringList { "FF8000", "", "255,128,0", "$000080FF", "10, 20" };
    QTest::newRow("2x, black") << QPoint(5, 5) << 12 << 24 << qRgb(0, 0, 0) << QRect(-7, -7, 24, 24)
                               << 0
                               << QStringList { "000000", "Black", "0,0,0", "$00000000", "5, 5" };
    // Positions left of the primary monitor are negative and stay so in the square, -1280 - 3 =
    // -1283, and in the position text.
    QTest::newRow("8x, left of the primary monitor")
        << QPoint(-1280, 300) << 3 << 6 << qRgb(0, 0, 255) << QRect(-1283, 297, 6, 6) << 0x00FF0000
        << QStringList { "0000FF", "Blue", "0,0,255", "$00FF0000", "-1280, 300" };
    // A failed read gives pixel -1, shown as $FFFFFFFF, while the HTML and decimal texts and the
    // name say black. Square and position are still those of the pointer.
    QTest::newRow("screen not readable: all bits set")
        << QPoint(50, 50) << 6 << 0 << qRgb(0, 0, 0) << QRect(44, 44, 12, 12) << -1
        << QStringList { "000000", "Black", "0,0,0", "$FFFFFFFF", "50, 50" };
    // The side is 11 where 12 is needed. The red under the pointer must not reach any readout, so
    // a misfitting capture is dropped whole.
    QTest::newRow("capture of the wrong size: as not readable")
        << QPoint(50, 50) << 6 << 11 << qRgb(255, 0, 0) << QRect(44, 44, 12, 12) << -1
        << QStringList { "000000", "Black", "0,0,0", "$FFFFFFFF", "50, 50" };
}

void TestPimselLogic::sampleReadouts()
{
    QFETCH(QPoint, pos);
    QFETCH(int, halfSize);
    QFETCH(int, captureSide);
    QFETCH(QRgb, underPointer);
    QFETCH(QRect, square);
    QFETCH(int, pixel);
    QFETCH(QStringList, texts);
    const QImage screen = capturedSquare(captureSide, halfSize, underPointer);
    const Sample sample = takeSample(pos, halfSize, screen, GreyScheme());
    QCOMPARE(sample.sourceRect, square);
    QCOMPARE(sample.pixel, pixel);
    QCOMPARE(QStringList({ sample.htmlCode, sample.colorName, sample.decimal, sample.tColor,
                 sample.position }),
        texts);
    // The view keeps its full size even when the screen could not be read, so whoever draws it
    // needs no special case.
    QCOMPARE(sample.magnified.size(), QSize(ViewSide, ViewSide));
    // A failed read has a black view without a pointer block, so the block checks below do not
    // apply.
    if (pixel == -1) {
        QCOMPARE(sample.magnified.pixel(24, 24), qRgb(0, 0, 0));
        QCOMPARE(sample.magnified.pixel(0, 0), qRgb(0, 0, 0));
        return;
    }
    // The pointer's pixel fills the block from view pixel (24, 24).
    const int block = ViewSide / (2 * halfSize);
    // At 4x the block is 48 / 12 = 4, so view pixels 24 to 27 carry the pointer's colour, while 23
    // and 28 already belong to its neighbours. At 1x the block is the single pixel 24.
    QCOMPARE(sample.magnified.pixel(24, 24), underPointer);
    QCOMPARE(sample.magnified.pixel(24 + block - 1, 24 + block - 1), underPointer);
    QCOMPARE(sample.magnified.pixel(24 + block, 24), qRgb(1, 2, 3));
    QCOMPARE(sample.magnified.pixel(23, 24), qRgb(1, 2, 3));
}

void TestPimselLogic::samePixelsElsewhere_data()
{
    // The same rows serve both tests. The expected square, pixel and texts go unused here, because
    // the comparison is with a fresh sample.
    sampleReadouts_data();
}

void TestPimselLogic::samePixelsElsewhere()
{
    QFETCH(QPoint, pos);
    QFETCH(int, halfSize);
    QFETCH(int, captureSide);
    QFETCH(QRgb, underPointer);
    const QImage screen = capturedSquare(captureSide, halfSize, underPointer);
    // Taken elsewhere from the same pixels, moved here: as if taken here.
    const Sample there = takeSample(QPoint(700, -40), halfSize, screen, GreyScheme());
    // Only the square and the position text may change with the move; colour, texts and picture
    // must be carried over. The rows with no capture and with a misfitting one check this for
    // failed reads too.
    const Sample moved = samePixelsAt(there, pos, halfSize);
    const Sample here = takeSample(pos, halfSize, screen, GreyScheme());
    QCOMPARE(moved.sourceRect, here.sourceRect);
    QCOMPARE(moved.pixel, here.pixel);
    // rgb is compared here besides pixel, because sampleReadouts does not look at it.
    QCOMPARE(moved.rgb, here.rgb);
    QCOMPARE(QStringList(
                 { moved.htmlCode, moved.colorName, moved.decimal, moved.tColor, moved.position }),
        QStringList({ here.htmlCode, here.colorName, here.decimal, here.tColor, here.position }));
    QCOMPARE(moved.magnified, here.magnified);
}

void TestPimselLogic::samplingStateFlags_data()
{
    // The two flags answer different questions: frozen says that the timer stands still, wanted
    // whether sampling is on apart from a temporary suspension. Minimised and RolledUp are frozen
    // yet wanted, whereas Paused is frozen and not wanted.
    QTest::addColumn<State>("state");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("wanted");
    QTest::newRow("starting") << State::Starting << true << false;
    QTest::newRow("running") << State::Running << false << true;
    QTest::newRow("paused") << State::Paused << true << false;
    QTest::newRow("minimised") << State::Minimised << true << true;
    QTest::newRow("rolled up") << State::RolledUp << true << true;
}

void TestPimselLogic::samplingStateFlags()
{
    QFETCH(State, state);
    QFETCH(bool, frozen);
    QFETCH(bool, wanted);
    SamplingState sampling;
    // The timer is found as a child by its object name, so renaming it breaks this lookup.
    auto *timer = sampling.findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    // 50 milliseconds, which makes 20 ticks a second.
    QCOMPARE(timer->interval(), 50);
    for (Event event : wayTo(state))
        sampling.handle(event);
    QCOMPARE(sampling.state(), state);
    QCOMPARE(sampling.frozen(), frozen);
    QCOMPARE(sampling.samplingWanted(), wanted);
    // isActive() changes as soon as the timer is started or stopped, so no event loop has to run
    // before this check.
    QCOMPARE(timer->isActive(), !frozen);
}

void TestPimselLogic::samplingTransitions_data()
{
    QTest::addColumn<State>("from");
    QTest::addColumn<Event>("event");
    QTest::addColumn<State>("to");
    // clang-format off
    QTest::newRow("end of start-up: running") << State::Starting << Event::StartUpDone << State::Running;
    // Until start-up is done, neither Ctrl nor a restore may set the timer going.
    QTest::newRow("starting ignores Ctrl") << State::Starting << Event::TogglePause << State::Starting;
    QTest::newRow("starting ignores a restore") << State::Starting << Event::Restore << State::Starting;
    QTest::newRow("start-up done again: no change") << State::Running << Event::StartUpDone << State::Running;
    QTest::newRow("Ctrl while running pauses") << State::Running << Event::TogglePause << State::Paused;
    QTest::newRow("Ctrl while paused resumes") << State::Paused << Event::TogglePause << State::Running;
    // Ctrl resumes from every frozen state except Starting, so it also ends a suspension by
    // minimising or rolling up and does not turn it into a pause.
    QTest::newRow("Ctrl while minimised resumes") << State::Minimised << Event::TogglePause << State::Running;
    QTest::newRow("Ctrl while rolled up resumes") << State::RolledUp << Event::TogglePause << State::Running;
    QTest::newRow("minimise while running suspends") << State::Running << Event::Minimise << State::Minimised;
    QTest::newRow("roll-up while running suspends") << State::Running << Event::RollUp << State::RolledUp;
    // A pause chosen by the user outlasts minimising and rolling up. As the state stays Paused,
    // the later restore or roll-down finds Paused too and does not resume.
    QTest::newRow("minimise while paused: still paused") << State::Paused << Event::Minimise << State::Paused;
    QTest::newRow("roll-up while paused: still paused") << State::Paused << Event::RollUp << State::Paused;
    // Minimised replaces RolledUp and the earlier state is not remembered, so a single Restore
    // then leads to Running.
    QTest::newRow("minimise while rolled up") << State::RolledUp << Event::Minimise << State::Minimised;
    QTest::newRow("restore resumes") << State::Minimised << Event::Restore << State::Running;
    QTest::newRow("roll-down resumes") << State::RolledUp << Event::RollDown << State::Running;
    QTest::newRow("restore while rolled up resumes") << State::RolledUp << Event::Restore << State::Running;
    QTest::newRow("restore while paused: still paused") << State::Paused << Event::Restore << State::Paused;
    QTest::newRow("roll-down while paused: still paused") << State::Paused << Event::RollDown << State::Paused;
    QTest::newRow("restore while running: no change") << State::Running << Event::Restore << State::Running;
    // Roll-down may be reported several times; after the first report has resumed sampling, the
    // others must change nothing.
    QTest::newRow("each roll-down step while running") << State::Running << Event::RollDown << State::Running;
    // clang-format on
}

void TestPimselLogic::samplingTransitions()
{
    QFETCH(State, from);
    QFETCH(Event, event);
    QFETCH(State, to);
    // next() is asked first as a plain function of state and event. The object below must then
    // give the same answer and also switch its timer.
    QCOMPARE(SamplingState::next(from, event), to);

    SamplingState sampling;
    for (Event e : wayTo(from))
        sampling.handle(e);
    // Confirms the starting point, so that a failure on the way there is not taken for a wrong
    // transition.
    QCOMPARE(sampling.state(), from);
    sampling.handle(event);
    QCOMPARE(sampling.state(), to);
    // The timer runs exactly while sampling is on.
    auto *timer = sampling.findChild<QTimer *>(QStringLiteral("Timer1"));
    QCOMPARE(timer->isActive(), to == State::Running);
}

void TestPimselLogic::keyTable_data()
{
    // Keys are plain key codes without modifiers. The table therefore cannot tell Alt+Right from
    // Right, and that distinction has to be made by its caller.
    QTest::addColumn<int>("key");
    QTest::addColumn<KeyCommand>("command");
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << KeyCommand::TogglePause;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << KeyCommand::Close;
    QTest::newRow("Left") << int(Qt::Key_Left) << KeyCommand::PointerLeft;
    QTest::newRow("Up") << int(Qt::Key_Up) << KeyCommand::PointerUp;
    QTest::newRow("Right") << int(Qt::Key_Right) << KeyCommand::PointerRight;
    QTest::newRow("Down") << int(Qt::Key_Down) << KeyCommand::PointerDown;
    // Plus and the unshifted = share a command, as do minus and underscore, so zooming works with
    // and without Shift on keyboards that pair these characters.
    QTest::newRow("plus (keypad, shifted =)") << int(Qt::Key_Plus) << KeyCommand::ZoomIn;
    QTest::newRow("= key unshifted") << int(Qt::Key_Equal) << KeyCommand::ZoomIn;
    QTest::newRow("minus") << int(Qt::Key_Minus) << KeyCommand::ZoomOut;
    QTest::newRow("minus key shifted") << int(Qt::Key_Underscore) << KeyCommand::ZoomOut;
    QTest::newRow("F1") << int(Qt::Key_F1) << KeyCommand::CopyHtmlCode;
    QTest::newRow("F2") << int(Qt::Key_F2) << KeyCommand::CopyColorName;
    QTest::newRow("F3") << int(Qt::Key_F3) << KeyCommand::CopyDecimal;
    QTest::newRow("F4") << int(Qt::Key_F4) << KeyCommand::CopyTColor;
    QTest::newRow("F5") << int(Qt::Key_F5) << KeyCommand::CopyPosition;
    QTest::newRow("F9") << int(Qt::Key_F9) << KeyCommand::CopyPicture;
    QTest::newRow("F12") << int(Qt::Key_F12) << KeyCommand::ColorBank;
    // Keys outside the table give None, and so do modifiers pressed alone, apart from Ctrl, which
    // pauses.
    QTest::newRow("F6 is not in the table") << int(Qt::Key_F6) << KeyCommand::None;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << KeyCommand::None;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << KeyCommand::None;
    QTest::newRow("letter A") << int(Qt::Key_A) << KeyCommand::None;
}

void TestPimselLogic::keyTable()
{
    QFETCH(int, key);
    QFETCH(KeyCommand, command);
    QCOMPARE(keyCommandFor(key), command);
}

void TestPimselLogic::errorTextFullStop_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    // The rows fit a rule on the last character's code: above the full stop (46) a stop is added,
    // as after a slash (47), and otherwise the text stays as it is, as after a closing parenthesis
    // (41) or an exclamation mark (33).
    QTest::newRow("letter gets a full stop") << "Cannot open clipboard"
                                             << "Cannot open clipboard.";
    QTest::newRow("digit gets one") << "Error 5"
                                    << "Error 5.";
    QTest::newRow("slash (after the stop) gets one") << "path/"
                                                     << "path/.";
    QTest::newRow("full stop stays single") << "Done."
                                            << "Done.";
    QTest::newRow("exclamation mark comes before the stop") << "Oops!"
                                                            << "Oops!";
    QTest::newRow("closing parenthesis comes before it") << "(x)"
                                                         << "(x)";
    // There is no last character to look at, and no lone full stop may appear.
    QTest::newRow("empty text stays empty") << ""
                                            << "";
}

void TestPimselLogic::errorTextFullStop()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(errorDisplayText(error), shown);
}

void TestPimselLogic::settingsBesideWritableProgram()
{
    QTemporaryDir program, config;
    // Both folders can be written here, so the program's own folder must win.
    QCOMPARE(settingsFilePath(program.path(), config.path()), program.path() + "/pimsel.ini");
    // A trailing slash on the folder must not end up doubled in the path.
    QCOMPARE(settingsFilePath(program.path() + "/", config.path()), program.path() + "/pimsel.ini");
    // Choosing the program's folder must leave no empty settings folder behind in the user's
    // configuration.
    QVERIFY(!QFileInfo::exists(config.path() + "/pimsel"));
}

void TestPimselLogic::settingsInUserFolderOtherwise()
{
    QTemporaryDir config;
    // A program folder that is not there cannot be written either.
    QCOMPARE(settingsFilePath("/nonexistent/program/folder", config.path() + "/cfg"),
        config.path() + "/cfg/pimsel/pimsel.ini");
    // Neither cfg nor the folder in it existed before. The call has to create both, or the
    // settings file could not be written later.
    QVERIFY(QFileInfo(config.path() + "/cfg/pimsel").isDir());

    // A read-only program folder: the settings go beside the program exactly
    // when a file can be made there after all (root may write into it).
    QTemporaryDir program;
    // Without the write permission no file can be made in the folder, except by a user such as
    // root whom the permission does not bind.
    QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString path = settingsFilePath(program.path(), config.path());
    // Actually opening a file gives the true answer for the current user, where the permission
    // bits alone would mislead. The path was asked for first, so the probe file could not
    // influence it.
    const bool writable = QFile(program.path() + "/probe").open(QIODevice::WriteOnly);
    // Write permission comes back so that the temporary folder can be removed at the end. It also
    // means that the last check below gets the user's folder because of its false argument and not
    // because of the permissions.
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(
        path, writable ? program.path() + "/pimsel.ini" : config.path() + "/pimsel/pimsel.ini");
    // A folder that cannot be written, for every user: given as such.
    QCOMPARE(settingsFilePath(program.path(), config.path(), false),
        config.path() + "/pimsel/pimsel.ini");
}

void TestPimselLogic::userSettingsRootFollowsTheUser()
{
    // With the name set, a standard location that ends in the application's name would give a
    // folder too deep. The root must come without it, as settingsFilePath adds the pimsel folder
    // itself.
    QCoreApplication::setApplicationName(QStringLiteral("pimsel"));
#ifdef Q_OS_WIN
    // The roaming folder, not the machine's own (%LOCALAPPDATA%).
    const QString expected = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
#else
    const QString expected = QDir::homePath() + QStringLiteral("/.config");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // The variable would replace ~/.config as the root, so it is taken away to make the expected
    // path hold on every machine.
    qunsetenv("XDG_CONFIG_HOME");
    // A guard rather than a plain call at the end, because a failing check returns from the
    // function early and the variable must still come back.
    const auto restore = qScopeGuard([&] {
        if (!configHome.isEmpty())
            qputenv("XDG_CONFIG_HOME", configHome);
    });
#endif
    // An empty expectation would match an equally empty result and prove nothing, for instance
    // where APPDATA is not set.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(userSettingsRoot(), expected);
}

void TestPimselLogic::windowPosition_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QPoint>("placed");
    QTest::newRow("on a screen: kept") << QPoint(100, 50) << QPoint(100, 50);
    // Only the numeric range is limited, not visibility: a place off every screen is kept as
    // saved.
    QTest::newRow("far outside the screens: kept") << QPoint(5000, -2000) << QPoint(5000, -2000);
    QTest::newRow("at the reach: kept") << QPoint(32767, -32767) << QPoint(32767, -32767);
    // Each coordinate is limited by itself to -32767 to 32767. The range is symmetric, so -32768
    // is moved too, although 16 bits could hold it.
    QTest::newRow("one beyond the reach") << QPoint(32768, -32768) << QPoint(32767, -32767);
    // The extreme values show that limiting must not overflow; negating INT_MIN, for example,
    // would.
    QTest::newRow("edges of int") << QPoint(INT_MAX, INT_MIN) << QPoint(32767, -32767);
    QTest::newRow("edges of int, swapped") << QPoint(INT_MIN, INT_MAX) << QPoint(-32767, 32767);
}

void TestPimselLogic::windowPosition()
{
    QFETCH(QPoint, saved);
    QFETCH(QPoint, placed);
    QCOMPARE(placeableWindowPosition(saved), placed);
}

void TestPimselLogic::windowSize_data()
{
    QTest::addColumn<QSize>("saved");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("shown");
    // The smallest size allowed for the bank, used as the minimum in each row.
    const QSize bank(420, 578);
    const QSize desktop(1280, 1024);
    QTest::newRow("fits: kept") << QSize(546, 578) << bank << desktop << QSize(546, 578);
    QTest::newRow("the whole desktop: kept") << desktop << bank << desktop << desktop;
    QTest::newRow("below the minimum: raised") << QSize(300, 200) << bank << desktop << bank;
    // Nonsense from a settings file ends at the minimum and never gives a negative size.
    QTest::newRow("negative and edge of int: the minimum")
        << QSize(-5, INT_MIN) << bank << desktop << bank;
    QTest::newRow("100000: the screens' size")
        << QSize(100000, 100000) << bank << desktop << desktop;
    QTest::newRow("edge of int: the screens' size")
        << QSize(INT_MAX, INT_MAX) << bank << desktop << desktop;
    QTest::newRow("one pixel more than the screens")
        << QSize(1281, 1025) << bank << desktop << desktop;
    // The limits apply in order, first the screen and then the minimum. The height goes from 1000
    // to 480 and back up to 578, while the width stops at 800.
    QTest::newRow("screen lower than the minimum: the minimum wins")
        << QSize(1000, 1000) << bank << QSize(800, 480) << QSize(800, 578);
    // The width is cut to 32767 even though the screens offer 40000, and the height of 900 is kept
    // because it fits.
    QTest::newRow("screens beyond the reach: the reach")
        << QSize(INT_MAX, 900) << bank << QSize(40000, 1024) << QSize(32767, 900);
    // A default QSize is -1 by -1. It must count as no limit at all, or every size would shrink to
    // the minimum.
    QTest::newRow("no screen: the reach")
        << QSize(100000, 700) << bank << QSize() << QSize(32767, 700);
}

void TestPimselLogic::windowSize()
{
    QFETCH(QSize, saved);
    QFETCH(QSize, minimum);
    QFETCH(QSize, available);
    QFETCH(QSize, shown);
    QCOMPARE(showableWindowSize(saved, minimum, available), shown);
}

void TestPimselLogic::bankPlacedClearOfTheSampler_data()
{
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<QRect>("sampler");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("placed");
    QTest::addColumn<bool>("clear"); // the bank covers no part of the sampler
    const QRect screen(0, 0, 1280, 1024);
    // QRect's right edge is left + width - 1, so 100 + 231 - 1 = 330, and column 331 is the first
    // one free.
    const QRect sampler(100, 50, 231, 130); // right edge 330, bottom 179
    QTest::newRow("apart: the saved place")
        << QPoint(600, 300) << sampler << screen << QPoint(600, 300) << true;
    QTest::newRow("edge to edge is not covering")
        << QPoint(331, 0) << sampler << screen << QPoint(331, 0) << true;
    // The bank is 546 by 578 throughout. To the right it would span columns 331 to 876, which fits
    // in 1280, and it takes the sampler's top of 50.
    QTest::newRow("default places: right of the sampler")
        << QPoint(30, 30) << sampler << screen << QPoint(331, 50) << true;
    // Right of the sampler the bank would end at 1231 + 546 = 1777, beyond 1280. On the left it
    // starts at 1000 - 546 = 454.
    QTest::newRow("no room on the right: left of it")
        << QPoint(900, 40) << QRect(1000, 50, 231, 130) << screen << QPoint(454, 50) << true;
    // Level with the sampler's top of 900 the bank would run off the bottom, so it is raised to
    // 1024 - 578 = 446.
    QTest::newRow("low sampler: raised so that the bank fits")
        << QPoint(150, 800) << QRect(100, 900, 231, 100) << screen << QPoint(331, 446) << true;
    // The sampler ends at row 179, so the bank starts at 180 and lines up with the sampler's left
    // edge.
    QTest::newRow("no room left or right: below")
        << QPoint(30, 30) << QRect(0, 50, 1100, 130) << screen << QPoint(0, 180) << true;
    // Below, 830 + 578 = 1408 exceeds 1024. Above, the bank starts at 700 - 578 = 122 and ends
    // just before the sampler.
    QTest::newRow("room above only")
        << QPoint(30, 650) << QRect(0, 700, 1100, 130) << screen << QPoint(0, 122) << true;
    // The right side has the most room, 800 - 329 = 471 columns, but the bank needs 546. It is
    // pushed back onto the screen, to 800 - 546 = 254 and 600 - 578 = 22, and so covers part of
    // the sampler.
    QTest::newRow("fits beside nowhere: the roomiest side, on the screen")
        << QPoint(30, 30) << QRect(100, 50, 229, 108) << QRect(0, 0, 800, 600) << QPoint(254, 22)
        << false;
    // Room is measured from the monitor's own corner at 1280, not from zero: 1531 + 546 = 2077
    // stays inside its end at 2304.
    QTest::newRow("sampler on the second monitor: beside it there")
        << QPoint(1290, 90) << QRect(1300, 100, 231, 130) << QRect(1280, 0, 1024, 768)
        << QPoint(1531, 100) << true;
    // Neither side of the sampler has 546 columns free. Below it, the left edge of 100 would put
    // the bank's end at 646, so it moves to 640 - 546 = 94.
    QTest::newRow("monitor too narrow beside: below, not across its edge")
        << QPoint(30, 30) << sampler << QRect(0, 0, 640, 1024) << QPoint(94, 180) << true;
    // An empty rectangle sets no bounds, so the first choice, right of the sampler, is taken
    // without checking whether it fits.
    QTest::newRow("no screen: right of the sampler")
        << QPoint(30, 30) << sampler << QRect() << QPoint(331, 50) << true;
}

void TestPimselLogic::bankPlacedClearOfTheSampler()
{
    QFETCH(QPoint, saved);
    QFETCH(QRect, sampler);
    QFETCH(QRect, screen);
    QFETCH(QPoint, placed);
    QFETCH(bool, clear);
    const QSize bank(546, 578);
    const QPoint place = placeClearOf(QRect(saved, bank), sampler, screen);
    QCOMPARE(place, placed);
    // Expected to overlap only in the row where the bank fits on no side.
    QCOMPARE(!QRect(place, bank).intersects(sampler), clear);
    // Moved, it lies whole on the sampler's screen.
    if (place != saved && !screen.isEmpty())
        QVERIFY(screen.contains(QRect(place, bank)));
}

void TestPimselLogic::helpFileTopics()
{
    // Mixes both kinds of line ending on purpose. A topic starts only at == followed by a number,
    // so the line with x belongs to the first topic, and text before the first topic is dropped.
    const QString text = "preamble ignored\r\n== 1 First\r\nline one\r\n\r\nline two\r\n"
                         "== x not a topic line\r\n== 2 The colour bank\nbank text\n";
    const QList<HelpTopic> topics = parseHelpFile(text);
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[0].context, 1);
    QCOMPARE(topics[0].title, "First");
    // Blank lines inside a topic survive, while carriage returns and the final line break do not.
    QCOMPARE(topics[0].text, "line one\n\nline two\n== x not a topic line");
    QCOMPARE(topics[1].context, 2);
    QCOMPARE(topics[1].text, "bank text");

    const QString bank = helpHtml(topics, 2);
    QVERIFY(bank.contains("bank text"));
    QVERIFY(!bank.contains("line one"));
    // Context 0 asks for all topics on one page; other numbers select a single topic.
    const QString all = helpHtml(topics, 0);
    QVERIFY(all.contains("line one") && all.contains("bank text"));
    // An unknown number gives a page that says so instead of an empty one.
    QVERIFY(helpHtml(topics, 9).contains("no topic 9"));
    // Help text is plain text, so its markup characters must be escaped or the browser would
    // swallow them as tags.
    QVERIFY(helpHtml(parseHelpFile("== 1 <b>\na < b & c"), 1).contains("a &lt; b &amp; c"));
    // Paragraph lines flow together; indented tables keep their lines.
    const QString flowed
        = helpHtml(parseHelpFile("== 1 T\none\ntwo\n\n  F1  copy\n  F2  copy\n"), 1);
    QVERIFY(flowed.contains("<p>one two</p>"));
    // The indent is kept inside the pre element, as the columns of a table line up only with their
    // spaces intact.
    QVERIFY(flowed.contains("<pre>  F1  copy\n  F2  copy</pre>"));
}

void TestPimselLogic::shippedHelpFileHasBankTopic()
{
    QFile file(QStringLiteral(PIMSEL_HELP_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<HelpTopic> topics = parseHelpFile(QString::fromUtf8(file.readAll()));
    bool bank = false;
    // One and the same topic has to carry number 2 and mention F12, the key that opens the bank;
    // the two found in separate topics would not do.
    for (const HelpTopic &topic : topics)
        bank = bank || (topic.context == 2 && topic.text.contains("F12"));
    QVERIFY(bank);
    // Where the settings live is said in the help.
    QVERIFY(helpHtml(topics, 0).contains("~/.config/pimsel/pimsel.ini"));
}

QTEST_GUILESS_MAIN(TestPimselLogic)
#include "tst_pimsel_logic.moc"
