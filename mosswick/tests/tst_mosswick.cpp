// Widget tests of the converter window, driven with QTest pointer and key
// events on the offscreen platform; dialogs are answered by ScriptedDialogs.
#include "FileSizeLimit.h"
#include "ScriptedDialogs.h"
#include "Swatch.h"
#include "SwatchGrid.h"
#include "SystemReasons.h"
#include "TestFiles.h"
#include "Twips.h"
#include "frmAbout.h"
#include "frmMosswick.h"

#include "PaletteTypes.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using kit::ColorValue;
using kit::ScriptedDialogs;
using mosswick::frmMosswick;
using mosswick::Swatch;
using mosswick::SwatchGrid;
using palfmt::Palette;

Q_DECLARE_METATYPE(Palette)

namespace {

// A palette in which neighbouring entries and the three components differ.
Palette testPalette()
{
    Palette p;
    // The mask wraps the blue component: entry 36 gives 255, entry 37 gives 262 and so 6.
    // loadFailures_data searches the JASC text for two of these entries, 0 as (0, 255, 3) and 3 as
    // (3, 252, 24), so a change of the formula must be carried over there.
    for (int i = 0; i < 256; ++i)
        p[i] = { std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t((i * 7 + 3) & 255) };
    return p;
}

// The colours of a new window, as startState checks. Other tests compare with this ramp to show
// that nothing was painted, or change single entries of it to get the expected result.
Palette greyRamp()
{
    Palette p;
    for (int i = 0; i < 256; ++i)
        p[i] = { std::uint8_t(i), std::uint8_t(i), std::uint8_t(i) };
    return p;
}

// The file layouts, written out here independently of the writer under test.
QByteArray rgbTriples(const Palette &p)
{
    // Three bytes an entry, red first, and no header: 768 bytes in all.
    QByteArray out;
    for (const auto &e : p)
        out.append(char(e.red)).append(char(e.green)).append(char(e.blue));
    return out;
}

// Like rgbTriples with a zero byte after each entry, which makes 1024 bytes. riffPalette uses the
// same table behind its header.
QByteArray rgbQuads(const Palette &p)
{
    QByteArray out;
    for (const auto &e : p)
        out.append(char(e.red)).append(char(e.green)).append(char(e.blue)).append('\0');
    return out;
}

QByteArray jascText(const Palette &p)
{
    // Three header lines come before the colours. loadFailures_data counts on that when it cuts
    // the text after a number of lines.
    QByteArray out("JASC-PAL\r\n0100\r\n256\r\n");
    for (const auto &e : p)
        out += QByteArray::number(e.red) + ' ' + QByteArray::number(e.green) + ' '
            + QByteArray::number(e.blue) + "\r\n";
    return out;
}

QByteArray riffPalette(const Palette &p)
{
    // fromHex skips the blanks, which only group the digits. The header is 24 bytes long, so with
    // the 1024 bytes of the table the file has 1048, well over the limit that failedSaveIsReported
    // sets.
    return QByteArray::fromHex("52494646 10040000 50414C20 64617461 04040000 0003 0001")
        + rgbQuads(p);
}

// infoHeaderSize 0: a header whose size field holds no known size, so the
// table is read at 54.
QByteArray bitmapWithTable(const Palette &p, int infoHeaderSize = 0)
{
    QByteArray out("BM");
    out.append(52, '\x01'); // header fields, not looked at
    // The size goes into byte 14 with three zero bytes after it, lowest byte first. The 54 bytes
    // so far already cover a 40-byte info header, so the filler adds the rest: for 108 it is 68
    // bytes and the table starts at 122, which is 14 + 108. A size other than 0 must therefore be
    // at least 40.
    if (infoHeaderSize > 0) {
        out.replace(14, 4, QByteArray(1, char(infoHeaderSize)) + QByteArray(3, '\0'));
        out.append(infoHeaderSize - 40, '\x01');
    }
    // Blue comes first here, the reverse of the other layouts. A loader that mixed up the order
    // would show, since red and blue differ in most entries of the test palette.
    for (const auto &e : p)
        out.append(char(e.blue)).append(char(e.green)).append(char(e.red)).append('\0');
    // With these bytes the shortest bitmap has 54 + 1024 + 16 = 1094 bytes, so its length matches
    // neither the 768 nor the 1024 bytes of the palettes without a header.
    out.append(16, '\x07'); // pixel data
    return out;
}

QByteArray gifWithTable(const Palette &p)
{
    // The signature and seven more bytes put the table at offset 13. One closing byte follows the
    // 768 bytes of colours.
    return QByteArray("GIF89a") + QByteArray(7, '\x02') + rgbTriples(p) + QByteArray(";");
}

// The save format that each option button stands for.
std::optional<palfmt::SaveFormat> formatOf(const QString &option)
{
    // Built on the first call and kept for later ones. The keys are the object names of the option
    // buttons, so the same string serves to find a button and to look up its format.
    static const QHash<QString, palfmt::SaveFormat> formats {
        { QStringLiteral("JASC"), palfmt::SaveFormat::Jasc },
        { QStringLiteral("MS"), palfmt::SaveFormat::Riff },
        { QStringLiteral("SC"), palfmt::SaveFormat::Animation },
        { QStringLiteral("SC2"), palfmt::SaveFormat::Tileset },
    };
    // An unknown name gives an empty optional, which is also what a window without a chosen format
    // returns.
    const auto found = formats.constFind(option);
    return found == formats.constEnd() ? std::nullopt : std::optional(*found);
}

} // namespace

// QTest calls init before and cleanup after every test function, and for data-driven ones around
// each row, so each case gets its own window, dialogs and temporary folder. The helpers below act
// on that window through object names; run and seen turn a script of user steps into a state that
// can be compared.
class TestMosswick : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void windowFrameAndMenu();
    void startState();
    void hoverReadout_data();
    void hoverReadout();
    void firstClickFreezesReadout();
    void backgroundClick();
    void rightPressSelectsEvenWhenMenuDismissed();
    void menuItemsActOnSelection();
    void pasteBeforeCopyPaintsBlack();
    void nothingSelectedDoesNothing();
    void shortcutsWorkWithMenuClosed();
    void editColor_data();
    void editColor();
    void copySurvivesLoad();
    void loadWhileSelected();
    void loadEachKind_data();
    void loadEachKind();
    void loadDialogRequest();
    void fileDialogsStartInTheLastFolder();
    void loadFailures_data();
    void loadFailures();
    void saveWithoutFormat();
    void saveEachFormat_data();
    void saveEachFormat();
    void saveDialogAndCancel();
    void saveReplacesLongerFile();
    void roundTrip_data();
    void roundTrip();
    void failedSaveIsReported_data();
    void failedSaveIsReported();
    void aboutBox();

    void readoutValuesStandClearOfCaptions();
    void keyStandsForMouse_data();
    void keyStandsForMouse();
    void popupAtFocusedSwatch_data();
    void popupAtFocusedSwatch();
    void tabOrder();
    void focusRing();
    void accessibleSwatches();

private:
    // What a user sees of the window: the readout, the selection and its
    // marker, the colours, the copied colour, the dialogs asked for and
    // whether the popup menu is open.
    struct Seen {
        QStringList readout;
        // Has the value of selectionLocked: -1 while a selection is locked and 0 otherwise. In the
        // next field -1 means the opposite, that no swatch is selected.
        qint16 locked = 0;
        qint16 selected = -1;
        int framed = -1; // the swatch the marker frames, -1 hidden
        Palette colours {};
        ColorValue copied = 0;
        // One text for each dialog shown, in order, put together by seen().
        QStringList dialogs;
        bool menuOpen = false;
    };
    void newWindow();
    // Carries out a script of steps separated by ';': "hover 40", "click 40",
    // "dclick 40", "right 40", "background", "press cmdCopy", "answer 0A00FF"
    // or "answer cancel" (the next colour dialog's answer), "item C" (a key
    // in the open popup menu), "focus 40" (the keyboard's way onto entry 40:
    // Tab until the grid has the focus, Home, then Down and Right), "key
    // Shift+F10" (a key to the focused control).
    void run(const QString &script);
    void pressKey(const QKeySequence &key);
    Seen seen() const;

    template <typename T> T *control(const QString &name) const
    {
        // Searches the whole tree below the window, so controls inside the frames and the About
        // box are found too. An object that has the name but is not a T counts as missing.
        T *found = window->findChild<T *>(name);
        // Ends the whole run, because the callers use the pointer without a check.
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    SwatchGrid *grid() const { return control<SwatchGrid>(QStringLiteral("Picture1")); }
    // A swatch's rect is in the coordinates of the grid. So centre() can go straight into events
    // sent to the grid, while swatchInWindow adds the grid's position: swatch 17 lies at (16, 16)
    // in the grid and, with the grid at (8, 8), at (24, 24) in the window.
    Swatch *swatch(int i) const { return control<Swatch>(QStringLiteral("Picture1_%1").arg(i)); }
    // Where swatch i lies in the window, and its centre there.
    QRect swatchInWindow(int i) const { return swatch(i)->rect().translated(grid()->pos()); }
    QPoint centre(int i) const { return swatch(i)->rect().center(); }
    QStringList readout() const;
    Palette colours() const;
    void hover(int i) const { QTest::mouseMove(grid(), centre(i)); }
    void click(int i) const { QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(i)); }
    // Through the window, so that the platform's whole sequence arrives:
    // press, release, press, double click, release.
    void doubleClick(int i) const
    {
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, swatchInWindow(i).center());
    }
    // A right press and its release, as the platform delivers them: the
    // release goes to the popup menu that the press opened.
    void rightPress(int i) const
    {
        const QPoint at = swatchInWindow(i).center();
        QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, at);
        QTest::mouseRelease(window->windowHandle(), Qt::RightButton, {}, at);
    }
    // A point of the client area that no control covers: between grid and Frame1.
    QPoint background() const { return kit::twipsRect(4000, 1500, 0, 0).topLeft(); }
    // Sent to the window and not to the grid, since it is the window's bare area that clears the
    // readout while nothing is locked.
    void moveToBackground() const { QTest::mouseMove(window.get(), background()); }
    void clickBackground() const
    {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, background());
    }
    void press(const QString &button) const
    {
        // Without a position QTest clicks the centre of the button.
        QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton);
    }
    void load(const QString &path);
    bool markerFrames(int i) const;
    bool markerHidden() const;

    // The window is built on *dialogs, so the dialogs are made before it and have to outlive it.
    // The order of the members and the resets in cleanup both keep to that.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<frmMosswick> window;
    std::unique_ptr<QTemporaryDir> dir;
};

