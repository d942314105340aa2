// The main window driven as a user drives it: real swatches clicked with
// exact modifier sets, real buttons, the dialogs answered from a script.
#include "PaletteReader.h"
#include "PaletteWriter.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using kit::ColorValue;
using kit::ScriptedDialogs;
using trevane::CopyFrameEdit;

using GreyMap = QMap<int, int>; // index -> grey level expected there

namespace {

// The panels open as opposite grey ramps, entry i of panel 1 as grey(i) and entry i of panel 2 as
// grey(255 - i), so most expected colours below come from this helper.
ColorValue grey(int v)
{
    return kit::makeColor(v, v, v);
}

// A RIFF palette as the track editor writes it, entry i = (i, 2i, 255 - i).
QByteArray riffPalette()
{
    // The header is 24 bytes long. Its last two bytes, 00 01 at offsets 22 and 23, are the entry
    // count with the low byte first, so 256. The tests below overwrite single header fields by
    // offset, so this layout must not shift.
    QByteArray out = QByteArray::fromHex("524946461404000050414C20646174610804000000030001");
    // Four bytes per entry: red, green, blue and a zero. The cast to char keeps only the low eight
    // bits, so the green of entry 200 is written as 400 - 256 = 144. With the header the file
    // comes to 24 + 4 * 256 = 1048 bytes.
    for (int i = 0; i < 256; ++i)
        out.append(char(i)).append(char(2 * i)).append(char(255 - i)).append('\0');
    return out;
}

// The colour expected after riffPalette() has been loaded. Masking with 255 repeats the wrap that
// the byte cast causes there; the two formulas must change together.
ColorValue riffColor(int i)
{
    return kit::makeColor(i, (2 * i) & 255, 255 - i);
}

} // namespace

// Qt Test runs the private slots as tests, in the order they are declared, and a slot whose name
// ends in _data supplies the rows for the slot it is named after. init() and cleanup() run around
// each row, not once per slot, so a row can rely on the opening colours, marks and box texts and
// cannot inherit changes another row made to the window.
class TestTrevaneWindow : public QObject, private trevane::testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startUp();
    void layout_data();
    void layout();
    void swatchPlaces_data();
    void swatchPlaces();
    void readoutsShowWhole();
    void hoverReadout_data();
    void hoverReadout();

    void plainThenShiftClick();
    void ctrlClickSetsDestinationStart();
    void copyOneColour_data();
    void copyOneColour();
    void modifierSets_data();
    void modifierSets();
    void rightClickEditsColour();
    void windowClickClearsAllMarks();
    void clickWithUnusableFrameText_data();
    void clickWithUnusableFrameText();

    void savedBytesAndLoadBack();
    void coreReadsAndWritesTheSameFiles();
    void foreignRiffRefused_data();
    void foreignRiffRefused();
    void shortFileChangesOnlyWhatItHolds();
    void headerCutShortAfterGoodLoad_data();
    void headerCutShortAfterGoodLoad();
    void unreadableOrCancelledLoad();
    void failedSaveIsReported();

    void copy_data();
    void copy();
    void copyRefused_data();
    void copyRefused();
    void focusSelectsFirstThreeCharacters();

private:
    // The modifiers default to none, so a call without them is a plain click with the given
    // button.
    void click(int panel, int index, Qt::MouseButton button,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Checks that exactly one message was shown since the script was last cleared. A failed check
    // in here returns only from this helper; the calling test is marked as failed but runs on.
    void expectOnlyMessage(const QString &title, const QString &text);
    // The copy frame's six text boxes, source row then destination row.
    QList<CopyFrameEdit *> frameBoxes() const
    {
        // The order is part of the contract: the six-string frames in copy_data() and
        // copyRefused_data() are written into the boxes by position.
        return { edit("CopyPal1"), edit("CopyPal1From"), edit("CopyPal1To"), edit("CopyPal2"),
            edit("CopyPal2From"), edit("CopyPal2To") };
    }
};

void TestTrevaneWindow::init()
{
    // When this check fails, Qt Test skips the test body, so the tests can use the window without
    // checking it again.
    QVERIFY(openWindow());
}

void TestTrevaneWindow::cleanup()
{
    // Runs after each test or row, so a result other than 0 counts as a failure of the one that
    // has just finished.
    QCOMPARE(closeWindow(), 0);
}

void TestTrevaneWindow::click(
    int panel, int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    clickSwatch(panel, index, button, modifiers);
}

void TestTrevaneWindow::expectOnlyMessage(const QString &title, const QString &text)
{
    const auto messages = dialogs_->messages();
    // The count has to be checked first: on a mismatch QCOMPARE returns, which keeps messages[0]
    // from being read out of an empty list.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, title);
    QCOMPARE(messages[0].text, text);
}

void TestTrevaneWindow::startUp()
{
    QCOMPARE(w->windowTitle(), QStringLiteral("Trevane"));
    // An icon whose resource is missing is not null, but it has no pixmap.
    QVERIFY(!w->windowIcon().pixmap(16).isNull());
    // The controls that start disabled. Passing the name to QVERIFY2 makes a failure say which
    // control broke the rule, which the bare condition inside a loop would not.
    for (const char *name : { "DrawPic1", "GetPal1", "DrawPic2", "GetPal2", "Picture1", "Picture2",
             "Zoom1In", "Zoom1Out", "Zoom2In", "Zoom2Out", "SavePic1", "SavePic2" })
        QVERIFY2(!control<QWidget>(QLatin1String(name))->isEnabled(), name);
    for (const char *name : { "LoadPic1", "LoadPic2", "LoadPal1", "SavePal1", "LoadPal2",
             "SavePal2", "HSL", "RGB_Button", "Frame1", "CopyPal" })
        QVERIFY2(control<QWidget>(QLatin1String(name))->isEnabled(), name);
    // Panel 1 runs from black to white and panel 2 from white to black. Entry 128 of panel 2 is
    // 255 - 128 = 127, which tells a true reverse ramp from one that is off by one.
    QCOMPARE(swatchColor(1, 0), 0x000000u);
    QCOMPARE(swatchColor(1, 255), 0xFFFFFFu);
    QCOMPARE(swatchColor(2, 0), 0xFFFFFFu);
    QCOMPARE(swatchColor(2, 255), 0x000000u);
    QCOMPARE(swatchColor(2, 128), grey(127));
    QCOMPARE(swatchColor(1, 77), grey(77));
    QCOMPARE(label("DIndex1")->text(), QStringLiteral("0"));
    QCOMPARE(label("DIndex2")->text(), QStringLiteral("0"));
    QCOMPARE(label("Description1")->text(), QStringLiteral("Description"));
    QCOMPARE(label("Description2")->text(), QStringLiteral("Description"));
    QVERIFY(label("Palette1Name")->text().isEmpty());
    QVERIFY(label("Palette2Name")->text().isEmpty());
    // Gathered into one list so that a single comparison covers all six boxes: source panel 1 from
    // 0 to 255, destination panel 2 from 0 to 255. Many later expectations start from these
    // values.
    QStringList frame;
    for (const CopyFrameEdit *field : frameBoxes())
        frame << field->text();
    QCOMPARE(frame, (QStringList { "1", "0", "255", "2", "0", "255" }));
    QCOMPARE(label("Label9")->text(), QStringLiteral("Palette     Index   to  Index  "));
    for (int p = 1; p <= 2; ++p)
        for (int i = 0; i < 256; ++i)
            QVERIFY(!swatchMarked(p, i));
    QCOMPARE(swatch(1, 17)->index(), 17);
    QCOMPARE(swatch(2, 17)->accessibleName(), QStringLiteral("Palette 2 entry 17"));
}

void TestTrevaneWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels"); // left, top, width, height
    // The control's object name serves both as the row's label in the test log and as the key by
    // which layout() finds the control.
    const auto row = [](const char *name, int l, int t, int wd, int h) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(l, t, wd, h);
    };
    row("Picture1", 24, 4, 324, 244);
    row("Picture2", 448, 4, 324, 244);
    row("Label1", 352, 4, 45, 17);
    row("LoadPic1", 352, 24, 45, 17);
    row("GetPal1", 352, 44, 45, 17);
    row("DrawPic1", 352, 64, 45, 17);
    row("SavePic1", 352, 84, 45, 17);
    row("Zoom1In", 352, 104, 17, 17);
    row("Zoom1Out", 372, 104, 17, 17);
    row("Label3", 400, 4, 45, 17);
    row("LoadPic2", 400, 24, 45, 17);
    row("GetPal2", 400, 44, 45, 17);
    row("DrawPic2", 400, 64, 45, 17);
    row("SavePic2", 400, 84, 45, 17);
    row("Zoom2In", 408, 104, 17, 17);
    row("Zoom2Out", 428, 104, 17, 17);
    // Wider than the form's 353 so that every readout shows whole.
    row("Description1", 24, 252, 421, 17);
    row("DIndex1", 24, 272, 421, 17);
    // The readouts on the left end at 24 + 421 = 445, three pixels before this column starts at
    // 448. That gap is all the room left for widening them.
    row("Description2", 448, 252, 421, 17);
    row("DIndex2", 448, 272, 421, 17);
    // The panels, each from its first swatch to its last.
    row("Pal1", 24, 292, 255, 255);
    // Sixteen swatches of 15 pixels, set 16 pixels apart, span 15 * 16 + 15 = 255 pixels in both
    // directions.
    row("Pal2", 520, 292, 255, 255);
    row("Label2", 288, 304, 57, 17);
    row("LoadPal1", 296, 324, 41, 17);
    row("SavePal1", 296, 344, 41, 17);
    row("HSL", 380, 324, 37, 17);
    row("RGB_Button", 380, 344, 37, 17);
    row("Label8", 452, 304, 57, 17);
    row("LoadPal2", 460, 324, 41, 17);
    row("SavePal2", 460, 344, 41, 17);
    row("Frame1", 292, 368, 209, 201);
    row("Palette1Name", 20, 552, 257, 17);
    row("Palette2Name", 516, 552, 257, 17);
    // Inside the frame, relative to it.
    row("Label7", 64, 16, 89, 17);
    row("Label9", 8, 32, 193, 17);
    row("CopyPal1", 40, 48, 33, 19);
    row("CopyPal1From", 88, 48, 33, 19);
    row("CopyPal1To", 136, 48, 33, 19);
    row("Label10", 64, 80, 89, 17);
    row("Label11", 8, 96, 193, 17);
    row("CopyPal2", 40, 112, 33, 19);
    row("CopyPal2From", 88, 112, 33, 19);
    row("CopyPal2To", 136, 112, 33, 19);
    row("CopyPal", 80, 144, 49, 25);
}

void TestTrevaneWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    // The search goes through nested children too, so it also reaches the boxes inside Frame1.
    // geometry() is relative to the parent widget, which is why the rows for those boxes hold
    // frame coordinates.
    auto *control = w->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pixels);
}

void TestTrevaneWindow::swatchPlaces_data()
{
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("pixels"); // in the window
    // A swatch's left edge is the panel's left plus 16 * (index % 16), and its top is the panel's
    // top plus 16 * (index / 16). Entry 255 of panel 2 is in column 15 and row 15, so it sits at
    // 520 + 240 = 760 and 292 + 240 = 532.
    QTest::newRow("Pal1_0") << 1 << 0 << QRect(24, 292, 15, 15);
    QTest::newRow("Pal1_17, row 1 column 1") << 1 << 17 << QRect(40, 308, 15, 15);
    QTest::newRow("Pal1_15, end of row 0") << 1 << 15 << QRect(264, 292, 15, 15);
    QTest::newRow("Pal2_17") << 2 << 17 << QRect(536, 308, 15, 15);
    QTest::newRow("Pal2_255") << 2 << 255 << QRect(760, 532, 15, 15);
}

void TestTrevaneWindow::swatchPlaces()
{
    QFETCH(int, panel);
    QFETCH(int, index);
    QFETCH(QRect, pixels);
    const trevane::Swatch *s
        = control<trevane::Swatch>(QStringLiteral("Pal%1_%2").arg(panel).arg(index));
    QCOMPARE(s->index(), index);
    // The swatch's rectangle is in the coordinates of its panel, so its corner has to be mapped up
    // to the window before it can be compared with the row.
    QCOMPARE(QRect(grid(panel)->mapTo(w.get(), s->rect().topLeft()), s->rect().size()), pixels);
    // The way back: the panel must find the same index from a point inside the swatch, or clicks
    // would land on the wrong entry.
    QCOMPARE(grid(panel)->indexAt(s->rect().center()), index);
}

