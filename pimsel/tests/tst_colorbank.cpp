/*
 * Drives the color bank window, TForm2, much as a user would and checks its widgets, what it asks
 * of its host and what it leaves in the settings file. The bank reaches the rest of the program
 * through ColorBankHost, so ScriptedHost can feed it a captured HTML code and record copies, help
 * requests and errors. A typical test writes the file, opens the bank, presses a swatch to make
 * its row current, triggers a menu action and closes the bank, which saves. The order matters: the
 * file must be on disk before the bank opens, and menu actions work on the current row.
 */
#include "Controls.h"
#include "IniFile.h"
#include "Unit2colorBank.h"

#include <QAction>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace pimsel;

namespace {

// Red sits in the low byte, green in the next and blue in the third, so this is 0xC0C0C0. The
// three parts are equal, so the byte order does not show here; it does in pureRed, where 0xFF
// alone means red 255.
constexpr kit::ColorValue silver = 192 + 256 * 192 + 65536 * 192;
constexpr RawColor pureRed = 0x000000FF;

// A desktop scheme with a silver button face; every other entry is dark blue.
class SilverScheme final : public ColorScheme {
public:
    kit::ColorValue entry(int index) const override
    {
        // Dark blue for the other entries makes a lookup of the wrong index visible: a test
        // expecting 192,192,192 would get 0,0,64.
        return index == buttonFace ? silver : kit::makeColor(0, 0, 64);
    }
};

// The sampler as the bank sees it, with every request recorded.
class ScriptedHost final : public ColorBankHost {
public:
    explicit ScriptedHost(const QString &settingsPath)
        : ini(settingsPath)
    {
    }

    // Hands out a reference to the host's own IniFile, so the host has to outlive the bank that
    // uses it.
    kit::IniFile &settings() override { return ini; }
    const ColorScheme &colorScheme() const override { return scheme; }
    QString capturedHtmlCode() const override { return captured; }
    // An empty optional means success; a string is the error text. While the clipboard is held,
    // neither the text nor the counter changes, so a test can tell a refused copy from a completed
    // one.
    std::optional<QString> setClipboardText(const QString &text) override
    {
        if (clipboardHeld)
            return QStringLiteral("Cannot open clipboard");
        clipboard = text;
        ++copies;
        return std::nullopt;
    }
    void showHelp(QWidget *over, int context) override { help.append({ over, context }); }
    // Both lists grow together, so errors[i] was shown over errorParents[i].
    void showError(QWidget *over, const QString &error) override
    {
        errors.append(error);
        errorParents.append(over);
    }

    kit::IniFile ini;
    SilverScheme scheme;
    QString captured;
    bool clipboardHeld = false;
    // A marker instead of an empty string, because copying an empty HTML code or an unnamed colour
    // is a real copy of "". With the marker, that differs from no copy at all.
    QString clipboard = QStringLiteral("<untouched>");
    int copies = 0;
    QList<QPair<QWidget *, int>> help;
    QStringList errors;
    QList<QWidget *> errorParents;
};

} // namespace

// QTest pairs a slot X with X_data: the data slot fills a table and X runs once for each of its
// rows, with init() and cleanup() around each run. Every row therefore starts with an empty
// temporary folder and no bank.
class TestColorBank : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void captionsAndNames();
    void resizing();
    void minimumSizeFromSettings();
    void boundsBeyondTheScreens_data();
    void boundsBeyondTheScreens();

    void menuOpensOnASwatch();
    void copies_data();
    void copies();
    void copyWithoutCurrentSwatchDoesNothing();
    void copyWhileClipboardHeldShowsError();
    void saveKeepsTheNote();
    void removeClearsTheRow();

    void closingWritesAllKeysInOrder();
    void everyWayOfClosingSavesTheSame_data();
    void everyWayOfClosingSavesTheSame();
    void notesComeBackAsTheFileKeepsThem_data();
    void notesComeBackAsTheFileKeepsThem();
    void editedSettingsReadIndependently();
    void htmlCodeShowsAsTyped();
    void failedWriteShowsOneErrorAndCloses();

    void f1AsksForTopic2BeforeTheFocusedControl();
    void enterInANoteDoesNotClose();