void TestMosswick::init()
{
    // Has to come before newWindow, which passes *dialogs on to the window.
    dialogs = std::make_unique<ScriptedDialogs>();
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    newWindow();
    // The pointer starts outside the window, so that every hover is a move.
    QCursor::setPos(window->frameGeometry().topLeft() - QPoint(20, 20));
    // Delivers whatever the new pointer position has queued, so that it does not arrive in the
    // middle of the test.
    QCoreApplication::processEvents();
}

void TestMosswick::cleanup()
{
    window.reset();
    // Applies to every test, also to those that never look at the dialogs. If it fails, cleanup
    // returns here, and the next init replaces the objects that were not reset.
    QCOMPARE(dialogs->unexpected, 0);
    dialogs.reset();
    dir.reset();
}

QStringList TestMosswick::readout() const
{
    // The order is fixed: red, green, blue, index, hexadecimal code. Tests compare whole lists, or
    // take at(3) for the index.
    QStringList texts;
    for (const char *name : { "lblRed", "lblGreen", "lblBlue", "lblIndex", "lblHex" })
        texts << control<QLabel>(QLatin1String(name))->text();
    return texts;
}

Palette TestMosswick::colours() const
{
    // Read back from the swatches themselves, so the comparison covers what the window holds for
    // each entry and not a palette stored elsewhere.
    Palette p;
    for (int i = 0; i < 256; ++i)
        p[i] = palfmt::rgbOf(swatch(i)->color());
    return p;
}

void TestMosswick::load(const QString &path)
{
    // The answer has to be queued first, because the file dialog is asked for while the click is
    // being handled.
    dialogs->answerFile(path);
    press(QStringLiteral("cmdLoad"));
}

bool TestMosswick::markerFrames(int i) const
{
    // Swatch 17 covers pixels 24 to 40 in both directions. A marker of 18 by 18 pixels at (23, 23)
    // ends at 40 and passes; one of 19 would pass as well. The top left corner must match exactly,
    // so a marker cannot count as framing two swatches. The last condition works because Qt stacks
    // sibling widgets in the order of the child list, later ones in front.
    const QWidget *marker = control<QWidget>(QStringLiteral("Shape1"));
    const QRect s = swatchInWindow(i);
    const QRect m = marker->geometry();
    // One pixel beyond the swatch's top left, reaching to its bottom right edge.
    return marker->isVisible() && m.topLeft() == s.topLeft() - QPoint(1, 1)
        && m.right() >= s.right() && m.bottom() >= s.bottom() && m.right() <= s.right() + 1
        && m.bottom() <= s.bottom() + 1
        // and it stands in front of the swatches
        && window->children().indexOf(marker) > window->children().indexOf(grid());
}

bool TestMosswick::markerHidden() const
{
    // Hidden means moved outside the client area, not invisible: at the start the marker stands at
    // (392, 480), beyond the window's 380 by 392 pixels. Hence the test on geometry instead of
    // isVisible().
    const QWidget *marker = control<QWidget>(QStringLiteral("Shape1"));
    return !window->rect().intersects(marker->geometry());
}

void TestMosswick::layout_data()
{
    QTest::addColumn<QString>("name");
    // In window coordinates. Swatches start at 8 and follow at steps of 16, so swatch 255 in row
    // 15 and column 15 begins at 8 + 15 * 16 = 248. Being 17 pixels wide, neighbours share one
    // line of pixels, and the grid measures 16 * 16 + 1 = 257.
    QTest::addColumn<QRect>("pixels");
    // Compared for buttons and group boxes alone; in the other rows it stays empty and is not
    // looked at.
    QTest::addColumn<QString>("caption");
    QTest::newRow("swatch 0 top left") << "Picture1_0" << QRect(8, 8, 17, 17) << "";
    QTest::newRow("swatch 15 top right") << "Picture1_15" << QRect(248, 8, 17, 17) << "";
    QTest::newRow("swatch 17") << "Picture1_17" << QRect(24, 24, 17, 17) << "";
    QTest::newRow("swatch 255 bottom right") << "Picture1_255" << QRect(248, 248, 17, 17) << "";
    QTest::newRow("the grid, swatches 0 to 255") << "Picture1" << QRect(8, 8, 257, 257) << "";
    QTest::newRow("Frame1") << "Frame1" << QRect(272, 8, 97, 121) << " Color Info";
    QTest::newRow("cmdCopy") << "cmdCopy" << QRect(272, 136, 97, 25) << "&Copy Color";
    QTest::newRow("cmdPaste") << "cmdPaste" << QRect(272, 160, 97, 25) << "&Paste Color";
    QTest::newRow("Frame2") << "Frame2" << QRect(8, 272, 257, 89) << " Save format: ";
    QTest::newRow("cmdLoad") << "cmdLoad" << QRect(272, 280, 97, 25) << "&Load Palette";
    QTest::newRow("cmdSaveAs") << "cmdSaveAs" << QRect(272, 304, 97, 25) << "&Save Palette";
    QTest::newRow("Command1") << "Command1" << QRect(272, 336, 97, 25) << "&About";
    QTest::newRow("Shape1 out of view") << "Shape1" << QRect(392, 480, 18, 18) << "";
}

void TestMosswick::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(QString, caption);
    // Swatches are measured relative to the grid, so they take their own path with the grid's
    // position added. For the widgets further down, geometry() is relative to the parent.
    if (const auto *entry = window->findChild<Swatch *>(name)) {
        QCOMPARE(swatchInWindow(entry->index()), pixels);
        return;
    }
    const QWidget *widget = control<QWidget>(name);
    // Being a direct child of the window makes the geometry below one in window coordinates.
    QCOMPARE(widget->parentWidget(), window.get());
    QCOMPARE(widget->geometry(), pixels);
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        QCOMPARE(button->text(), caption);
    if (auto *frame = qobject_cast<const QGroupBox *>(widget))
        QCOMPARE(frame->title(), caption);
}

void TestMosswick::windowFrameAndMenu()
{
    QCOMPARE(window->windowTitle(), QStringLiteral("Mosswick"));
    // An icon whose resource is missing is not null, but it has no pixmap.
    QVERIFY(!window->windowIcon().pixmap(16).isNull());
    // Fixed: without a window manager frame the client is the whole outer size.
    QCOMPARE(window->minimumSize(), window->maximumSize());
    QCOMPARE(window->frameGeometry().size(), QSize(380, 392));
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

    // The option buttons stand one under the other in their frame.
    const QStringList options { "JASC", "MS", "SC", "SC2" };
    const QStringList captions { "JASC (Paintshop Pro)", "RIFF (Microsoft)",
        "StarCraft (Animation)", "StarCraft (Tileset) - WPE Files" };
    // Takes the bottom edge of the button before, so the check in the loop also rules out an
    // overlap. The start value -1 lets the first button begin at 0.
    int previousTop = -1;
    for (int k = 0; k < options.size(); ++k) {
        const auto *option = control<QRadioButton>(options[k]);
        QCOMPARE(option->parentWidget(), control<QWidget>(QStringLiteral("Frame2")));
        QCOMPARE(option->text(), captions[k]);
        QVERIFY(option->y() > previousTop);
        QVERIFY(option->parentWidget()->rect().contains(option->geometry()));
        previousTop = option->geometry().bottom();
    }

    const auto *hidden = control<QMenu>(QStringLiteral("mnuRightClick"));
    QCOMPARE(hidden->title(), QStringLiteral("RightClickMenu"));
    const auto *menu = control<QMenu>(QStringLiteral("mnuMenu"));
    QCOMPARE(menu->title(), QStringLiteral("Menu"));
    // mnuMenu hangs as a submenu in mnuRightClick; menuAction() is the entry that stands for it
    // there.
    QVERIFY(hidden->actions().contains(menu->menuAction()));
    const QList<QAction *> items = menu->actions();
    // A different count ends the test here, which keeps the indexing in the loop within range.
    QCOMPARE(items.size(), 3);
    const QStringList names { "mnuEdit", "mnuCopy", "mnuPaste" };
    const QStringList texts { "&Edit Color", "&Copy Color", "&Paste Color" };
    const QStringList keys { "Ctrl+E", "Ctrl+C", "Ctrl+V" };
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(items[k]->objectName(), names[k]);
        QCOMPARE(items[k]->text(), texts[k]);
        QCOMPARE(items[k]->shortcut().toString(), keys[k]);
    }
}