void TestTrevaneWindow::readoutsShowWhole()
{
    // Every readout of both panels, hovered and clicked, fits its label as
    // the label lays it out: a bordered label indents its text by half an x.
    const auto fits = [](const QLabel *readout) {
        // The measure uses the label's own font and contentsRect(), which leaves out the frame.
        // For example, with a frame 1 pixel wide and an x 7 pixels wide, a 421-pixel label has 419
        // - 3 = 416 pixels left for its text.
        const QFontMetrics metrics = readout->fontMetrics();
        const int indent = readout->frameWidth() > 0 ? metrics.horizontalAdvance(u'x') / 2 : 0;
        return metrics.horizontalAdvance(readout->text())
            <= readout->contentsRect().width() - indent
            && metrics.height() <= readout->contentsRect().height();
    };
    for (int p = 1; p <= 2; ++p) {
        const QLabel *hover = label(p == 1 ? "DIndex1" : "DIndex2");
        const QLabel *clicked = label(p == 1 ? "Description1" : "Description2");
        for (int i = 0; i < 256; ++i) {
            // The move has to come before the click, because the hover label is then compared with
            // the label the click fills.
            QTest::mouseMove(grid(p), swatchPoint(p, i));
            click(p, i, Qt::LeftButton);
            // Both labels keep their last text, so the index at the front is what proves that the
            // hover label has moved on to entry i and is not still showing the entry before it.
            QVERIFY2(hover->text().startsWith(QStringLiteral(" %1: ").arg(i)),
                qPrintable(hover->text()));
            QCOMPARE(clicked->text(), hover->text());
            QVERIFY2(fits(hover), qPrintable(hover->text()));
            QVERIFY2(fits(clicked), qPrintable(clicked->text()));
        }
    }
}

void TestTrevaneWindow::hoverReadout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("readout");
    // A readout is a space, the index, a colon and the text of the range the index falls in. The
    // rows sit on range borders, such as 29 against 30 and 178 against 179, where a wrong bound
    // would pick the neighbouring text.
    QTest::newRow("5, first range") << 5 << " 5: 0-29 tarmac,oil,stones,posts,22-26 loose gravel";
    QTest::newRow("29, end of first range")
        << 29 << " 29: 0-29 tarmac,oil,stones,posts,22-26 loose gravel";
    QTest::newRow("30, start of grass") << 30 << " 30: 30-44 grass";
    QTest::newRow("148, soft wall") << 148 << " 148: 148-151 * soft wall + 148=traffic sign border";
    QTest::newRow("176, range of three") << 176 << " 176: 176-178 * boat,gate sign,lite top";
    QTest::newRow("178, range of three") << 178 << " 178: 176-178 * boat,gate sign,lite top";
    QTest::newRow("179, range of five") << 179 << " 179: 179-183 booth tops,stand edges";
    QTest::newRow("192, range of 48") << 192 << " 192: 192-239 used for car colors at run time";
    QTest::newRow("239, range of 48") << 239 << " 239: 192-239 used for car colors at run time";
    QTest::newRow("255, last") << 255 << " 255: 248-255 sky background, water, cursor";
}

void TestTrevaneWindow::hoverReadout()
{
    QFETCH(int, index);
    QFETCH(QString, readout);
    QTest::mouseMove(grid(1), swatchPoint(1, index, QPoint(5, 5)));
    // QTRY_COMPARE keeps the event loop running until the text matches or its time runs out, so
    // the test does not depend on the hover being handled at once.
    QTRY_COMPARE(label("DIndex1")->text(), readout);
    // Hovering over panel 1 must leave the readout of panel 2 at its opening text.
    QCOMPARE(label("DIndex2")->text(), QStringLiteral("0"));
    QTest::mouseMove(grid(2), swatchPoint(2, index, QPoint(6, 6)));
    QTRY_COMPARE(label("DIndex2")->text(), readout);
    QCOMPARE(label("DIndex1")->text(), readout); // keeps its last text
    // Only a click fills the Description labels; after two hovers this one still has its opening
    // text.
    QCOMPARE(label("Description1")->text(), QStringLiteral("Description"));
}

void TestTrevaneWindow::plainThenShiftClick()
{
    // One mark is set by hand in each panel, to show that a plain click clears the marks of the
    // clicked panel and leaves the other panel alone.
    swatch(2, 30)->setMarked(true);
    swatch(1, 3)->setMarked(true);
    click(2, 10, Qt::LeftButton);
    QCOMPARE(edit("CopyPal1")->text(), QStringLiteral("2"));
    QCOMPARE(edit("CopyPal1From")->text(), QStringLiteral("10"));
    QCOMPARE(edit("CopyPal1To")->text(), QStringLiteral("255"));
    // The destination end is worked out from the length of the source run: the run 10 to 255 is
    // 245 steps, and with a destination start of 0 it ends at 245.
    QCOMPARE(edit("CopyPal2To")->text(), QStringLiteral("245"));
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchMarked(2, i), i == 10);
    QVERIFY(swatchMarked(1, 3)); // the other panel keeps its marks
    QCOMPARE(label("Description2")->text(),
        QStringLiteral(" 10: 0-29 tarmac,oil,stones,posts,22-26 loose gravel"));

    // A shift-click sets the end of the source run and marks everything between start and end. The
    // end may lie below the start: entries 4 to 10 are marked, and the destination end becomes 0 +
    // (10 - 4) = 6.
    click(2, 4, Qt::LeftButton, Qt::ShiftModifier);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchMarked(2, i), i >= 4 && i <= 10);
    QCOMPARE(edit("CopyPal1To")->text(), QStringLiteral("4"));
    QCOMPARE(edit("CopyPal2To")->text(), QStringLiteral("6"));
    QCOMPARE(edit("CopyPal1")->text(), QStringLiteral("2"));
    QCOMPARE(label("Description2")->text(),
        QStringLiteral(" 4: 0-29 tarmac,oil,stones,posts,22-26 loose gravel"));

    // Shift-click on the other panel marks there, whatever the source panel says.
    click(1, 12, Qt::LeftButton, Qt::ShiftModifier);
    // The source start is still 10, so entries 10 to 12 of panel 1 are marked. Entry 3 also stays
    // marked, because a shift-click adds to the marks and clears none.
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchMarked(1, i), i == 3 || (i >= 10 && i <= 12));
    QCOMPARE(edit("CopyPal1")->text(), QStringLiteral("2"));
    // The run is now 10 to 12, two steps, so the destination ends at 0 + 2.
    QCOMPARE(edit("CopyPal2To")->text(), QStringLiteral("2"));
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestTrevaneWindow::ctrlClickSetsDestinationStart()
{
    // A source run that goes downwards, 20 to 5, shows that the destination end is computed from
    // the distance of 15 and not from a signed difference.
    edit("CopyPal1From")->setText(QStringLiteral("20"));
    edit("CopyPal1To")->setText(QStringLiteral("5"));
    swatch(1, 1)->setMarked(true);
    click(1, 100, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(edit("CopyPal2")->text(), QStringLiteral("1"));
    QCOMPARE(edit("CopyPal2From")->text(), QStringLiteral("100"));
    // The new destination start plus the 15 steps of the source run: 100 + 15 = 115.
    QCOMPARE(edit("CopyPal2To")->text(), QStringLiteral("115"));
    QVERIFY(swatchMarked(1, 100));
    // Unlike a plain click, a ctrl-click keeps the marks already in the panel.
    QVERIFY(swatchMarked(1, 1));
    QCOMPARE(edit("CopyPal1From")->text(), QStringLiteral("20"));
    QCOMPARE(label("Description1")->text().left(6), QStringLiteral(" 100: "));
}

void TestTrevaneWindow::copyOneColour_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Alt-click") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::AltModifier);
    // For desktops that keep Alt with the left button for moving windows.
    QTest::newRow("middle click") << Qt::MiddleButton << Qt::KeyboardModifiers();
    QTest::newRow("middle click with Shift")
        << Qt::MiddleButton << Qt::KeyboardModifiers(Qt::ShiftModifier);
}