private:
    QString iniPath() const { return dir_->filePath(QStringLiteral("pimsel.ini")); }
    void writeIni(const QByteArray &bytes) const;
    QByteArray iniBytes() const;
    // A bank on a fresh host, shown as F12 shows it (without a nested loop).
    void openBank();
    void pressOn(int row, Qt::MouseButton button = Qt::RightButton);
    void fillRow(int row, RawColor color, const QString &html, const QString &noteText);

    // The qualified call is needed because this member hides the namespace function of the same
    // name. Passing the bank as the root keeps the lookup within the current window.
    template <typename T> [[nodiscard]] T *control(const QString &name) const
    {
        return pimsel::control<T>(bank_.get(), name);
    }
    [[nodiscard]] QLabel *label(const QString &name) const { return control<QLabel>(name); }
    // Row numbers start at 1 and are part of the object names: row 4 is made of SText4, Label4 and
    // Edit4, while its printed number is Label24.
    [[nodiscard]] ColorSwatch *swatch(int row) const
    {
        return control<ColorSwatch>(QStringLiteral("SText%1").arg(row));
    }
    [[nodiscard]] QLabel *htmlCode(int row) const
    {
        return label(QStringLiteral("Label%1").arg(row));
    }
    [[nodiscard]] QLineEdit *note(int row) const
    {
        return control<QLineEdit>(QStringLiteral("Edit%1").arg(row));
    }
    [[nodiscard]] ColorSwatch *captured() const { return control<ColorSwatch>("STextColorToSave"); }
    [[nodiscard]] QPushButton *closeButton() const { return control<QPushButton>("ButClose"); }
    [[nodiscard]] QMenu *menu() const { return control<QMenu>("mnuPopup"); }
    // Menu actions are looked up below the menu, not below the bank as the widgets are.
    [[nodiscard]] QAction *item(const QString &name) const
    {
        return pimsel::control<QAction>(menu(), name);
    }

    // Members are destroyed in reverse order, so the bank goes first, then the sampler, the host
    // and the folder. This matters because the bank is a child of the sampler: a parent deletes
    // its remaining children, and bank_ would then delete the same object again.
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedHost> host_;
    // Stands in for the sampler window, the bank's parent: shown, framed.
    std::unique_ptr<QWidget> sampler_;
    std::unique_ptr<TForm2> bank_;
};

// A failed QVERIFY here makes QTest skip the test function. The sampler window is created in the
// first run and kept for later ones, so the wait for its exposure is paid once.
void TestColorBank::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    if (!sampler_) {
        sampler_ = std::make_unique<QWidget>();
        sampler_->setGeometry(700, 50, 230, 110);
        sampler_->show();
        QVERIFY(QTest::qWaitForWindowExposed(sampler_.get()));
    }
}

// The bank goes before the host it was built on, and the host before the folder that holds its
// settings file. The sampler stays for the next test.
void TestColorBank::cleanup()
{
    bank_.reset();
    host_.reset();
    dir_.reset();
}