void TestMosswick::startState()
{
    // Five empty texts, one for each label that readout() collects.
    QCOMPARE(readout(), QStringList(5, QString()));
    QCOMPARE(colours(), greyRamp());
    QVERIFY(!window->saveFormat());
    for (const char *name : { "JASC", "MS", "SC", "SC2" })
        QVERIFY(!control<QRadioButton>(QLatin1String(name))->isChecked());
    // The idle state, which a background click restores later: lock 0, index -1 and the marker out
    // of view. The copied colour starts as 0, which is black; pasteBeforeCopyPaintsBlack builds on
    // that.
    QCOMPARE(window->selectionLocked(), qint16(0));
    QCOMPARE(window->selectedIndex(), qint16(-1));
    QCOMPARE(window->copiedColor(), ColorValue(0));
    QVERIFY(markerHidden());
}

void TestMosswick::hoverReadout_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("swatch 128") << 128 << QStringList { "128", "128", "128", "128", "808080" };
    QTest::newRow("swatch 255") << 255 << QStringList { "255", "255", "255", "255", "FFFFFF" };
    QTest::newRow("swatch 0") << 0 << QStringList { "0", "0", "0", "0", "000000" };
    // Ten is a single hexadecimal digit, so this row shows that each component is padded to two.
    QTest::newRow("swatch 10") << 10 << QStringList { "10", "10", "10", "10", "0A0A0A" };
}

void TestMosswick::hoverReadout()
{
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    // No button is pressed in this test: while nothing is locked, the pointer alone drives the
    // readout.
    hover(index);
    QCOMPARE(readout(), expected);
    // Over a frame the readout stays; over the bare background it is cleared.
    QTest::mouseMove(control<QWidget>(QStringLiteral("lblRedLabel")), QPoint(2, 2));
    QCOMPARE(readout(), expected);
    moveToBackground();
    QCOMPARE(readout(), QStringList(5, QString()));
}

void TestMosswick::firstClickFreezesReadout()
{
    hover(10);
    click(10);
    QCOMPARE(window->selectionLocked(), qint16(-1));
    QCOMPARE(window->selectedIndex(), qint16(10));
    QVERIFY(markerFrames(10));
    const QStringList frozen { "10", "10", "10", "10", "0A0A0A" };
    hover(20);
    QCOMPARE(readout(), frozen);
    moveToBackground();
    QCOMPARE(readout(), frozen);
    // With a selection locked, a click on another swatch moves the selection and the marker and
    // also rewrites the readout. The first click is different: it locks what the hover has put
    // there. 20 is 14 in hexadecimal.
    click(20);
    QCOMPARE(readout(), (QStringList { "20", "20", "20", "20", "141414" }));
    QCOMPARE(window->selectedIndex(), qint16(20));
    QVERIFY(markerFrames(20));
}

void TestMosswick::backgroundClick()
{
    // Nothing selected: nothing changes, the labels keep what they show.
    hover(7);
    clickBackground();
    QCOMPARE(window->selectionLocked(), qint16(0));
    QCOMPARE(window->selectedIndex(), qint16(-1));
    QVERIFY(markerHidden());

    hover(30);
    click(30);
    clickBackground();
    QCOMPARE(window->selectionLocked(), qint16(0));
    QCOMPARE(window->selectedIndex(), qint16(-1));
    QVERIFY(markerHidden());
    // A click over a frame is no background click.
    click(31);
    QTest::mouseClick(control<QWidget>(QStringLiteral("Frame2")), Qt::LeftButton, {}, QPoint(4, 4));
    // Swatch 31 became the selection, but by a first click and without a hover before it, so the
    // labels were not rewritten. That is why the index label below still reads 30.
    QCOMPARE(window->selectedIndex(), qint16(31));
    clickBackground();
    // The labels keep their text until the pointer moves, and a first click
    // leaves them as they are.
    QCOMPARE(readout().at(3), QStringLiteral("30"));
    click(50);
    QCOMPARE(readout().at(3), QStringLiteral("30"));
    QCOMPARE(window->selectedIndex(), qint16(50));
    clickBackground();
    // The readout follows the pointer again.
    hover(40);
    QCOMPARE(readout().at(3), QStringLiteral("40"));
}

void TestMosswick::rightPressSelectsEvenWhenMenuDismissed()
{
    hover(50);
    rightPress(50);
    auto *menu = control<QMenu>(QStringLiteral("mnuMenu"));
    // The popup may come up only once events are processed, so its state is polled and not read
    // once.
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    // The press has already locked the selection, so dismissing the menu does not take it back.
    QCOMPARE(window->selectionLocked(), qint16(-1));
    QCOMPARE(window->selectedIndex(), qint16(50));
    QVERIFY(markerFrames(50));
    QCOMPARE(colours(), greyRamp());
    // Other buttons do nothing.
    QTest::mousePress(grid(), Qt::MiddleButton, {}, centre(60));
    QTest::mouseRelease(grid(), Qt::MiddleButton, {}, centre(60));
    QCOMPARE(window->selectedIndex(), qint16(50));
    QVERIFY(!menu->isVisible());
}

void TestMosswick::menuItemsActOnSelection()
{
    auto *menu = control<QMenu>(QStringLiteral("mnuMenu"));
    rightPress(20);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_C); // the item's access key
    QTRY_VERIFY(!menu->isVisible());
    // The menu acts on the swatch that the right press has just selected, so 20 is copied without
    // a left click before it.
    QCOMPARE(window->copiedColor(), palfmt::GetColor(20, 20, 20));

    rightPress(21);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_P);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(swatch(21)->color(), palfmt::GetColor(20, 20, 20));
    // The lock was still on from swatch 20, so the press on 21 brought index 21 into the readout.
    // The paste then refreshed it with the copied grey, 20 or 14 in hexadecimal.
    QCOMPARE(readout(), (QStringList { "20", "20", "20", "21", "141414" }));

    // Queued before the menu opens, since the item asks for the colour dialog at once.
    dialogs->answerColor(palfmt::GetColor(1, 2, 3));
    rightPress(22);
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_E);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(dialogs->shown.size(), 1);
    // The dialog starts from the colour of the selected swatch, 22, and not from the copied
    // colour.
    QCOMPARE(dialogs->shown[0].initialColor, palfmt::GetColor(22, 22, 22));
    QCOMPARE(swatch(22)->color(), palfmt::GetColor(1, 2, 3));
}

void TestMosswick::pasteBeforeCopyPaintsBlack()
{
    hover(200);
    click(200);
    // Nothing has been copied yet, so the copied colour is still its start value 0. The paste
    // treats that as black and not as nothing to paste.
    press(QStringLiteral("cmdPaste"));
    QCOMPARE(swatch(200)->color(), ColorValue(0));
    QCOMPARE(readout(), (QStringList { "0", "0", "0", "200", "000000" }));
    QVERIFY(markerFrames(200));
    Palette expected = greyRamp();
    // One changed entry in an otherwise untouched ramp shows that the paste reached no other
    // swatch.
    expected[200] = { 0, 0, 0 };
    QCOMPARE(colours(), expected);
}