// Copies the single colour named by the source panel and source start boxes onto the clicked
// swatch. Alt with the left button and the middle button must do the same, and Shift must not
// change what the middle button does.
void TestTrevaneWindow::copyOneColour()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    edit("CopyPal1")->setText(QStringLiteral("2"));
    edit("CopyPal1From")->setText(QStringLiteral("30"));
    // Remembered before the click, because the other left clicks recompute this box and a
    // one-colour copy must not.
    const QString destEnd = edit("CopyPal2To")->text();
    click(1, 7, button, modifiers);
    // Entry 30 of the reverse ramp is 255 - 30 = 225, a value that entry 7 of panel 1 could not
    // have had before.
    QCOMPARE(swatchColor(1, 7), grey(225)); // swatch 30 of panel 2
    QVERIFY(swatchMarked(1, 7));
    QCOMPARE(edit("CopyPal2To")->text(), destEnd); // not recomputed
    QCOMPARE(label("Description1")->text().left(4), QStringLiteral(" 7: "));

    // There is no panel 3 to copy from. The click then leaves the colour alone and shows no
    // message, yet still marks the swatch; the CopyPal button, by contrast, answers a panel of 3
    // with an error.
    edit("CopyPal1")->setText(QStringLiteral("3"));
    edit("CopyPal1From")->setText(QStringLiteral("40"));
    click(1, 8, button, modifiers);
    QCOMPARE(swatchColor(1, 8), grey(8));
    QVERIFY(swatchMarked(1, 8));
    QVERIFY(swatchMarked(1, 7));
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestTrevaneWindow::modifierSets_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("none") << Qt::KeyboardModifiers();
    QTest::newRow("Shift+Ctrl") << (Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("Shift+Alt") << (Qt::ShiftModifier | Qt::AltModifier);
    QTest::newRow("Ctrl+Alt") << (Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("Shift+Ctrl+Alt") << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

void TestTrevaneWindow::modifierSets()
{
    // Two or more keys: a plain click, starting a selection.
    QFETCH(Qt::KeyboardModifiers, modifiers);
    // This mark has to be gone after the click, which separates a plain click from the Shift, Ctrl
    // and Alt clicks, since those keep older marks.
    swatch(1, 50)->setMarked(true);
    click(1, 60, Qt::LeftButton, modifiers);
    QCOMPARE(edit("CopyPal1")->text(), QStringLiteral("1"));
    QCOMPARE(edit("CopyPal1From")->text(), QStringLiteral("60"));
    QCOMPARE(edit("CopyPal2")->text(), QStringLiteral("2"));
    // The run 60 to 255 is 195 steps, counted from a destination start of 0.
    QCOMPARE(edit("CopyPal2To")->text(), QStringLiteral("195"));
    QVERIFY(!swatchMarked(1, 50));
    QVERIFY(swatchMarked(1, 60));
    // With the opening frame, an Alt copy would have put entry 0 of panel 1 here and turned the
    // swatch black.
    QCOMPARE(swatchColor(1, 60), grey(60));
}

void TestTrevaneWindow::rightClickEditsColour()
{
    swatch(1, 2)->setMarked(true);
    // The answer has to be queued before the click, because the click itself opens the dialog and
    // takes the answer from the script.
    dialogs_->answerColor(kit::makeColor(10, 20, 30));
    click(1, 40, Qt::RightButton);
    QCOMPARE(dialogs_->shown.size(), 1);
    QCOMPARE(dialogs_->shown[0].kind, ScriptedDialogs::Kind::Color);
    // The dialog must open on the colour the swatch has now, so that the user starts editing from
    // there.
    QCOMPARE(dialogs_->shown[0].initialColor, grey(40));
    QVERIFY(dialogs_->shown[0].customPartOpen);
    QCOMPARE(swatchColor(1, 40), kit::makeColor(10, 20, 30));
    QVERIFY(swatchMarked(1, 40));
    QVERIFY(swatchMarked(1, 2)); // panel 1 keeps its marks
    QCOMPARE(label("Description1")->text(), QStringLiteral(" 40: 30-44 grass"));

    // Panel 2 clears its marks first; a cancel keeps the colour and the
    // readout, but the mark stays.
    swatch(2, 9)->setMarked(true);
    // An empty optional stands for a dialog the user cancelled.
    dialogs_->answerColor(std::nullopt);
    click(2, 41, Qt::RightButton, Qt::ControlModifier);
    // Entry 41 of the reverse ramp: 255 - 41 = 214.
    QCOMPARE(dialogs_->shown.last().initialColor, grey(214));
    QCOMPARE(swatchColor(2, 41), grey(214));
    QVERIFY(!swatchMarked(2, 9));
    QVERIFY(swatchMarked(2, 41));
    QCOMPARE(label("Description2")->text(), QStringLiteral("Description"));
    // A right click is no selection: the source start keeps its opening 0 and does not become 40
    // or 41.
    QCOMPARE(edit("CopyPal1From")->text(), QStringLiteral("0"));
}

void TestTrevaneWindow::windowClickClearsAllMarks()
{
    click(1, 5, Qt::LeftButton);
    click(2, 6, Qt::LeftButton, Qt::ControlModifier);
    // The boxes hold 2 clicks' worth of changes by now: source panel 1, source start 5 and
    // destination start 6. Clearing the marks must not reset them.
    const QStringList before { edit("CopyPal1")->text(), edit("CopyPal1From")->text(),
        edit("CopyPal2From")->text() };
    // A click on a label is no click on the window.
    QTest::mouseClick(label("Label2"), Qt::LeftButton);
    QVERIFY(swatchMarked(1, 5));
    // The point (5, 5) is left of Picture1, which starts at x = 24, so no control takes the click.
    QTest::mouseClick(w.get(), Qt::LeftButton, {}, QPoint(5, 5));
    for (int p = 1; p <= 2; ++p)
        for (int i = 0; i < 256; ++i)
            QVERIFY(!swatchMarked(p, i));
    QCOMPARE((QStringList { edit("CopyPal1")->text(), edit("CopyPal1From")->text(),
                 edit("CopyPal2From")->text() }),
        before);

    // The line between two swatches of a panel is the window's too.
    click(2, 6, Qt::LeftButton);
    QVERIFY(swatchMarked(2, 6));
    // Within the panel, swatch 6 covers x 96 to 110 and swatch 7 starts at 112. One pixel left of
    // swatch 7 is therefore x = 111, the line between them.
    const QPoint between = swatch(2, 7)->rect().topLeft() - QPoint(1, 0);
    // Makes sure the point really misses the swatches; otherwise the next click would be a plain
    // swatch click, which clears marks as well.
    QCOMPARE(grid(2)->indexAt(between), -1);
    QTest::mouseClick(grid(2), Qt::LeftButton, {}, between);
    QVERIFY(!swatchMarked(2, 6));
    QCOMPARE(edit("CopyPal1From")->text(), QStringLiteral("6"));
}

void TestTrevaneWindow::clickWithUnusableFrameText_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("message");
    // The rows pair a box with a kind of click that reads it. The message for unreadable text
    // names the box's role and quotes the text, so both have to match word for word.
    QTest::newRow("shift-click, first index no number")
        << "CopyPal1From"
        << "abc" << Qt::KeyboardModifiers(Qt::ShiftModifier)
        << "The Copy From first index \"abc\" is not a number.";
    // Readable as a number but one past the last entry, so the range message appears instead of
    // the one about numbers.
    QTest::newRow("shift-click, first index 256")
        << "CopyPal1From"
        << "256" << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Index must be between 0 and 255";
    QTest::newRow("alt-click, first index -1")
        << "CopyPal1From"
        << "-1" << Qt::KeyboardModifiers(Qt::AltModifier) << "Index must be between 0 and 255";
    QTest::newRow("alt-click, panel empty") << "CopyPal1"
                                            << "" << Qt::KeyboardModifiers(Qt::AltModifier)
                                            << "The Copy From palette \"\" is not a number.";
    // A plain click needs the destination start as well, because it adds the length of the run to
    // it to get the destination end.
    QTest::newRow("plain click, destination start no number")
        << "CopyPal2From"
        << "x1" << Qt::KeyboardModifiers() << "The Copy To first index \"x1\" is not a number.";
    // A comma does not make a decimal number here. The ctrl-click reads this box to find the
    // length of the source run.
    QTest::newRow("ctrl-click, last index no number")
        << "CopyPal1To"
        << "1,5" << Qt::KeyboardModifiers(Qt::ControlModifier)
        << "The Copy From last index \"1,5\" is not a number.";
}

void TestTrevaneWindow::clickWithUnusableFrameText()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, message);
    // This has to come before the row's own text is set, because one row puts an empty text into
    // this same box. Panel 2 as source also means that an Alt copy that slipped through would show
    // as a changed colour.
    edit("CopyPal1")->setText(QStringLiteral("2"));
    control<CopyFrameEdit>(box)->setText(text);
    QStringList before;
    for (const CopyFrameEdit *field : frameBoxes())
        before << field->text();
    click(1, 9, Qt::LeftButton, modifiers);
    expectOnlyMessage(QStringLiteral("Error"), message);
    QStringList after;
    for (const CopyFrameEdit *field : frameBoxes())
        after << field->text();
    // A refused click must change nothing at all. A plain click that wrote the source panel and
    // start first and only then met the bad destination text would leave the frame half updated,
    // and this comparison would catch it.
    QCOMPARE(after, before);
    QVERIFY(!swatchMarked(1, 9));
    QCOMPARE(swatchColor(1, 9), grey(9));
    QCOMPARE(label("Description1")->text(), QStringLiteral("Description"));
}