// Opening with WriteOnly truncates, so a second call replaces the earlier settings instead of
// adding to them. Text mode is left out to keep "\n" as one byte on every platform. The file is
// flushed and closed when it goes out of scope, which is before any openBank() that follows.
void TestColorBank::writeIni(const QByteArray &bytes) const
{
    QFile file(iniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker separates a file that was not created from one that is empty;
// enterInANoteDoesNotClose() relies on it.
QByteArray TestColorBank::iniBytes() const
{
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Each call builds a new host, so copies, errors and help requests recorded earlier are gone;
// check them before reopening. The old bank is destroyed first because it still refers to the old
// host.
void TestColorBank::openBank()
{
    bank_.reset();
    host_ = std::make_unique<ScriptedHost>(iniPath());
    bank_ = std::make_unique<TForm2>(*host_, sampler_.get());
    QVERIFY(!bank_->isVisible());
    bank_->show();
    // Frame sizes are dependable once the window system has shown the window, and several tests
    // compare frameGeometry().
    QVERIFY(QTest::qWaitForWindowExposed(bank_.get()));
}

// Selects the row without opening the menu: tests trigger the actions directly afterwards. The
// point (5, 5) lies well inside a swatch of 83 x 21.
void TestColorBank::pressOn(int row, Qt::MouseButton button)
{
    QTest::mousePress(swatch(row), button, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(swatch(row), button, Qt::NoModifier, QPoint(5, 5));
}

// Goes through the real Save action, so the captured colour and HTML code have to be in place, and
// the row current, before trigger(). The HTML code is taken from the host rather than worked out
// from the colour, so callers pass a matching pair. The row is still the current one on return.
void TestColorBank::fillRow(int row, RawColor color, const QString &html, const QString &noteText)
{
    bank_->setCapturedColor(color);
    host_->captured = html;
    pressOn(row);
    item("mnuPopupSave")->trigger();
    note(row)->setText(noteText);
}

// Rows are 24 pixels apart, so checking rows 1, 2 and 19 pins the whole grid: the swatch of row 19
// starts at 36 + 18 * 24 = 468 and its labels at 40 + 18 * 24 = 472.
void TestColorBank::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("captured swatch") << "STextColorToSave" << QRect(384, 5, 137, 25);
    QTest::newRow("row 1 number") << "Label21" << QRect(5, 40, 19, 13);
    QTest::newRow("row 1 swatch") << "SText1" << QRect(32, 36, 83, 21);
    QTest::newRow("row 1 HTML") << "Label1" << QRect(122, 40, 60, 13);
    QTest::newRow("row 1 note") << "Edit1" << QRect(188, 36, 335, 21);
    QTest::newRow("row 2 swatch") << "SText2" << QRect(32, 60, 83, 21);
    QTest::newRow("row 19 number") << "Label39" << QRect(5, 472, 19, 13);
    QTest::newRow("row 19 swatch") << "SText19" << QRect(32, 468, 83, 21);
    QTest::newRow("row 19 HTML") << "Label19" << QRect(122, 472, 60, 13);
    QTest::newRow("row 19 note") << "Edit19" << QRect(188, 468, 335, 21);
    QTest::newRow("close button") << "ButClose" << QRect(448, 512, 80, 25);
}

void TestColorBank::layout()
{
    // This local hides the control() helper, which is why the widget is fetched with findChild()
    // below.
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    // Built without openBank(), since geometry inside the window can be checked without showing
    // it. No settings file exists here, and resize() sets the client area, so the frame's
    // thickness plays no part.
    host_ = std::make_unique<ScriptedHost>(iniPath());
    bank_ = std::make_unique<TForm2>(*host_, sampler_.get());
    // The layout is designed for a client area of 538 x 551.
    bank_->resize(538, 551);
    auto *widget = bank_->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
}

void TestColorBank::captionsAndNames()
{
    openBank();
    TForm2 &b = *bank_;
    QCOMPARE(b.windowTitle(),
        QStringLiteral(" Color Bank - hit Cancel to close; right-click colors for menu"));
    QCOMPARE(label("Label188")->text(), QStringLiteral("Color:"));
    QCOMPARE(label("Label188")->pos(), QPoint(32, 12));
    QCOMPARE(label("Label411")->text(), QStringLiteral("HTML:"));
    QCOMPARE(label("Label411")->pos(), QPoint(124, 12));
    QCOMPARE(label("Label245")->text(), QStringLiteral("Note:"));
    QCOMPARE(label("Label245")->pos(), QPoint(188, 12));
    const QLabel *capturedCaption = label("Label315");
    QCOMPARE(capturedCaption->text(), QStringLiteral("Captured color:"));
    QVERIFY(capturedCaption->wordWrap());
    // Right-aligned on two lines ending at x = 371; wider than 46 only where a word
    // would not fit.
    QCOMPARE(capturedCaption->geometry().right(), 326 + 46 - 1);
    // Top 4 and height 26 leave room for two lines of 13 pixels, the height of the other captions.
    QCOMPARE(capturedCaption->geometry().top(), 4);
    QCOMPARE(capturedCaption->height(), 26);
    QVERIFY(capturedCaption->width() >= 46);
    QVERIFY(
        capturedCaption->width() > capturedCaption->fontMetrics().horizontalAdvance("Captured"));
    // Label20 is the help hint, not a row number; the numbers begin at Label21.
    QCOMPARE(label("Label20")->text(), QStringLiteral("Press F1 for help"));
    QCOMPARE(label("Label20")->pos(), QPoint(16, 516));
    QCOMPARE(closeButton()->text(), QStringLiteral("&Close"));
    QCOMPARE(control<ColorSwatch>("STextColorToSave")->toolTip(),
        QStringLiteral(" The color you can save now "));
    QCOMPARE(b.font().pixelSize(), 12);
    for (int i = 1; i <= TForm2::RowCount; ++i) {
        // Row i's number is the label named for 20 + i.
        const QLabel *number = label(QStringLiteral("Label%1").arg(20 + i));
        QCOMPARE(number->text(), QString::number(i));
        QVERIFY(number->alignment() & Qt::AlignRight);
        // The swatch keeps the unresolved system colour, while its palette, checked further down,
        // holds the resolved one. Keeping them apart lets an empty row be saved as "button face"
        // whatever the scheme is.
        QCOMPARE(swatch(i)->color(), clBtnFace);
        QVERIFY(!swatch(i)->accessibleName().isEmpty());
    }
    // The ampersands are part of text() and mark the keyboard mnemonics. Comparing the full list
    // fixes the order as well, and an added separator would show up as one more entry.
    const QStringList items = { "&Save color", "Copy &HTML code", "Copy HTML color &name",
        "Copy &RGB values", "Copy &TColor", "&Remove color" };
    QStringList captions;
    for (const QAction *action : menu()->actions())
        captions.append(action->text());
    QCOMPARE(captions, items);
    // Empty swatches and the window show the scheme's button face.
    QCOMPARE(swatch(3)->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(b.palette().color(QPalette::Window), QColor(192, 192, 192));
}

void TestColorBank::resizing()
{
    openBank();
    // 100 pixels wider and 40 taller than the design size: the captured swatch grows from 137 to
    // 237 and the notes from 335 to 435, while the Close button keeps its size and moves from
    // (448, 512) to (548, 552).
    bank_->resize(538 + 100, 551 + 40);
    QCOMPARE(captured()->geometry(), QRect(384, 5, 237, 25));
    QCOMPARE(note(1)->geometry(), QRect(188, 36, 435, 21));
    QCOMPARE(note(19)->geometry(), QRect(188, 468, 435, 21));
    QCOMPARE(closeButton()->geometry(), QRect(548, 552, 80, 25));
    // Everything else stays where it is.
    QCOMPARE(swatch(19)->geometry(), QRect(32, 468, 83, 21));
    QCOMPARE(label("Label20")->pos(), QPoint(16, 516));
    QCOMPARE(label("Label315")->geometry().right(), 371);
}

void TestColorBank::minimumSizeFromSettings()
{
    // The stored size of 300 x 200 is below the minimum and is raised to 420 x 578, but the stored
    // position is kept.
    writeIni("[form2]\nleft=70\ntop=80\nwidth=300\nheight=200\n");
    openBank();
    QCOMPARE(bank_->frameGeometry(), QRect(70, 80, 420, 578));
    // The user cannot make it smaller either.
    const QSize frame = bank_->frameGeometry().size() - bank_->size();
    // The minimum of 420 x 578 counts the window frame, whereas minimumSize() is about the client
    // area, so the frame's share is added before comparing.
    QCOMPARE(bank_->minimumSize() + frame, QSize(420, 578));

    // Left and top are absent and fall back to 30, 30. The size is above the minimum in both
    // directions and is taken as stored.
    writeIni("[form2]\nwidth=700\nheight=600\n");
    openBank();
    QCOMPARE(bank_->frameGeometry(), QRect(30, 30, 700, 600));
}

// Coordinates are limited to the range -32767 to 32767, and sizes to between 420 x 578 and the
// available desktop. Bounds missing from a row take their defaults: 30, 30 for the place and 546 x
// 578 for the size.
void TestColorBank::boundsBeyondTheScreens_data()
{
    QTest::addColumn<QByteArray>("bounds");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QSize>("size"); // empty: the size of the screens' available area
    QTest::newRow("top at the edge of int")
        << QByteArray("top=2147483647") << QPoint(30, 32767) << QSize(546, 578);
    QTest::newRow("left at the negative edge of int")
        << QByteArray("left=-2147483648") << QPoint(-32767, 30) << QSize(546, 578);
    QTest::newRow("size at the edge of int")
        << QByteArray("width=2147483647\nheight=2147483647") << QPoint(30, 30) << QSize();
    QTest::newRow("size 100000") << QByteArray("width=100000\nheight=100000") << QPoint(30, 30)
                                 << QSize();
    QTest::newRow("negative size: the minimum")
        << QByteArray("width=-5\nheight=-2147483648") << QPoint(30, 30) << QSize(420, 578);
}

void TestColorBank::boundsBeyondTheScreens()
{
    QFETCH(QByteArray, bounds);
    QFETCH(QPoint, place);
    QFETCH(QSize, size);
    // A default QSize is -1 x -1 and counts as empty, so it can mark the rows whose expected size
    // depends on the machine running the test.
    if (size.isEmpty())
        size = QGuiApplication::primaryScreen()->availableVirtualGeometry().size();
    writeIni("[form2]\n" + bounds + "\n");
    openBank();
    QCOMPARE(bank_->frameGeometry(), QRect(place, size));
    // What was shown is written back.
    closeButton()->click();
    // A new IniFile reads what is on disk, not what the bank's host holds in memory. The default 0
    // appears in none of the expected bounds, so a missing key fails the comparison.
    const kit::IniFile ini(iniPath());
    QCOMPARE(QRect(ini.readInteger("form2", "left", 0), ini.readInteger("form2", "top", 0),
                 ini.readInteger("form2", "width", 0), ini.readInteger("form2", "height", 0)),
        QRect(place, size));
}

void TestColorBank::menuOpensOnASwatch()
{
    openBank();
    // No row is current until a swatch has been pressed, so a menu action has nothing to work on
    // before that.
    QCOMPARE(bank_->currentSwatch(), nullptr);
    pressOn(4);
    QCOMPARE(bank_->currentSwatch(), swatch(4));
    QContextMenuEvent request(
        QContextMenuEvent::Mouse, QPoint(5, 5), swatch(4)->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(swatch(4), &request);
    // Polls instead of checking once, since the popup may need a turn of the event loop to appear.
    QTRY_VERIFY(menu()->isVisible());
    menu()->hide();
    // Any button makes the swatch the current one.
    pressOn(9, Qt::LeftButton);
    QCOMPARE(bank_->currentSwatch(), swatch(9));
    pressOn(2, Qt::MiddleButton);
    // The label and the note are found through the current swatch, so pressing SText2 must lead to
    // Label2 and Edit2.
    QCOMPARE(bank_->CurrentHtmlLabel(), htmlCode(2));
    QCOMPARE(bank_->CurrentNoteEdit(), note(2));
}

// The TColor item copies the raw value and the other two numeric or named forms use the resolved
// one. An empty row therefore gives $8000000F as TColor, but 192,192,192 and Silver through the
// silver scheme. In 0x000080FF the low byte is red, hence the HTML code FF8000.
void TestColorBank::copies_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("clipboard");

    const int empty = clBtnFace;
    QTest::newRow("HTML code, empty row") << empty << ""
                                          << "mnuPopupCopyHTMLCode"
                                          << "";
    QTest::newRow("HTML code, red") << pureRed << "FF0000"
                                    << "mnuPopupCopyHTMLCode"
                                    << "FF0000";
    QTest::newRow("TColor, empty row") << empty << ""
                                       << "mnuPopupCopyTColor"
                                       << "$8000000F";
    QTest::newRow("TColor, red") << pureRed << "FF0000"
                                 << "mnuPopupCopyTColor"
                                 << "$000000FF";
    QTest::newRow("RGB, empty row: button face") << empty << ""
                                                 << "mnuPopupCopyRGBvalues"
                                                 << "192,192,192";
    QTest::newRow("RGB, red") << pureRed << "FF0000"
                              << "mnuPopupCopyRGBvalues"
                              << "255,0,0";
    QTest::newRow("name, empty row: button face") << empty << ""
                                                  << "mnuPopupCopyHTMLColorName"
                                                  << "Silver";
    QTest::newRow("name, red") << pureRed << "FF0000"
                               << "mnuPopupCopyHTMLColorName"
                               << "Red";
    QTest::newRow("name, unnamed colour") << 0x000080FF << "FF8000"
                                          << "mnuPopupCopyHTMLColorName"
                                          << "";
    QTest::newRow("name, none value") << clNone << "FFFFFF"
                                      << "mnuPopupCopyHTMLColorName"
                                      << "None";
}

void TestColorBank::copies()
{
    QFETCH(int, color);
    QFETCH(QString, html);
    QFETCH(QString, action);
    QFETCH(QString, clipboard);
    // The row is loaded from the file, not saved through the menu, so values such as clNone need
    // no capture. For an empty row the line reads 5=-2147483633, the signed decimal form of
    // 0x8000000F.
    writeIni(QStringLiteral("[form2]\n5=%1\n5h=%2\n").arg(color).arg(html).toUtf8());
    openBank();
    pressOn(5);
    auto *item = menu()->findChild<QAction *>(action);
    QVERIFY(item);
    item->trigger();
    // Counting matters where the expected text is empty: the copy has to happen even when there is
    // nothing to put on the clipboard.
    QCOMPARE(host_->copies, 1);
    QCOMPARE(host_->clipboard, clipboard);
}

void TestColorBank::copyWithoutCurrentSwatchDoesNothing()
{
    openBank();
    // Runs through all the menu's actions, Save and Remove included, which is why the rows are
    // checked as well as the clipboard.
    for (QAction *item : menu()->actions())
        item->trigger();
    QCOMPARE(host_->copies, 0);
    QCOMPARE(host_->errors, QStringList());
    for (int i = 1; i <= TForm2::RowCount; ++i)
        QCOMPARE(swatch(i)->color(), clBtnFace);
}

void TestColorBank::copyWhileClipboardHeldShowsError()
{
    openBank();
    fillRow(1, pureRed, "FF0000", "");
    // fillRow() has left row 1 current, so the copy below needs no further press.
    host_->clipboardHeld = true;
    item("mnuPopupCopyHTMLCode")->trigger();
    QCOMPARE(host_->errors, QStringList { "Cannot open clipboard" });
    QCOMPARE(host_->errorParents.value(0), bank_.get());
    QCOMPARE(host_->clipboard, QStringLiteral("<untouched>"));
}

void TestColorBank::saveKeepsTheNote()
{
    openBank();
    // Read from the low byte up, 0x00123456 is red 0x56, green 0x34 and blue 0x12, which gives the
    // HTML code 563412.
    fillRow(3, 0x00123456, "563412", "grass, lap 2");
    QCOMPARE(swatch(3)->color(), 0x00123456);
    QCOMPARE(htmlCode(3)->text(), QStringLiteral("563412"));

    fillRow(3, pureRed, "FF0000", note(3)->text());
    QCOMPARE(swatch(3)->color(), pureRed);
    QCOMPARE(swatch(3)->palette().color(QPalette::Window), QColor(255, 0, 0));
    QCOMPARE(htmlCode(3)->text(), QStringLiteral("FF0000"));
    QCOMPARE(note(3)->text(), QStringLiteral("grass, lap 2"));
    // The captured colour stays for the next save.
    QCOMPARE(captured()->color(), pureRed);
}

void TestColorBank::removeClearsTheRow()
{
    openBank();
    fillRow(6, pureRed, "FF0000", "kerb");
    pressOn(6);
    item("mnuPopupRemoveColor")->trigger();
    QCOMPARE(swatch(6)->color(), clBtnFace);
    QCOMPARE(swatch(6)->palette().color(QPalette::Window), QColor(192, 192, 192));
    QCOMPARE(htmlCode(6)->text(), QString());
    QCOMPARE(note(6)->text(), QString());
    closeButton()->click();
    const kit::IniFile ini(iniPath());
    // Read as a string with "?" as the default, so that a key written with an empty value differs
    // from a key that is absent. Removing a color keeps all three keys in the file.
    QCOMPARE(ini.readString("form2", "6", "?"), QStringLiteral("-2147483633"));
    QCOMPARE(ini.readString("form2", "6h", "?"), QString());
    QCOMPARE(ini.readString("form2", "6n", "?"), QString());
}

void TestColorBank::closingWritesAllKeysInOrder()
{
    // Other sections stay; every key of "form2" is written, empty rows included.
    writeIni("[position]\nleft=5\n[form2]\n2n=old note\n");
    openBank();
    // Row 2 has an old note in the file, so saving has to replace one key and add the others.
    fillRow(2, pureRed, "FF0000", "new note");
    closeButton()->click();
    QVERIFY(!bank_->isVisible());
    QCOMPARE(bank_->result(), int(QDialog::Accepted));

    // Closing hides the window without destroying it; bank_ still owns it, so its bounds and
    // result can be read.
    const QRect bounds = bank_->frameGeometry();
    // The comparison is byte for byte. A key that exists keeps its place, so 2n stays on top of
    // the section; new keys follow in the order they are written: the bounds, then for each row
    // the color, the HTML code and the note.
    QByteArray expected = "[position]\nleft=5\n[form2]\n2n=new note\n";
    expected += QStringLiteral("left=%1\ntop=%2\nwidth=%3\nheight=%4\n")
                    .arg(bounds.x())
                    .arg(bounds.y())
                    .arg(bounds.width())
                    .arg(bounds.height())
                    .toUtf8();
    for (int i = 1; i <= TForm2::RowCount; ++i) {
        if (i == 2)
            expected += "2=255\n2h=FF0000\n"; // 2n was already there, replaced in place
        else
            expected += QStringLiteral("%1=-2147483633\n%1h=\n%1n=\n").arg(i).toUtf8();
    }
    QCOMPARE(iniBytes(), expected);
}

// Esc gives Accepted here, unlike a plain QDialog, where it rejects. The frame's close box gives
// Rejected but must save just the same.
void TestColorBank::everyWayOfClosingSavesTheSame_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Close button") << "button" << int(QDialog::Accepted);
    QTest::newRow("Esc in a note") << "esc" << int(QDialog::Accepted);
    QTest::newRow("frame's close box") << "frame" << int(QDialog::Rejected);
}

void TestColorBank::everyWayOfClosingSavesTheSame()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    openBank();
    // Moves away from the default place of 30, 30, so the saved position must come from the window
    // as it stands.
    bank_->move(40, 50);
    fillRow(19, 0x00ABCDEF, "EFCDAB", "last row");
    note(7)->setFocus();
    if (how == "button")
        QTest::mouseClick(closeButton(), Qt::LeftButton);
    else if (how == "esc")
        QTest::keyClick(note(7), Qt::Key_Escape);
    else
        bank_->close();
    QVERIFY(!bank_->isVisible());
    QCOMPARE(bank_->result(), result);

    const kit::IniFile ini(iniPath());
    QCOMPARE(ini.readInteger("form2", "left", 0), 40);
    QCOMPARE(ini.readInteger("form2", "top", 0), 50);
    QCOMPARE(ini.readInteger("form2", "width", 0), bank_->frameGeometry().width());
    QCOMPARE(ini.readInteger("form2", "height", 0), bank_->frameGeometry().height());
    QCOMPARE(ini.readInteger("form2", "19", 0), 0x00ABCDEF);
    QCOMPARE(ini.readString("form2", "19h", "?"), QStringLiteral("EFCDAB"));
    QCOMPARE(ini.readString("form2", "19n", "?"), QStringLiteral("last row"));
    QCOMPARE(ini.readInteger("form2", "1", 0), clBtnFace);
    // Has to come before the next openBank(), which replaces the host and its error list.
    QCOMPARE(host_->errors, QStringList());

    // The next start finds the bank as it was left.
    openBank();
    QCOMPARE(bank_->frameGeometry().topLeft(), QPoint(40, 50));
    QCOMPARE(swatch(19)->color(), 0x00ABCDEF);
    QCOMPARE(htmlCode(19)->text(), QStringLiteral("EFCDAB"));
    QCOMPARE(note(19)->text(), QStringLiteral("last row"));
}

void TestColorBank::notesComeBackAsTheFileKeepsThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("nextStart");
    QTest::newRow("plain") << "pit lane"
                           << "pit lane";
    QTest::newRow("leading and trailing blanks") << "   pit lane  "
                                                 << "pit lane";
    QTest::newRow("enclosed in quotes") << "\"pit lane\""
                                        << "pit lane";
    QTest::newRow("enclosed in single quotes") << "'pit lane'"
                                               << "pit lane";
    QTest::newRow("inner quotes stay") << "the \"pit\" lane"
                                       << "the \"pit\" lane";
    // Longer text is cut on the way through the file: of 3000 characters, 2047 come back.
    QTest::newRow("3000 characters") << QString(3000, u'a') << QString(2047, u'a');
}

void TestColorBank::notesComeBackAsTheFileKeepsThem()
{
    QFETCH(QString, typed);
    QFETCH(QString, nextStart);
    openBank();
    note(8)->setText(typed);
    // The note on screen is not what is tested: the bank has to be closed and opened again for the
    // text to pass through the file.
    closeButton()->click();
    openBank();
    QCOMPARE(note(8)->text(), nextStart);
}

void TestColorBank::editedSettingsReadIndependently()
{
    // An HTML code with an empty swatch, hexadecimal colours, a key in other case,
    // a colour that does not convert.
    writeIni("[FORM2]\n1h=00FF00\n2=$000000FF\n3=0x00FF00\n4=green\n5H=ABCDEF\n6N=\"  x \"\n");
    openBank();
    // The keys of a row do not depend on one another: row 1 has an HTML code but no color, so its
    // swatch stays at button face while the code is shown.
    QCOMPARE(swatch(1)->color(), clBtnFace);
    QCOMPARE(htmlCode(1)->text(), QStringLiteral("00FF00"));
    QCOMPARE(swatch(2)->color(), pureRed);
    QCOMPARE(swatch(3)->color(), 0x0000FF00);
    // "green" is not a number, so the swatch falls back to the default for a missing color.
    QCOMPARE(swatch(4)->color(), clBtnFace);
    QCOMPARE(htmlCode(5)->text(), QStringLiteral("ABCDEF"));
    // The quotes are stripped but the blanks inside them stay, which is how a note with outer
    // blanks can be kept by hand.
    QCOMPARE(note(6)->text(), QStringLiteral("  x "));
    QCOMPARE(bank_->frameGeometry(), QRect(30, 30, 546, 578));
}

void TestColorBank::htmlCodeShowsAsTyped()
{
    // A hand-edited file may hold markup; the row shows the characters, not
    // formatted text.
    const QString typed = QStringLiteral("<b>x</b>");
    writeIni("[form2]\n7h=<b>x</b>\n");
    openBank();
    QCOMPARE(htmlCode(7)->text(), typed);
    // text() returns the same string however the label draws it, so the width is the telling
    // check: drawn as rich text, the label would need room for a single bold x.
    QVERIFY(htmlCode(7)->sizeHint().width() >= htmlCode(7)->fontMetrics().horizontalAdvance(typed));
}

void TestColorBank::failedWriteShowsOneErrorAndCloses()
{
    // The folder "gone" does not exist, so the file cannot be created. openBank() is bypassed
    // because it uses the path from iniPath().
    const QString missing = dir_->filePath("gone/pimsel.ini");
    host_ = std::make_unique<ScriptedHost>(missing);
    bank_ = std::make_unique<TForm2>(*host_, sampler_.get());
    bank_->show();
    closeButton()->click();
    QVERIFY(!bank_->isVisible());
    // One message in all, although closing writes many keys, and the window closes despite the
    // failure.
    QCOMPARE(host_->errors, QStringList { "Unable to write to " + missing });
    QCOMPARE(host_->errorParents.value(0), bank_.get());
    QVERIFY(!QFile::exists(missing));
}

void TestColorBank::f1AsksForTopic2BeforeTheFocusedControl()
{
    openBank();
    // Key handling through shortcuts depends on the window being active, so it is activated before
    // the note gets the focus.
    bank_->activateWindow();
    note(4)->setFocus();
    QTest::keyClicks(note(4), "ab");
    QTest::keyClick(note(4), Qt::Key_F1);
    QCOMPARE(host_->help.size(), 1);
    // Help is requested over the bank with topic 2, not over the note that had the focus, and the
    // text typed so far is untouched.
    QCOMPARE(host_->help[0].first, bank_.get());
    QCOMPARE(host_->help[0].second, 2);
    QCOMPARE(note(4)->text(), QStringLiteral("ab"));
    // From the button too.
    QTest::keyClick(closeButton(), Qt::Key_F1);
    QCOMPARE(host_->help.size(), 2);
    QVERIFY(bank_->isVisible());
}

void TestColorBank::enterInANoteDoesNotClose()
{
    openBank();
    // In a QDialog, Enter in a line edit would normally press the default button. Return is the
    // main key and Enter the one on the keypad; neither may close the bank, and with no close
    // there is no save, so the file is still missing.
    QTest::keyClick(note(1), Qt::Key_Return);
    QTest::keyClick(note(1), Qt::Key_Enter);
    QVERIFY(bank_->isVisible());
    QCOMPARE(iniBytes(), QByteArray("<missing>"));
}

QTEST_MAIN(TestColorBank)
#include "tst_colorbank.moc"