void TestMosswick::nothingSelectedDoesNothing()
{
    press(QStringLiteral("cmdCopy"));
    press(QStringLiteral("cmdPaste"));
    // Covers the shortcuts of all three menu items. For Ctrl+E the sign of doing nothing is that
    // no colour dialog was asked for.
    for (int key : { Qt::Key_C, Qt::Key_V, Qt::Key_E })
        QTest::keyClick(window.get(), Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(window->copiedColor(), ColorValue(0));
    QCOMPARE(colours(), greyRamp());
    QVERIFY(dialogs->shown.isEmpty());
    // After a background click releases a selection, the same holds.
    click(90);
    clickBackground();
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    // A selection that had outlived the background click would show here as the grey of swatch 90.
    QCOMPARE(window->copiedColor(), ColorValue(0));
}

void TestMosswick::shortcutsWorkWithMenuClosed()
{
    click(100);
    // The shortcuts belong to the items of a popup that is closed here, so they have to work from
    // the window as a whole.
    QTest::keyClick(window.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(window->copiedColor(), palfmt::GetColor(100, 100, 100));
    click(101);
    QTest::keyClick(window.get(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(swatch(101)->color(), palfmt::GetColor(100, 100, 100));
    // An empty optional stands for a cancelled dialog. Here it lets the test see what the dialog
    // was asked without changing a swatch.
    dialogs->answerColor(std::nullopt);
    QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown[0].kind, ScriptedDialogs::Kind::Color);
    // Swatch 101 is selected and holds the pasted grey by now, hence 100 and not 101.
    QCOMPARE(dialogs->shown[0].initialColor, palfmt::GetColor(100, 100, 100));
}

void TestMosswick::editColor_data()
{
    QTest::addColumn<std::optional<ColorValue>>("answer");
    QTest::newRow("colour chosen") << std::optional<ColorValue>(palfmt::GetColor(10, 0, 255));
    QTest::newRow("dialog cancelled") << std::optional<ColorValue>();
}

void TestMosswick::editColor()
{
    QFETCH(std::optional<ColorValue>, answer);
    dialogs->answerColor(answer);
    hover(40);
    doubleClick(40);
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown[0].initialColor, palfmt::GetColor(40, 40, 40));
    QVERIFY(dialogs->shown[0].customPartOpen);
    // The double click selected the swatch first.
    QCOMPARE(window->selectedIndex(), qint16(40));
    QVERIFY(markerFrames(40));
    const QStringList old { "40", "40", "40", "40", "282828" };
    // Also holds when a colour was chosen: editing by double click paints the swatch but leaves
    // the labels alone. The click further down is what brings the new values into the readout.
    QCOMPARE(readout(), old);
    Palette expected = greyRamp();
    // After a cancelled dialog the expected palette stays the plain ramp.
    if (answer)
        expected[40] = palfmt::rgbOf(*answer);
    QCOMPARE(colours(), expected);
    click(40);
    // The swatch is still locked from the double click, so this click rewrites the labels. (10, 0,
    // 255) reads 0A00FF.
    QCOMPARE(readout(), (answer ? QStringList { "10", "0", "255", "40", "0A00FF" } : old));
    // The edited colour is what a save writes.
    control<QRadioButton>(QStringLiteral("SC"))->click();
    const QString path = dir->filePath(QStringLiteral("edited.pal"));
    dialogs->answerFile(path);
    press(QStringLiteral("cmdSaveAs"));
    QCOMPARE(kit::readTestFile(path), rgbTriples(expected));
}

void TestMosswick::copySurvivesLoad()
{
    click(255);
    press(QStringLiteral("cmdCopy"));
    const QString path = dir->filePath(QStringLiteral("colours.pal"));
    QVERIFY(kit::writeTestFile(path, rgbTriples(testPalette())));
    load(path);
    QCOMPARE(colours(), testPalette());
    // Entry 255 of the loaded palette is (255, 0, 252). The copied colour is still white, so the
    // copy holds the value and does not follow the swatch it came from.
    QCOMPARE(window->copiedColor(), palfmt::GetColor(255, 255, 255));
    click(3);
    press(QStringLiteral("cmdPaste"));
    QCOMPARE(swatch(3)->color(), palfmt::GetColor(255, 255, 255));
}

void TestMosswick::loadWhileSelected()
{
    hover(5);
    click(5);
    const QString path = dir->filePath(QStringLiteral("colours.pal"));
    QVERIFY(kit::writeTestFile(path, rgbTriples(testPalette())));
    load(path);
    // Entry 5 of the test palette is (5, 250, 38).
    QCOMPARE(readout(), (QStringList { "5", "250", "38", "5", "05FA26" }));
    // The load replaces the colours under the selection and refreshes the readout, but entry 5
    // stays selected and framed.
    QCOMPARE(window->selectedIndex(), qint16(5));
    QVERIFY(markerFrames(5));
    // Loading with nothing selected leaves the labels as they were.
    clickBackground();
    load(path);
    QCOMPARE(readout(), (QStringList { "5", "250", "38", "5", "05FA26" }));
    QCOMPARE(window->selectionLocked(), qint16(0));
}

void TestMosswick::loadEachKind_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    const Palette p = testPalette();
    QTest::newRow("JASC text") << jascText(p) << "JASC";
    QTest::newRow("RIFF palette") << riffPalette(p) << "MS";
    QTest::newRow("tileset palette (1024 bytes)") << rgbQuads(p) << "SC2";
    // Bitmaps and GIF files can be read but are not among the four save formats. Loading one
    // selects SC, the same as for an animation palette.
    QTest::newRow("bitmap colour table") << bitmapWithTable(p) << "SC";
    QTest::newRow("GIF colour table") << gifWithTable(p) << "SC";
    QTest::newRow("animation palette (768 bytes)") << rgbTriples(p) << "SC";
    // Changing the line ends changes nothing but the separators, so the same 256 colours must come
    // out.
    QTest::newRow("JASC text with LF line ends") << jascText(p).replace("\r\n", "\n") << "JASC";
    QTest::newRow("JASC text with CR line ends") << jascText(p).replace("\r\n", "\r") << "JASC";
    QTest::newRow("bitmap with a 108-byte info header") << bitmapWithTable(p, 108) << "SC";
    QTest::newRow("bitmap with a 124-byte info header") << bitmapWithTable(p, 124) << "SC";
}

void TestMosswick::loadEachKind()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    // A choice made before is replaced by the format of the loaded file.
    control<QRadioButton>(
        format == QLatin1String("JASC") ? QStringLiteral("MS") : QStringLiteral("JASC"))
        ->click();
    // The suffix fits none of the file filters, so the kind has to be found from the bytes.
    const QString path = dir->filePath(QStringLiteral("source.any"));
    QVERIFY(kit::writeTestFile(path, bytes));
    load(path);
    QCOMPARE(colours(), testPalette());
    // Checked twice, as the window's value and as the state of the buttons, since a load has to
    // change both together.
    QCOMPARE(window->saveFormat(), formatOf(format));
    QVERIFY(control<QRadioButton>(format)->isChecked());
    for (const char *other : { "JASC", "MS", "SC", "SC2" })
        if (format != QLatin1String(other))
            QVERIFY(!control<QRadioButton>(QLatin1String(other))->isChecked());
    QVERIFY(dialogs->messages().isEmpty());
}

void TestMosswick::loadDialogRequest()
{
    // The request is recorded even though the dialog is cancelled, so its fields can be examined
    // without a file.
    dialogs->answerFile(std::nullopt);
    press(QStringLiteral("cmdLoad"));
    QCOMPARE(dialogs->shown.size(), 1);
    const kit::FileRequest request = dialogs->shown[0].request;
    QCOMPARE(dialogs->shown[0].kind, ScriptedDialogs::Kind::OpenFile);
    QCOMPARE(request.title, QStringLiteral("Choose source palette filename"));
    QCOMPARE(request.defaultSuffix, QStringLiteral("pal"));
    QStringList labels;
    QStringList patterns;
    // The patterns of a filter are joined with semicolons so that a filter compares as a single
    // string.
    for (const kit::FileFilter &filter : request.filters) {
        labels << filter.label;
        patterns << filter.patterns.join(QLatin1Char(';'));
    }
    QCOMPARE(labels,
        (QStringList { "Palette files (*.pal,*.wpe)", "Bitmap files (*.bmp)", "Gif files (*.gif)",
            "All files (*.*)" }));
    // The pattern behind "All files" is left out of the comparison.
    QCOMPARE(patterns.mid(0, 3), (QStringList { "*.pal;*.wpe", "*.bmp", "*.gif" }));
    // No file has been chosen in this window yet, so there is no name to propose.
    QCOMPARE(request.initialPath, QString());

    // The next file dialog starts with the name chosen last.
    const QString path = dir->filePath(QStringLiteral("start.pal"));
    QVERIFY(kit::writeTestFile(path, rgbTriples(testPalette())));
    load(path);
    dialogs->answerFile(std::nullopt);
    press(QStringLiteral("cmdLoad"));
    QCOMPARE(dialogs->shown.last().request.initialPath, path);
}

void TestMosswick::fileDialogsStartInTheLastFolder()
{
    // A folder kept from an earlier run: the first dialog opens there.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("earlier")));
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("pictures")));
    // Set on the scripted dialogs directly, in place of a folder that an earlier run would have
    // left. The window already exists by then, so the folder must be looked up when a dialog
    // opens.
    dialogs->lastFolder = dir->filePath(QStringLiteral("earlier"));
    const QString picture = dir->filePath(QStringLiteral("pictures/track.bmp"));
    QVERIFY(kit::writeTestFile(picture, bitmapWithTable(testPalette(), 124)));
    load(picture);
    QCOMPARE(dialogs->shown.last().startFolder, dir->filePath(QStringLiteral("earlier")));
    // Then where the last file was chosen, with its name proposed: the save
    // dialog after the load, the load dialog after a save elsewhere.
    const QString saved = dir->filePath(QStringLiteral("earlier/track.pal"));
    dialogs->answerFile(saved);
    press(QStringLiteral("cmdSaveAs"));
    // The load moved the folder from "earlier" to "pictures", and the save dialog starts there. It
    // proposes the bitmap's own name, although the save goes elsewhere.
    QCOMPARE(dialogs->shown.last().startFolder, dir->filePath(QStringLiteral("pictures")));
    QCOMPARE(dialogs->shown.last().request.initialPath, picture);
    dialogs->answerFile(std::nullopt);
    press(QStringLiteral("cmdLoad"));
    QCOMPARE(dialogs->shown.last().startFolder, dir->filePath(QStringLiteral("earlier")));
    // The save brought the folder back to "earlier", and the cancelled load dialog after it leaves
    // it so.
    QCOMPARE(dialogs->lastFolder, dir->filePath(QStringLiteral("earlier")));
    QCOMPARE(kit::readTestFile(saved), rgbTriples(testPalette()));
}