void TestTrevaneWindow::savedBytesAndLoadBack()
{
    // Saving and loading both ask for a path, so the answer is queued before the button is
    // clicked.
    dialogs_->answerFile(path("one.pal"));
    QTest::mouseClick(button("SavePal1"), Qt::LeftButton);
    QCOMPARE(dialogs_->shown[0].kind, ScriptedDialogs::Kind::SaveFile);
    QCOMPARE(dialogs_->shown[0].request.defaultSuffix, QStringLiteral("pal"));
    QVERIFY(dialogs_->shown[0].request.confirmOverwrite);
    QCOMPARE(dialogs_->shown[0].request.filters[0].patterns, QStringList { "*.pal" });
    // Spelled out in full here instead of being built by the window or the library, so that the
    // saved file is checked against fixed bytes.
    QByteArray expected = QByteArray::fromHex("524946461404000050414C20646174610804000000030001");
    for (int i = 0; i < 256; ++i)
        expected.append(char(i)).append(char(i)).append(char(i)).append('\0');
    QCOMPARE(kit::readTestFile(path("one.pal")), expected);
    QCOMPARE(label("Palette1Name")->text(), QStringLiteral("one.pal"));

    dialogs_->answerFile(path("two.pal"));
    QTest::mouseClick(button("SavePal2"), Qt::LeftButton);
    const QByteArray two = kit::readTestFile(path("two.pal"));
    // A 24-byte header and 256 entries of four bytes: 24 + 1024.
    QCOMPARE(two.size(), 1048);
    QCOMPARE(two.left(24), expected.left(24));
    // Panel 2 starts at white and goes down, so its first two entries are ff and fe in all three
    // channels, each followed by the zero byte.
    QCOMPARE(two.mid(24, 8).toHex(' '), QByteArray("ff ff ff 00 fe fe fe 00"));
    // Entry 255 of panel 2 is black, so its three colour bytes and the fourth byte are all zero.
    QCOMPARE(two.right(4), QByteArray(4, '\0'));

    // A longer file at the path is replaced whole.
    QVERIFY(kit::writeTestFile(path("long.pal"), QByteArray(5000, 'x')));
    dialogs_->answerFile(path("long.pal"));
    QTest::mouseClick(button("SavePal1"), Qt::LeftButton);
    // The old file had 5000 bytes and the palette takes 1048, so any tail left from the old file
    // would break this comparison.
    QCOMPARE(kit::readTestFile(path("long.pal")), expected);

    // The ramp of panel 1 goes into panel 2, which held the reverse ramp. Nearly every entry would
    // therefore differ if the load had done nothing.
    dialogs_->answerFile(path("one.pal"));
    QTest::mouseClick(button("LoadPal2"), Qt::LeftButton);
    QCOMPARE(dialogs_->shown.last().kind, ScriptedDialogs::Kind::OpenFile);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchColor(2, i), grey(i));
    QCOMPARE(label("Palette2Name")->text(), QStringLiteral("one.pal"));
    QVERIFY(dialogs_->messages().isEmpty());
}