void TestMosswick::loadFailures_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("reason"); // the message's second line; empty: no message
    QTest::newRow("open dialog cancelled") << QByteArray() << true << "";
    QTest::newRow("file does not exist")
        << QByteArray() << false
        << QStringLiteral("The file cannot be opened: %1.").arg(kit::missingFileReason());
    // Three bytes that begin like a bitmap. The expected reason is the length, so that check has
    // to come before the kind is determined.
    QTest::newRow("shorter than four bytes")
        << QByteArray("BM\x01") << false << "The file is too short: fewer than four bytes.";
    // Entry 3 of the test palette is (3, 252, 24), so its line occurs in the text and loses its
    // last number here. If the palette formula changed, replace would find nothing and the row
    // would hold a valid file.
    QByteArray badLine = jascText(testPalette());
    badLine.replace("3 252 24\r\n", "3 252\r\n");
    QTest::newRow("JASC line with one space")
        << badLine << false << "A colour line does not hold three numbers: 3 252.";
    // This is entry 0, (0, 255, 3). The line break in front ties the match to the start of a line,
    // and 256 is the first value past the range.
    QByteArray outOfRange = jascText(testPalette());
    outOfRange.replace("\r\n0 255 3\r\n", "\r\n0 256 3\r\n");
    QTest::newRow("JASC component 256")
        << outOfRange << false << "A colour component lies outside 0-255: 256.";
    const QByteArray full = jascText(testPalette());
    qsizetype sixteenLines = 0;
    // Each pass moves the offset past one more line end. After 3 header lines and 16 colour lines
    // it is the length of the text to keep.
    for (int line = 0; line < 3 + 16; ++line)
        sixteenLines = full.indexOf("\r\n", sixteenLines) + 2;
    const QByteArray sixteenOf256 = full.left(sixteenLines);
    QTest::newRow("JASC ending after 16 lines")
        << sixteenOf256 << false << "The file ends before 256 colour lines: it holds 16.";
    // Here the header itself announces 16 colours, and 16 lines follow. The file is refused all
    // the same, with the same message as the one cut short.
    QByteArray sixteen = "JASC-PAL\r\n0100\r\n16\r\n";
    for (int i = 0; i < 16; ++i)
        sixteen += "1 2 3\r\n";
    QTest::newRow("16-colour JASC file")
        << sixteen << false << "The file ends before 256 colour lines: it holds 16.";
    // The message quotes the fourth line, which stands where the first colour line would be after
    // three header lines. "long ago" holds one space and so no three numbers.
    QTest::newRow("text that is no palette, starting JASC")
        << QByteArray("JASC is a company\nthat made\npalettes\nlong ago\n") << false
        << "A colour line does not hold three numbers: long ago.";
}

void TestMosswick::loadFailures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cancel);
    QFETCH(QString, reason);
    // A chosen format, a selection and a filled readout give a failed load something to spoil. In
    // an idle window a partial change could go unseen.
    control<QRadioButton>(QStringLiteral("SC2"))->click();
    hover(12);
    click(12);
    const QStringList readoutBefore = readout();
    const QString path = dir->filePath(QStringLiteral("bad.pal"));
    // The rows with empty bytes write nothing, so the path then names a file that does not exist.
    if (!bytes.isEmpty())
        QVERIFY(kit::writeTestFile(path, bytes));
    dialogs->answerFile(cancel ? std::optional<QString>() : std::optional<QString>(path));
    press(QStringLiteral("cmdLoad"));
    // Nothing changes.
    QCOMPARE(colours(), greyRamp());
    QVERIFY(control<QRadioButton>(QStringLiteral("SC2"))->isChecked());
    QCOMPARE(window->saveFormat(), std::optional(palfmt::SaveFormat::Tileset));
    QCOMPARE(window->selectedIndex(), qint16(12));
    QVERIFY(markerFrames(12));
    QCOMPARE(readout(), readoutBefore);
    // The open dialog, then a message naming the file and what is wrong.
    const QList<ScriptedDialogs::Shown> messages = dialogs->messages();
    // Counts the open dialog too: one entry after a cancel, two when a message follows it.
    QCOMPARE(dialogs->shown.size(), reason.isEmpty() ? 1 : 2);
    if (reason.isEmpty())
        return;
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Mosswick"));
    QCOMPARE(messages[0].icon, kit::MessageIcon::Exclamation);
    QCOMPARE(messages[0].text,
        QStringLiteral("The palette could not be loaded from %1.\n%2")
            .arg(QDir::toNativeSeparators(path), reason));
}

void TestMosswick::saveWithoutFormat()
{
    press(QStringLiteral("cmdSaveAs"));
    // The message is the sole entry, so the missing format was noticed before any file dialog was
    // asked for.
    QCOMPARE(dialogs->shown.size(), 1);
    const ScriptedDialogs::Shown message = dialogs->shown[0];
    QCOMPARE(message.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(message.text, QStringLiteral("Please select a save palette format"));
    QCOMPARE(message.title, QStringLiteral("Mosswick"));
    QCOMPARE(message.icon, kit::MessageIcon::Exclamation);
    QVERIFY(QDir(dir->path()).isEmpty());
}

void TestMosswick::saveEachFormat_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");
    // The start ramp with swatch 1 painted (10, 0, 255), so the order of the
    // components shows.
    Palette p = greyRamp();
    // In the grey ramp all three components are equal and a wrong order could not be seen. This
    // entry gives 0A 00 FF in one order and FF 00 0A in the other.
    p[1] = { 10, 0, 255 };
    QTest::newRow("JASC text") << "JASC" << jascText(p);
    QTest::newRow("RIFF palette") << "MS" << riffPalette(p);
    QTest::newRow("animation palette") << "SC" << rgbTriples(p);
    QTest::newRow("tileset palette") << "SC2" << rgbQuads(p);
}

void TestMosswick::saveEachFormat()
{
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    // Painted through the user's way of editing, so the bytes written must come from the window's
    // present colours.
    dialogs->answerColor(palfmt::GetColor(10, 0, 255));
    doubleClick(1);
    // A radio button reacts to clicks on its indicator and text, so the point lies near the left
    // edge, where it hits whatever the width of the button.
    QTest::mouseClick(control<QRadioButton>(option), Qt::LeftButton, {}, QPoint(6, 6));
    QCOMPARE(window->saveFormat(), formatOf(option));
    const QString path = dir->filePath(QStringLiteral("out.pal"));
    dialogs->answerFile(path);
    press(QStringLiteral("cmdSaveAs"));
    const QByteArray written = kit::readTestFile(path);
    // Compared first so that a wrong length is reported as two numbers before the bytes are
    // compared.
    QCOMPARE(written.size(), expected.size());
    QCOMPARE(written, expected);
    QVERIFY(dialogs->messages().isEmpty());
    QCOMPARE(colours()[1], (palfmt::Rgb { 10, 0, 255 }));
}

void TestMosswick::saveDialogAndCancel()
{
    const QString source = dir->filePath(QStringLiteral("source.pal"));
    QVERIFY(kit::writeTestFile(source, rgbTriples(testPalette())));
    load(source);
    dialogs->answerFile(std::nullopt);
    press(QStringLiteral("cmdSaveAs"));
    // The open dialog of the load, then the save dialog. No message stands between them, because
    // the load has chosen the format.
    QCOMPARE(dialogs->shown.size(), 2);
    const ScriptedDialogs::Shown shown = dialogs->shown[1];
    QCOMPARE(shown.kind, ScriptedDialogs::Kind::SaveFile);
    QCOMPARE(shown.request.title, QStringLiteral("Choose destination palette filename"));
    // Unlike the load request, which asks for "pal", this one sets no suffix. The file "noext"
    // further down depends on it.
    QCOMPARE(shown.request.defaultSuffix, QString());
    QVERIFY(shown.request.confirmOverwrite);
    QCOMPARE(shown.request.initialPath, source);
    QCOMPARE(shown.request.filters.size(), 2);
    QCOMPARE(shown.request.filters[0].label, QStringLiteral("Palette files (*.pal,*.wpe)"));
    QCOMPARE(shown.request.filters[0].patterns, (QStringList { "*.pal", "*.wpe" }));
    QCOMPARE(shown.request.filters[1].label, QStringLiteral("All files (*.*)"));
    // Cancelled: nothing written, no message.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList { "source.pal" });
    QVERIFY(dialogs->messages().isEmpty());

    // A name typed without an extension is used as typed.
    const QString bare = dir->filePath(QStringLiteral("noext"));
    dialogs->answerFile(bare);
    press(QStringLiteral("cmdSaveAs"));
    // The format was never chosen by hand: loading the 768 bytes of triples selected SC, so the
    // save writes triples again.
    QCOMPARE(kit::readTestFile(bare), rgbTriples(testPalette()));
    // QDir sorts by name unless told otherwise, so "noext" comes before "source.pal".
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), (QStringList { "noext", "source.pal" }));
    // ... and becomes the name the next dialog starts with.
    dialogs->answerFile(std::nullopt);
    press(QStringLiteral("cmdLoad"));
    QCOMPARE(dialogs->shown.last().request.initialPath, bare);
}

void TestMosswick::saveReplacesLongerFile()
{
    const QString path = dir->filePath(QStringLiteral("same.pal"));
    // A colour line takes at least 7 bytes, so the JASC text has more than 256 * 7 = 1792. The 768
    // bytes saved over it are far fewer, and a write that did not cut the file would leave old
    // text at the end.
    QVERIFY(kit::writeTestFile(path, jascText(testPalette())));
    load(path);
    control<QRadioButton>(QStringLiteral("SC"))->click();
    dialogs->answerFile(path);
    press(QStringLiteral("cmdSaveAs"));
    QCOMPARE(kit::readTestFile(path), rgbTriples(testPalette()));
    // One file in the folder also means that the save left no temporary or backup file behind.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList { "same.pal" });
}

void TestMosswick::roundTrip_data()
{
    QTest::addColumn<QString>("option");
    for (const char *option : { "JASC", "MS", "SC", "SC2" })
        QTest::newRow(option) << QString::fromLatin1(option);
}

void TestMosswick::roundTrip()
{
    QFETCH(QString, option);
    // Loaded from a bitmap, saved in the format, loaded back in a fresh window.
    const QString source = dir->filePath(QStringLiteral("picture.bmp"));
    // Loading the bitmap selects SC, so in the other rows the choice of the option really changes
    // the format.
    QVERIFY(kit::writeTestFile(source, bitmapWithTable(testPalette())));
    load(source);
    control<QRadioButton>(option)->click();
    // Without a suffix, so the second load must recognise the format from the content alone.
    const QString path = dir->filePath(QStringLiteral("converted"));
    dialogs->answerFile(path);
    press(QStringLiteral("cmdSaveAs"));

    // A fresh window shows the grey ramp and has no format chosen, so both have to come from the
    // file. It shares the scripted dialogs with the window it replaces.
    window = std::make_unique<frmMosswick>(*dialogs);
    window->show();
    load(path);
    QCOMPARE(colours(), testPalette());
    QCOMPARE(window->saveFormat(), formatOf(option));
}

void TestMosswick::failedSaveIsReported_data()
{
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<bool>("diskFull"); // an older file there, and no room for the new one
    QTest::newRow("folder does not exist") << "missing/out.pal" << false;
    QTest::newRow("a folder stands at the path") << "folder" << false;
    QTest::newRow("older file, disk full") << "old.pal" << true;
}

void TestMosswick::failedSaveIsReported()
{
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    // Skips this row alone; the two rows that need no size limit still run where it is
    // unavailable.
    if (diskFull && kit::FileSizeLimit::unavailableReason())
        QSKIP(kit::FileSizeLimit::unavailableReason());
    QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("folder")));
    // A file in the folder shows that a save aimed at the folder's own path neither replaces nor
    // empties it.
    QVERIFY(kit::writeTestFile(dir->filePath(QStringLiteral("folder/inside.pal")), "kept"));
    const QString path = dir->filePath(target);
    const QByteArray older("an older file, to be left alone");
    if (diskFull)
        QVERIFY(kit::writeTestFile(path, older));
    control<QRadioButton>(QStringLiteral("MS"))->click();
    dialogs->answerFile(path);
    {
        // The 1048 bytes of the palette do not fit: the write stops after 100.
        std::optional<kit::FileSizeLimit> limit;
        // The limit lives in the inner block and ends before the checks, since good.pal further
        // down needs its full 1048 bytes.
        if (diskFull)
            limit.emplace(100);
        press(QStringLiteral("cmdSaveAs"));
    }

    const QList<ScriptedDialogs::Shown> messages = dialogs->messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Mosswick"));
    QVERIFY2(
        messages[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(messages[0].text));
    QVERIFY2(messages[0].text.contains(QStringLiteral("cannot be written")),
        qPrintable(messages[0].text));
    QCOMPARE(
        kit::readTestFile(dir->filePath(QStringLiteral("folder/inside.pal"))), QByteArray("kept"));
    if (diskFull)
        QCOMPARE(kit::readTestFile(path), older);
    // The window is as it was and a later save can succeed.
    QCOMPARE(colours(), greyRamp());
    const QString good = dir->filePath(QStringLiteral("good.pal"));
    dialogs->answerFile(good);
    press(QStringLiteral("cmdSaveAs"));
    QCOMPARE(kit::readTestFile(good), riffPalette(greyRamp()));
    // Still the one message from the failed save, so the successful one added none.
    QCOMPARE(dialogs->messages().size(), 1);
}

void TestMosswick::aboutBox()
{
    press(QStringLiteral("Command1"));
    // Found as a descendant of the converter window, which therefore owns the box.
    auto *about = control<mosswick::frmAbout>(QStringLiteral("frmAbout"));
    QTRY_VERIFY(about->isVisible());
    // The click on swatch 9 further down depends on this, as a modal box would keep input from the
    // main window.
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QStringLiteral("About Mosswick"));
    QCOMPARE(
        about->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Mosswick"));
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
        QStringLiteral("Version 1.3.0"));
    QVERIFY(!about->findChild<QLabel *>(QStringLiteral("lblDescription"))->text().isEmpty());
    QVERIFY(!about->findChild<QLabel *>(QStringLiteral("picIcon"))->pixmap().isNull());
    QVERIFY(!(about->windowFlags() & Qt::WindowCloseButtonHint));
    auto *ok = about->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QCOMPARE(ok->geometry(), QRect(96, 112, 77, 23));
    QVERIFY(about->rect().contains(ok->geometry()));
    // The default button is what Return triggers in a dialog, which the Return key below makes use
    // of.
    QVERIFY(ok->isDefault());

    // The main window keeps working while the box is open.
    click(9);
    QCOMPARE(window->selectedIndex(), qint16(9));

    // One box: pressing About again shows the same one.
    press(QStringLiteral("Command1"));
    QCOMPARE(control<mosswick::frmAbout>(QStringLiteral("frmAbout")), about);
    QCOMPARE(window->findChildren<mosswick::frmAbout *>().size(), 1);

    QTest::mouseClick(ok, Qt::LeftButton);
    // OK hides the box but does not destroy it: the next press on About has to show the same
    // object again.
    QVERIFY(!about->isVisible());
    press(QStringLiteral("Command1"));
    QCOMPARE(control<mosswick::frmAbout>(QStringLiteral("frmAbout")), about);
    QTRY_VERIFY(about->isVisible());
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
    press(QStringLiteral("Command1"));
    QTRY_VERIFY(about->isVisible());
    QTest::keyClick(about, Qt::Key_Return);
    QVERIFY(!about->isVisible());

    // Closing the converter window closes the box as well.
    press(QStringLiteral("Command1"));
    QTRY_VERIFY(about->isVisible());
    // The box is still a child of the window object, which closing does not delete, so it can be
    // examined afterwards.
    QVERIFY(window->close());
    QVERIFY(!about->isVisible());
}