void TestTrevaneWindow::coreReadsAndWritesTheSameFiles()
{
    // Grey entries would hide swapped channels, so panel 1 gets colours whose red, green and blue
    // mostly differ before it is saved.
    for (int i = 0; i < 256; ++i)
        setSwatchColor(1, i, riffColor(i));
    dialogs_->answerFile(path("ours.pal"));
    QTest::mouseClick(button("SavePal1"), Qt::LeftButton);
    const auto loaded = palfmt::loadPaletteFile(path("ours.pal"));
    // The result has to be checked before it is dereferenced below.
    QVERIFY(loaded.ok());
    QCOMPARE(loaded->kind, palfmt::SourceKind::Riff);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(palfmt::colorOf(loaded->palette[size_t(i)]), riffColor(i));

    palfmt::Palette palette;
    // The other direction: the library writes and the window reads. Red falls, green rises and
    // blue stays at 9, so a mixed-up channel order shows.
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = palfmt::Rgb { std::uint8_t(255 - i), std::uint8_t(i), 9 };
    QVERIFY(palfmt::writePaletteFile(path("core.pal"), palette, palfmt::SaveFormat::Riff));
    dialogs_->answerFile(path("core.pal"));
    QTest::mouseClick(button("LoadPal2"), Qt::LeftButton);
    QVERIFY(dialogs_->messages().isEmpty());
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchColor(2, i), kit::makeColor(255 - i, i, 9));
}

void TestTrevaneWindow::foreignRiffRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("refused");
    // The refused rows start from a good file and spoil one thing, so a refusal can be traced to
    // that field alone.
    QByteArray lower = riffPalette();
    lower.replace(0, 4, "riff");
    QByteArray wave = riffPalette();
    wave.replace(8, 8, "WAVEfmt ");
    QByteArray count16 = riffPalette();
    // The count is stored with its low byte first: 16 is the bytes 10 00, where the good file has
    // 00 01 for 256.
    count16[22] = 16;
    count16[23] = 0;
    QByteArray count255 = riffPalette();
    count255[22] = char(255);
    count255[23] = 0;
    QByteArray palLower = riffPalette();
    palLower.replace(8, 8, "PAL Data");
    QByteArray sizes = riffPalette();
    // This row changes the four size bytes at offset 4, and below it the size at 16 and the two
    // bytes at 20. The count at 22 stays 256, and the file must still load, which shows that the
    // load does not depend on those fields.
    sizes.replace(4, 4, QByteArray::fromHex("04040000"));
    sizes.replace(16, 6, QByteArray::fromHex("040400000001"));
    QTest::newRow("lower-case riff") << lower << true;
    QTest::newRow("RIFF WAVE") << wave << true;
    QTest::newRow("count 16") << count16 << true;
    QTest::newRow("count 255") << count255 << true;
    QTest::newRow("PAL Data, case differs") << palLower << true;
    // The file ends right after "PAL ", before the "data" tag and the count.
    QTest::newRow("12-byte file") << riffPalette().left(12) << true;
    QTest::newRow("other sizes and version load") << sizes << false;
}

void TestTrevaneWindow::foreignRiffRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, refused);
    QVERIFY(kit::writeTestFile(path("foreign.pal"), file));
    dialogs_->answerFile(path("foreign.pal"));
    QTest::mouseClick(button("LoadPal1"), Qt::LeftButton);
    // The name label takes the chosen file's name even when the file is then refused.
    QCOMPARE(label("Palette1Name")->text(), QStringLiteral("foreign.pal"));
    if (refused) {
        // File problems are reported under the title "Trevane", while bad text in the copy frame
        // is reported under "Error".
        expectOnlyMessage(QStringLiteral("Trevane"), QStringLiteral("Not a compatible palette."));
        for (int i = 0; i < 256; ++i)
            QCOMPARE(swatchColor(1, i), grey(i));
    } else {
        QVERIFY(dialogs_->messages().isEmpty());
        for (int i = 0; i < 256; ++i)
            QCOMPARE(swatchColor(1, i), riffColor(i));
    }
}

void TestTrevaneWindow::shortFileChangesOnlyWhatItHolds()
{
    // Ten whole entries and the red and green of an eleventh.
    QVERIFY(kit::writeTestFile(path("short.pal"), riffPalette().left(24 + 4 * 10 + 2)));
    dialogs_->answerFile(path("short.pal"));
    QTest::mouseClick(button("LoadPal2"), Qt::LeftButton);
    QVERIFY(dialogs_->messages().isEmpty());
    // The file is 24 + 40 + 2 = 66 bytes long. Entries 0 to 9 are replaced; entry 10, of which
    // only red and green are there, keeps its old grey of 245 as a whole. No message is shown for
    // the missing rest.
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchColor(2, i), i < 10 ? riffColor(i) : grey(255 - i));
}

void TestTrevaneWindow::headerCutShortAfterGoodLoad_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("12 bytes: RIFF, size, PAL") << riffPalette().left(12);
    // The cut leaves the count's low byte, 00, and drops its high byte, 01. A high byte left over
    // from the earlier good file would complete it to 256 and let this file pass.
    QTest::newRow("23 bytes, count cut in half") << riffPalette().left(23);
}

void TestTrevaneWindow::headerCutShortAfterGoodLoad()
{
    // The header record lasts between loads; a file that ends inside the
    // header must not pass on what an earlier file left in it.
    QFETCH(QByteArray, file);
    // The good file goes first, so that a complete and valid header has been read before the cut
    // one arrives.
    QVERIFY(kit::writeTestFile(path("good.pal"), riffPalette()));
    dialogs_->answerFile(path("good.pal"));
    QTest::mouseClick(button("LoadPal1"), Qt::LeftButton);
    // Besides proving the load, this makes sure that the single message expected later comes from
    // the cut file.
    QVERIFY(dialogs_->messages().isEmpty());
    // Puts panel 1 back to the grey ramp, so that the last loop can tell whether the cut file, or
    // colours left from the good one, reached the panel.
    for (int i = 0; i < 256; ++i)
        setSwatchColor(1, i, grey(i));

    QVERIFY(kit::writeTestFile(path("cut.pal"), file));
    dialogs_->answerFile(path("cut.pal"));
    QTest::mouseClick(button("LoadPal1"), Qt::LeftButton);
    expectOnlyMessage(QStringLiteral("Trevane"), QStringLiteral("Not a compatible palette."));
    QCOMPARE(label("Palette1Name")->text(), QStringLiteral("cut.pal"));
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchColor(1, i), grey(i));
}

void TestTrevaneWindow::unreadableOrCancelledLoad()
{
    // Set by hand so that there is a name to lose: a cancelled dialog must leave the label as it
    // was.
    label("Palette1Name")->setText(QStringLiteral("before.pal"));
    dialogs_->answerFile(std::nullopt);
    QTest::mouseClick(button("LoadPal1"), Qt::LeftButton);
    QCOMPARE(label("Palette1Name")->text(), QStringLiteral("before.pal"));
    QVERIFY(dialogs_->messages().isEmpty());

    dialogs_->answerFile(path("missing.pal"));
    QTest::mouseClick(button("LoadPal1"), Qt::LeftButton);
    const auto messages = dialogs_->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Trevane"));
    // Only the file name is looked for, so the test does not depend on the wording of the rest of
    // the message.
    QVERIFY(messages[0].text.contains(QStringLiteral("missing.pal")));
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchColor(1, i), grey(i));
}

void TestTrevaneWindow::failedSaveIsReported()
{
    // A folder that does not exist, and a folder standing where the file would.
    const QString nowhere = path("no/such/folder/x.pal");
    // Creates a folder named taken.pal with another folder inside it, so that a save to that path
    // meets a folder that is not empty.
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("taken.pal/inside")));
    for (const QString &target : { nowhere, path("taken.pal") }) {
        // Drops the messages of the previous round; without this the second round would count two.
        dialogs_->clear();
        dialogs_->answerFile(target);
        QTest::mouseClick(button("SavePal1"), Qt::LeftButton);
        const auto messages = dialogs_->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Trevane"));
        // The message shows the path with the platform's own separators, so the expected path is
        // converted in the same way.
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(target)),
            qPrintable(messages[0].text));
        QVERIFY(messages[0].text.contains(QStringLiteral("cannot be written: ")));
        // The name label changes only after a successful save, so it is still empty here.
        QVERIFY(label("Palette1Name")->text().isEmpty());
    }
    // The failed save must not have removed the folder or what was in it.
    QVERIFY(QFileInfo(path("taken.pal/inside")).isDir());
}

void TestTrevaneWindow::copy_data()
{
    QTest::addColumn<QStringList>("frame"); // the six boxes
    QTest::addColumn<int>("destPanel");
    QTest::addColumn<GreyMap>("changed"); // entries of the destination that change
    GreyMap all;
    for (int i = 0; i < 256; ++i)
        all[i] = i;
    QTest::newRow("defaults: panel 2 becomes panel 1")
        << QStringList { "1", "0", "255", "2", "0", "255" } << 2 << all;
    GreyMap reversed;
    // Source entry 10 + k goes to 30 - k: entry 30 gets 10, entry 29 gets 11, and so on down to
    // entry 20, which gets its own value of 20.
    for (int k = 0; k <= 10; ++k)
        reversed[30 - k] = 10 + k;
    QTest::newRow("reversed: 10..20 onto 30 down to 20")
        << QStringList { "1", "10", "20", "1", "30", "20" } << 1 << reversed;
    // Entry 5 of panel 2 holds 255 - 5 = 250.
    QTest::newRow("single entry, panel 2 to panel 1")
        << QStringList { "2", "5", "5", "1", "200", "200" } << 1 << GreyMap { { 200, 250 } };
    GreyMap overlap;
    // The copy runs in place from the first entry on, so it reads entries it has already
    // overwritten. Entries 5 to 9 get 0 to 4, then entry 10 takes the new value of entry 5, which
    // is 0, and the pattern repeats. A copy through a buffer would give i - 5 instead.
    for (int i = 5; i <= 15; ++i)
        overlap[i] = (i - 5) % 5;
    QTest::newRow("overlap 0..10 onto 5..15 repeats 0..4")
        << QStringList { "1", "0", "10", "1", "5", "15" } << 1 << overlap;
    // The length comes from the source alone, here 0 to 3. The destination end gives only the
    // direction, and an end equal to the start counts as upwards.
    QTest::newRow("short destination still takes four") << QStringList { "1", "0", "3", "2", "100",
        "100" } << 2 << GreyMap { { 100, 0 }, { 101, 1 }, { 102, 2 }, { 103, 3 } };
    // The two directions are independent: 3, 2, 1 are read downwards and written to 0, 1, 2. The
    // destination end of 9 does not stretch the run.
    QTest::newRow("source downwards, destination upwards") << QStringList { "1", "3", "1", "2", "0",
        "9" } << 2 << GreyMap { { 0, 3 }, { 1, 2 }, { 2, 1 } };
    // 2.4 becomes 2, 3.6 becomes 4 and 9.5 becomes 10, so entries 2 to 4 go to 10 to 12. The
    // blanks around the panel number are ignored.
    QTest::newRow("fractions and blanks round to the nearest index") << QStringList { " 1 ", "2.4",
        "3.6", "2", "9.5", "12" } << 2 << GreyMap { { 10, 2 }, { 11, 3 }, { 12, 4 } };
    // The highest run that still fits: six entries from 250 end at 250 + 5 = 255.
    QTest::newRow("run ending exactly at 255")
        << QStringList { "1", "0", "5", "2", "250", "255" } << 2
        << GreyMap { { 250, 0 }, { 251, 1 }, { 252, 2 }, { 253, 3 }, { 254, 4 }, { 255, 5 } };
}