void TestMosswick::newWindow()
{
    // Replaces any earlier window and keeps the scripted dialogs.
    window = std::make_unique<frmMosswick>(*dialogs);
    window->show();
    window->activateWindow();
    // Key presses and shortcuts go to the active window, so the tests may not start before this
    // one is. A failure returns from this helper but not from its caller.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestMosswick::pressKey(const QKeySequence &key)
{
    // A real key goes to the control that has the focus, and so does this one. The window stands
    // in when no control has it.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    // Takes the first chord of the sequence alone: "Shift+F10" becomes the key F10 with the Shift
    // modifier.
    QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
}

void TestMosswick::run(const QString &script)
{
    auto *menu = control<QMenu>(QStringLiteral("mnuMenu"));
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Steps may have blanks around the semicolons. value() returns an empty string for a
        // missing word, so "background" needs no argument, and the index of a step without a
        // number is 0 and goes unused.
        const QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString verb = words.value(0);
        const QString arg = words.value(1);
        const int index = arg.toInt();
        if (verb == QLatin1String("hover")) {
            hover(index);
        } else if (verb == QLatin1String("click")) {
            click(index);
        } else if (verb == QLatin1String("dclick")) {
            doubleClick(index);
        } else if (verb == QLatin1String("right")) {
            rightPress(index);
            // Waits for the popup, so that an "item" step can follow directly. A failing check
            // here leaves run but not the test function, which is why keyStandsForMouse asks for
            // the failure after each call.
            QTRY_VERIFY(menu->isVisible());
        } else if (verb == QLatin1String("background")) {
            clickBackground();
        } else if (verb == QLatin1String("press")) {
            press(arg);
        } else if (verb == QLatin1String("answer")) {
            // The digits are red, green and blue in hexadecimal, so 0A00FF gives (10, 0, 255). The
            // step has to stand before the one that opens the dialog.
            dialogs->answerColor(arg == QLatin1String("cancel")
                    ? std::optional<ColorValue>()
                    : kit::fromQRgb(QColor(QLatin1Char('#') + arg).rgb()));
        } else if (verb == QLatin1String("item")) {
            QVERIFY(menu->isVisible());
            QTest::keyClick(menu, QKeySequence(arg)[0].key());
            QTRY_VERIFY(!menu->isVisible());
        } else if (verb == QLatin1String("focus")) {
            // The bound ends the search when the grid cannot be reached by Tab; the check after
            // the loop then reports it.
            for (int tabs = 0; !grid()->hasFocus() && tabs < 20; ++tabs)
                pressKey(QKeySequence(Qt::Key_Tab));
            QVERIFY(grid()->hasFocus());
            pressKey(QKeySequence(Qt::Key_Home));
            // Home leads to entry 0, whatever the current one was. For 40 there follow 40 / 16 = 2
            // steps down and 40 % 16 = 8 to the right, and 2 * 16 + 8 is 40 again.
            for (int k = 0; k < index / 16; ++k)
                pressKey(QKeySequence(Qt::Key_Down));
            for (int k = 0; k < index % 16; ++k)
                pressKey(QKeySequence(Qt::Key_Right));
            QCOMPARE(grid()->current(), index);
        } else if (verb == QLatin1String("key")) {
            // These two keys open the popup, so the script waits for it as it does after a right
            // press.
            const bool menuKey = arg == QLatin1String("Menu") || arg == QLatin1String("Shift+F10");
            pressKey(QKeySequence(arg));
            if (menuKey)
                QTRY_VERIFY(menu->isVisible());
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

TestMosswick::Seen TestMosswick::seen() const
{
    Seen result;
    result.readout = readout();
    result.locked = window->selectionLocked();
    result.selected = window->selectedIndex();
    // Stops at the first swatch that the marker frames. When it frames none, framed keeps its -1.
    for (int i = 0; i < 256 && result.framed < 0; ++i)
        if (markerFrames(i))
            result.framed = i;
    result.colours = colours();
    result.copied = window->copiedColor();
    // A colour dialog is noted with the colour it started from, other dialogs with title and text.
    // The answer given is not part of the note; it shows in the colours.
    for (const ScriptedDialogs::Shown &shown : dialogs->shown)
        result.dialogs << (shown.kind == ScriptedDialogs::Kind::Color
                ? QLatin1String("colour #") + kit::hexCode(shown.initialColor)
                : shown.title + QLatin1String(": ") + shown.text);
    result.menuOpen = control<QMenu>(QStringLiteral("mnuMenu"))->isVisible();
    return result;
}

void TestMosswick::readoutValuesStandClearOfCaptions()
{
    hover(136); // 888888: the widest hexadecimal code of the grey ramp
    const QStringList captions { "lblRedLabel", "lblGreenLabel", "lblBlueLabel", "lblIndexLabel",
        "lblHexLabel" };
    const QStringList values { "lblRed", "lblGreen", "lblBlue", "lblIndex", "lblHex" };
    const QWidget *frame = control<QWidget>(QStringLiteral("Frame1"));
    for (qsizetype k = 0; k < captions.size(); ++k) {
        const auto *caption = control<QLabel>(captions[k]);
        const auto *value = control<QLabel>(values[k]);
        const QFontMetrics metrics = caption->fontMetrics();
        // The end of the caption's text and not of its label, which may be wider than what it
        // shows.
        const int captionEnd = caption->x() + metrics.horizontalAdvance(caption->text());
        // At least a blank between a caption's text and its value, the
        // values in one column, at 720 twips or further right.
        QVERIFY2(value->x() - captionEnd >= metrics.horizontalAdvance(QLatin1Char(' ')),
            qPrintable(captions[k]));
        // lblRed is the reference for the column, and for itself the comparison holds trivially.
        QCOMPARE(value->x(), control<QLabel>(QStringLiteral("lblRed"))->x());
        QVERIFY(value->x() >= kit::twipsToPixels(720));
        // The value's text inside the frame's border.
        QVERIFY2(value->x() + metrics.horizontalAdvance(value->text()) < frame->width() - 1,
            qPrintable(values[k]));
    }
}

void TestMosswick::keyStandsForMouse_data()
{
    // Each row holds two scripts for run, and both must end in the same visible state. "focus 40"
    // is the counterpart of "hover 40": moving the focus in the grid drives the readout as the
    // pointer does.
    QTest::addColumn<QString>("mouse");
    QTest::addColumn<QString>("keys");
    QTest::newRow("Space: a click, the first keeps the readout") << "hover 40; click 40"
                                                                 << "focus 40; key Space";
    // Moving the focus to 40 changes neither readout nor selection while 20 is locked. Space then
    // does what the click does and moves both.
    QTest::newRow("Space while locked: a click on another swatch")
        << "hover 20; click 20; click 40"
        << "focus 20; key Space; focus 40; key Space";
    QTest::newRow("Return: a double click, colour chosen") << "answer 0A00FF; hover 40; dclick 40"
                                                           << "answer 0A00FF; focus 40; key Return";
    QTest::newRow("Return: a double click, dialog cancelled")
        << "answer cancel; hover 40; dclick 40"
        << "answer cancel; focus 40; key Return";
    // The colour dialog has to open for 40, the entry with the focus, and not for 20, which was
    // selected before.
    QTest::newRow("Return while locked on another swatch")
        << "hover 20; click 20; answer 112233; dclick 40"
        << "focus 20; key Space; answer 112233; focus 40; key Return";
    QTest::newRow("Menu key: a right press") << "hover 40; right 40"
                                             << "focus 40; key Menu";
    QTest::newRow("Shift+F10: a right press") << "hover 40; right 40"
                                              << "focus 40; key Shift+F10";
    QTest::newRow("Menu key, Copy Color, Menu key, Paste Color")
        << "right 20; item C; right 30; item P"
        << "focus 20; key Menu; item C; focus 30; key Menu; item P";
    QTest::newRow("Ctrl+C and Ctrl+V in the grid: Copy Color and Paste Color")
        << "hover 20; click 20; press cmdCopy; click 30; press cmdPaste"
        << "focus 20; key Space; key Ctrl+C; focus 30; key Space; key Ctrl+V";
    // Ctrl+E is compared with the popup's item and not with a double click. The right press on
    // swatch 20, already locked, leaves the selection where it is.
    QTest::newRow("Ctrl+E in the grid: Edit Color of the popup")
        << "hover 20; click 20; answer 102030; right 20; item E"
        << "focus 20; key Space; answer 102030; key Ctrl+E";
    QTest::newRow("Escape: a click on the background") << "hover 20; click 20; background"
                                                       << "focus 20; key Space; key Escape";
    QTest::newRow("Escape with nothing locked: nothing") << "hover 20; background"
                                                         << "focus 20; key Escape";
    QTest::newRow("Right: the pointer onto the next entry") << "hover 41"
                                                            << "focus 40; key Right";
    // A row holds 16 entries, so 40 + 16 = 56.
    QTest::newRow("Down: 16 on") << "hover 56"
                                 << "focus 40; key Down";
    // Entry 5 lies in row 0. There is no wrapping round to the bottom row.
    QTest::newRow("Up in the top row stays") << "hover 5"
                                             << "focus 5; key Up";
    // Entry 77 is an arbitrary start in the middle; End goes to the last entry of the whole grid
    // and not of the row.
    QTest::newRow("End, then Right stays") << "hover 255"
                                           << "focus 77; key End; key Right";
    QTest::newRow("Home, then Left stays") << "hover 0"
                                           << "focus 77; key Home; key Left";
    // Entry 90 has the focus at the end, but the readout and the selection still belong to 20.
    QTest::newRow("moving while locked leaves the readout") << "hover 20; click 20; hover 90"
                                                            << "focus 20; key Space; focus 90";
}

void TestMosswick::keyStandsForMouse()
{
    QFETCH(QString, mouse);
    QFETCH(QString, keys);
    run(mouse);
    // A failed check inside run returns from run alone. Without this test the comparison would go
    // on with a script that was only half carried out.
    if (QTest::currentTestFailed())
        return;
    const Seen byMouse = seen();
    // The second script must start from the same state as the first: a new window with the grey
    // ramp and nothing copied, and no dialogs noted from the first pass.
    window.reset();
    dialogs->clear();
    newWindow();
    // As in init, so that a pointer left over a swatch by the first script cannot fill the readout
    // in the second.
    QCursor::setPos(window->frameGeometry().topLeft() - QPoint(20, 20));
    run(keys);
    if (QTest::currentTestFailed())
        return;
    const Seen byKeys = seen();
    // The fields are compared one by one, so a failure names the part that differs.
    QCOMPARE(byKeys.readout, byMouse.readout);
    QCOMPARE(byKeys.locked, byMouse.locked);
    QCOMPARE(byKeys.selected, byMouse.selected);
    QCOMPARE(byKeys.framed, byMouse.framed);
    QCOMPARE(byKeys.colours, byMouse.colours);
    QCOMPARE(byKeys.copied, byMouse.copied);
    QCOMPARE(byKeys.dialogs, byMouse.dialogs);
    QCOMPARE(byKeys.menuOpen, byMouse.menuOpen);
    // An answer left over means that the keys did not open a dialog that the script had prepared
    // for.
    QVERIFY(dialogs->allAnswersUsed());
    auto *menu = control<QMenu>(QStringLiteral("mnuMenu"));
    // Some rows end with the popup open. It is closed here, before cleanup destroys the window.
    if (menu->isVisible()) {
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }
}

void TestMosswick::popupAtFocusedSwatch_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Menu key") << "Menu";
    QTest::newRow("Shift+F10") << "Shift+F10";
}

void TestMosswick::popupAtFocusedSwatch()
{
    QFETCH(QString, key);
    // The pointer stands elsewhere, over another swatch.
    hover(200);
    run(QStringLiteral("focus 37; key ") + key);
    auto *menu = control<QMenu>(QStringLiteral("mnuMenu"));
    // The menu's top left corner lies on the centre of swatch 37. That is row 2 and column 5, so
    // the swatch starts at (80, 32) in the grid and its centre is (88, 40). A menu placed at the
    // pointer would come up at swatch 200.
    QCOMPARE(menu->pos(), grid()->mapToGlobal(centre(37)));
    QCOMPARE(window->selectedIndex(), qint16(37));
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
}

void TestMosswick::tabOrder()
{
    // One tab stop for the grid, then the controls in reading order.
    run(QStringLiteral("focus 0"));
    QStringList order;
    // There are seven stops; the eighth pass records the return to the grid. It presses Tab once
    // more too, so the focus ends on cmdCopy, one step after the grid, where the Shift+Tab below
    // starts.
    for (int k = 0; k < 8; ++k) {
        order << QApplication::focusWidget()->objectName();
        pressKey(QKeySequence(Qt::Key_Tab));
    }
    // The four option buttons appear as a single stop, JASC, since the arrow keys move within such
    // a group.
    QCOMPARE(order,
        (QStringList { "Picture1", "cmdCopy", "cmdPaste", "JASC", "cmdLoad", "cmdSaveAs",
            "Command1", "Picture1" }));
    // Shift+Tab goes back into the grid, to the entry that had the focus.
    pressKey(QKeySequence(Qt::SHIFT | Qt::Key_Backtab));
    QCOMPARE(QApplication::focusWidget(), grid());
    pressKey(QKeySequence(Qt::Key_End));
    // One Tab leaves the grid from its last entry, so the 256 entries are not stops of their own.
    pressKey(QKeySequence(Qt::Key_Tab));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdCopy"));
    pressKey(QKeySequence(Qt::SHIFT | Qt::Key_Backtab));
    QCOMPARE(QApplication::focusWidget(), grid());
    // The grid remembers the current entry while the focus is elsewhere: it is still 255, where
    // End had put it.
    QCOMPARE(grid()->current(), 255);
}

void TestMosswick::focusRing()
{
    // Swatch 0 is black, 255 white: the ring is white on the one and black
    // on the other, on its own ring of pixels inside the swatch, and only
    // while the grid has the focus.
    for (const int index : { 0, 255 }) {
        run(QStringLiteral("focus %1").arg(index));
        const QRect box = swatch(index)->rect();
        // A swatch is 17 pixels wide, so for swatch 0 the ring runs from pixel 3 to pixel 12 and
        // is 10 pixels wide.
        const QRect ring = box.adjusted(3, 3, -4, -4);
        // The picture is of the grid alone, so its pixels have the same coordinates as the
        // swatch's rect.
        const QImage focused = grid()->grab().toImage();
        const QColor fill = kit::toQColor(swatch(index)->color());
        const QColor contrast = index == 0 ? QColor(Qt::white) : QColor(Qt::black);
        int ringPixels = 0;
        for (int x = ring.left(); x <= ring.right(); ++x) {
            const QColor at = focused.pixelColor(x, ring.top());
            // The top line of the ring may hold these two colours and no blend of them.
            QVERIFY(at == fill || at == contrast);
            ringPixels += at == contrast;
        }
        // Some pixels in the contrast colour but not all ten: a solid line fails as well as a
        // missing one.
        QVERIFY2(ringPixels >= 3 && ringPixels < ring.width(), "a dotted line");
        // Inside the ring and at the edge the swatch is as without focus.
        QCOMPARE(focused.pixelColor(box.center()), fill);
        // One pixel in from the corner, between the outer edge of the swatch and the ring.
        QCOMPARE(focused.pixelColor(box.left() + 1, box.top() + 1), fill);
        // A neighbour has no ring.
        const int neighbour = index == 0 ? 1 : 254;
        QCOMPARE(focused.pixelColor(swatch(neighbour)->rect().adjusted(3, 3, -4, -4).topLeft()),
            kit::toQColor(swatch(neighbour)->color()));

        // Takes the focus away from the grid, so the whole top line of the ring must be back in
        // the fill colour.
        control<QWidget>(QStringLiteral("cmdLoad"))->setFocus(Qt::TabFocusReason);
        const QImage unfocused = grid()->grab().toImage();
        for (int x = ring.left(); x <= ring.right(); ++x)
            QCOMPARE(unfocused.pixelColor(x, ring.top()), fill);
    }
}

void TestMosswick::accessibleSwatches()
{
    // The events a screen reader hears go out only on a platform with an
    // accessibility bridge (the display test listens to them); what it then
    // asks for is here.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(grid());
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    QCOMPARE(list->text(QAccessible::Name), QStringLiteral("Palette"));
    QCOMPARE(list->childCount(), 256);
    // Children are numbered like the palette entries, so child 17 is swatch 17. Its name carries
    // the index, while its description carries the colour: grey 17 is 11 in hexadecimal.
    QAccessibleInterface *entry = list->child(17);
    QCOMPARE(entry->role(), QAccessible::ListItem);
    QCOMPARE(entry->text(QAccessible::Name), QStringLiteral("Palette entry 17"));
    QCOMPARE(entry->text(QAccessible::Description), QStringLiteral("#111111"));
    QCOMPARE(entry->object(), swatch(17));
    QCOMPARE(list->indexOfChild(entry), 17);
    QCOMPARE(entry->parent()->object(), grid());
    const QPoint at = grid()->mapToGlobal(centre(17));
    // childAt and rect both work in screen coordinates, hence the mapping from the grid.
    QCOMPARE(list->childAt(at.x(), at.y()), entry);
    QCOMPARE(
        entry->rect(), QRect(grid()->mapToGlobal(swatch(17)->rect().topLeft()), QSize(17, 17)));
    QVERIFY(!entry->state().selected);

    // The focused swatch is the focused accessible object.
    run(QStringLiteral("focus 16; key Right"));
    QCOMPARE(list->focusChild(), entry);
    QVERIFY(entry->state().focused);
    QVERIFY(!list->child(16)->state().focused);

    // Space selects it; selecting another swatch or Escape unselects it.
    pressKey(QKeySequence(Qt::Key_Space));
    QVERIFY(entry->state().selected);
    // Selecting 18 while 17 is locked moves the selection, so exactly one of the two may report
    // itself as selected.
    run(QStringLiteral("focus 18; key Space"));
    QVERIFY(!entry->state().selected);
    QVERIFY(list->child(18)->state().selected);
    pressKey(QKeySequence(Qt::Key_Escape));
    QVERIFY(!list->child(18)->state().selected);

    // A new colour is a new description.
    dialogs->answerColor(palfmt::GetColor(10, 0, 255));
    // The focus is still on 18 after Escape, so Return edits that entry.
    pressKey(QKeySequence(Qt::Key_Return));
    QCOMPARE(list->child(18)->text(QAccessible::Description), QStringLiteral("#0A00FF"));

    // Without the focus no swatch is focused.
    control<QWidget>(QStringLiteral("cmdLoad"))->setFocus(Qt::TabFocusReason);
    // The grid keeps its current entry, but without the keyboard focus it may not present that
    // entry as focused.
    QCOMPARE(list->focusChild(), nullptr);
    QVERIFY(!list->child(18)->state().focused);

    // Every control that takes the focus has a name to act on.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Skips what the user cannot reach by keyboard at the moment: controls that take no focus
        // and those that are not shown.
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisible())
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(
            face && !face->text(QAccessible::Name).isEmpty(), qPrintable(control->objectName()));
    }
}

// Supplies main() with a QApplication and runs the private slots of the class as tests. The
// include after it brings in the meta-object code that Q_OBJECT needs for a class defined in a
// .cpp file.
QTEST_MAIN(TestMosswick)
#include "tst_mosswick.moc"