void TestTrevaneWindow::copy()
{
    QFETCH(QStringList, frame);
    QFETCH(int, destPanel);
    QFETCH(GreyMap, changed);
    // Panel 2 starts as the reverse ramp; panel 1 as the ramp.
    const QList<CopyFrameEdit *> boxes = frameBoxes();
    for (int i = 0; i < 6; ++i)
        boxes[i]->setText(frame[i]);
    // A mark set beforehand shows that copying leaves the marks alone.
    swatch(1, 0)->setMarked(true);
    QTest::mouseClick(button("CopyPal"), Qt::LeftButton);
    QVERIFY(dialogs_->messages().isEmpty());
    for (int i = 0; i < 256; ++i) {
        const ColorValue before = destPanel == 1 ? grey(i) : grey(255 - i);
        // Entries missing from the map must keep their opening colour, so a run that is one entry
        // too long fails as well.
        QCOMPARE(swatchColor(destPanel, i), changed.contains(i) ? grey(changed[i]) : before);
        // 3 minus the panel number gives the other panel, 2 for 1 and 1 for 2. It must not change,
        // whether or not it was the source.
        const int other = 3 - destPanel;
        QCOMPARE(swatchColor(other, i), other == 1 ? grey(i) : grey(255 - i));
    }
    QVERIFY(swatchMarked(1, 0));
    // The boxes keep the text as typed; " 1 " and "2.4" are not replaced by the rounded numbers
    // that were used.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(boxes[i]->text(), frame[i]);
}

void TestTrevaneWindow::copyRefused_data()
{
    QTest::addColumn<QStringList>("frame");
    QTest::addColumn<QString>("message"); // empty: silently nothing
    QTest::newRow("source panel 0")
        << QStringList { "0", "0", "255", "2", "0", "255" } << "Palette must be 1 or 2";
    QTest::newRow("destination panel 3")
        << QStringList { "1", "0", "255", "3", "0", "255" } << "Palette must be 1 or 2";
    QTest::newRow("CopyPal2To 256")
        << QStringList { "1", "0", "255", "2", "0", "256" } << "Index must be between 0 and 255";
    // Rounding would turn -0.4 into 0, a valid index, so this refusal shows that the range is
    // checked before the rounding.
    QTest::newRow("CopyPal1From -0.4")
        << QStringList { "1", "-0.4", "5", "2", "0", "5" } << "Index must be between 0 and 255";
    // 1.5 lies between 1 and 2 and so passes the range check, but it is neither panel. Unlike an
    // index it is not rounded, and nothing happens.
    QTest::newRow("source panel 1.5, silently")
        << QStringList { "1.5", "0", "255", "2", "0", "255" } << QString();
    QTest::newRow("no number") << QStringList { "1", "0", "ten", "2", "0", "255" }
                               << "The Copy From last index \"ten\" is not a number.";
    // The typed end of 265 is refused by the box check itself, before the length of the run
    // matters.
    QTest::newRow("destination run past 255")
        << QStringList { "1", "0", "255", "2", "10", "265" } << "Index must be between 0 and 255";
    // All six boxes are in range here, but 256 entries from index 10 would end at 10 + 255 = 265.
    // The end is worked out from the source length, not from the 20 in the box.
    QTest::newRow("destination start 10 for 256 entries")
        << QStringList { "1", "0", "255", "2", "10", "20" }
        << "The copy of 256 entries from index 10 would end at index 265, outside 0 to 255. "
           "Nothing was copied.";
    // One entry past either end of the panel: a run ending at 256 or -1.
    QTest::newRow("destination run ending at 256")
        << QStringList { "1", "0", "5", "2", "251", "255" }
        << "The copy of 6 entries from index 251 would end at index 256, outside 0 to 255. "
           "Nothing was copied.";
    QTest::newRow("destination run ending at -1")
        << QStringList { "1", "10", "15", "1", "4", "0" }
        << "The copy of 6 entries from index 4 would end at index -1, outside 0 to 255. "
           "Nothing was copied.";
    // The destination end of 0 lies below the start of 3, so the run goes down: six entries end at
    // 3 - 5 = -2.
    QTest::newRow("destination run below 0")
        << QStringList { "1", "0", "5", "2", "3", "0" }
        << "The copy of 6 entries from index 3 would end at index -2, outside 0 to 255. "
           "Nothing was copied.";
}

void TestTrevaneWindow::copyRefused()
{
    QFETCH(QStringList, frame);
    QFETCH(QString, message);
    const QList<CopyFrameEdit *> boxes = frameBoxes();
    for (int i = 0; i < 6; ++i)
        boxes[i]->setText(frame[i]);
    QTest::mouseClick(button("CopyPal"), Qt::LeftButton);
    // An empty message column means that the copy must do nothing without telling the user.
    if (message.isEmpty())
        QVERIFY(dialogs_->messages().isEmpty());
    else
        expectOnlyMessage(QStringLiteral("Error"), message);
    // Both panels are checked in full, because a copy that wrote the entries that fit before
    // stopping at the border would also show the right message.
    for (int i = 0; i < 256; ++i) {
        QCOMPARE(swatchColor(1, i), grey(i));
        QCOMPARE(swatchColor(2, i), grey(255 - i));
    }
}

void TestTrevaneWindow::focusSelectsFirstThreeCharacters()
{
    // A widget gets keyboard focus only in an active window, and activation is not immediate, so
    // the test has to wait for it before clicking into a box.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::mouseClick(edit("CopyPal1To"), Qt::LeftButton, {}, QPoint(3, 5));
    QVERIFY(edit("CopyPal1To")->hasFocus());
    // The click would normally just place the cursor; here gaining focus selects the text, and the
    // selection must survive the mouse press and release.
    QCOMPARE(edit("CopyPal1To")->selectedText(), QStringLiteral("255"));
    // Typing replaces the selected 255, so only 17 is left.
    QTest::keyClicks(edit("CopyPal1To"), QStringLiteral("17"));
    QCOMPARE(edit("CopyPal1To")->text(), QStringLiteral("17"));

    // With five characters in the box, selecting the first three can be told apart from selecting
    // everything.
    edit("CopyPal2From")->setText(QStringLiteral("12345"));
    edit("CopyPal2From")->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit("CopyPal2From")->selectedText(), QStringLiteral("123"));
    QTest::keyClicks(edit("CopyPal2From"), QStringLiteral("9"));
    // The 9 replaces the selected 123 and the 45 stays behind it.
    QCOMPARE(edit("CopyPal2From")->text(), QStringLiteral("945"));
}

QTEST_MAIN(TestTrevaneWindow)
#include "tst_trevane_window.moc"
