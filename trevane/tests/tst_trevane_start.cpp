// Files given to the track editor from outside: named on the command line
// (read as the program reads it, and the real program run for what only
// main() does) or dropped on a picture view or a palette panel.
#include "Bmp8.h"
#include "ProgramRun.h"
#include "TrevaneCommandLine.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using kit::CommandLine;
using kit::ScriptedDialogs;
using trevane::DropTarget;

// Test columns travel through QVariant, so addColumn and QFETCH need both types declared as
// metatypes, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(CommandLine::Outcome)
Q_DECLARE_METATYPE(std::optional<DropTarget>)

namespace {

// A RIFF palette as the track editor writes it, entry i = (i, 2i, 255 - i).
QByteArray riffPalette()
{
    // 24 header bytes and 256 entries of 4 bytes make 1048. Green wraps above entry 127: entry 200
    // is (200, 144, 55). The tests compare entry 100, (100, 200, 155), which differs from the
    // start-up colours of both panels.
    QByteArray out = QByteArray::fromHex("52494646 10040000 50414C20 64617461 04040000 0003 0001");
    for (int i = 0; i < 256; ++i)
        out.append(char(i)).append(char(2 * i)).append(char(255 - i)).append('\0');
    return out;
}

// A 4 × 3 8-bit picture whose table entry i is (255 - i, i, 3).
QByteArray bitmap()
{
    // The width of 4 needs no row padding. The size, 4 x 3, is what startFiles looks for to tell
    // that the picture has arrived.
    QImage image(4, 3, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(255 - i, i, 3);
    image.setColorTable(table);
    image.fill(5);
    return kit::encodeBmp8(image);
}

// True if the file opened and took every byte. The QFile closes as it goes out of scope, so the
// content is on disk before a test hands the path on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Four 10 x 10 squares with gaps of 10 between them. A QRect includes its last pixel, so view2
// covers x from 20 to 29.
const QRect view1(0, 0, 10, 10);
const QRect view2(20, 0, 10, 10);
const QRect panel1(0, 20, 10, 10);
const QRect panel2(20, 20, 10, 10);

} // namespace

// Files reach the window by three routes here: openCommandLineFiles called on the fixture's
// window, drag events sent to it, and the built program run as a process. The two parsing and
// hit-testing tests need no window of their own, but init opens one for every row all the same.
// The files that init writes are the shared input of the start and drop tests.
class TestTrevaneStart : public QObject, private trevane::testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dropTargets_data();
    void dropTargets();
    void commandLine_data();
    void commandLine();
    void startFiles();
    void startFailureIsTheLoadButtonsMessage_data();
    void startFailureIsTheLoadButtonsMessage();
    void drop_data();
    void drop();
    void program_data();
    void program();

private:
    // The point of a place in the window: "view1", "view2", "panel1" (entry
    // 17), "panel2" (entry 200), or a control's name.
    [[nodiscard]] QPoint place(const QString &name) const;
};

void TestTrevaneStart::init()
{
    QVERIFY(openWindow());
    QVERIFY(writeFile(path("track.pal"), riffPalette()));
    QVERIFY(writeFile(path("picture.bmp"), bitmap()));
    // A RIFF file of another kind, for the case of a palette that is readable but not a track
    // palette. The length 16 is given because the text holds zero bytes, at the first of which the
    // array would otherwise end.
    QVERIFY(
        writeFile(path("wave.pal"), QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + QByteArray(32, 0)));
}

void TestTrevaneStart::cleanup()
{
    QCOMPARE(closeWindow(), 0);
}

// The names are those used in the rows of drop_data. The panels are hit at one swatch inside them,
// and a name that is not one of the four is looked up as a control, whose centre is returned.
QPoint TestTrevaneStart::place(const QString &name) const
{
    if (name == "view1")
        return pictureView(1)->geometry().center();
    if (name == "view2")
        return pictureView(2)->geometry().center();
    if (name == "panel1")
        return swatchCentre(1, 17);
    if (name == "panel2")
        return swatchCentre(2, 200);
    return control<QWidget>(name)->geometry().center();
}

// The rows probe the edges: (29, 9) is still in view 2 while (30, 9) is one pixel past it, and (0,
// 20) is the very corner of panel 1. In the gaps the result is an empty optional.
void TestTrevaneStart::dropTargets_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<std::optional<DropTarget>>("target");
    using K = DropTarget::Kind;
    QTest::newRow("view 1") << QPoint(5, 5) << std::optional(DropTarget { K::Picture, 1 });
    QTest::newRow("view 2's last pixel")
        << QPoint(29, 9) << std::optional(DropTarget { K::Picture, 2 });
    QTest::newRow("just right of view 2") << QPoint(30, 9) << std::optional<DropTarget>();
    QTest::newRow("panel 1's first pixel")
        << QPoint(0, 20) << std::optional(DropTarget { K::Palette, 1 });
    QTest::newRow("panel 2") << QPoint(25, 25) << std::optional(DropTarget { K::Palette, 2 });
    QTest::newRow("between view and panel") << QPoint(5, 15) << std::optional<DropTarget>();
    QTest::newRow("between the views") << QPoint(15, 5) << std::optional<DropTarget>();
}

void TestTrevaneStart::dropTargets()
{
    QFETCH(QPoint, position);
    QFETCH(std::optional<DropTarget>, target);
    // The function gets plain rectangles, views first and then panels, so the answer does not
    // depend on the real window's layout.
    QCOMPARE(trevane::dropTargetAt(position, { view1, view2 }, { panel1, panel2 }), target);
}

void TestTrevaneStart::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Outcome>("outcome");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("palette1");
    QTest::addColumn<QString>("palette2");
    using O = CommandLine::Outcome;
    // The first argument is the program's name and does not count as a picture.
    QTest::newRow("nothing") << QStringList { "trevane" } << O::Run << QStringList {} << ""
                             << "";
    QTest::newRow("picture 1") << QStringList { "trevane", "a.bmp" } << O::Run
                               << QStringList { "a.bmp" } << ""
                               << "";
    // Options may stand before, between or behind the pictures, and take their value as the next
    // argument or after an equals sign.
    QTest::newRow("both pictures and both palettes")
        << QStringList { "trevane", "--palette2", "q.pal", "a.bmp", "b.bmp", "--palette1=p.pal" }
        << O::Run << QStringList { "a.bmp", "b.bmp" } << "p.pal"
        << "q.pal";
    // On an error no part of the line is handed on: the pictures are expected to be empty although
    // the first two were acceptable.
    QTest::newRow("a third picture")
        << QStringList { "trevane", "a.bmp", "b.bmp", "c.bmp" } << O::Error << QStringList {} << ""
        << "";
    QTest::newRow("panel 3") << QStringList { "trevane", "--palette3", "r.pal" } << O::Error
                             << QStringList {} << ""
                             << "";
}

void TestTrevaneStart::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Outcome, outcome);
    QFETCH(QStringList, pictures);
    QFETCH(QString, palette1);
    QFETCH(QString, palette2);
    const CommandLine line = kit::parseCommandLine(trevane::trevaneCommandLineSyntax(), arguments);
    QCOMPARE(line.outcome, outcome);
    // The order of the pictures has to be kept, as the first goes to view 1 and the second to view
    // 2.
    QCOMPARE(line.arguments, pictures);
    QCOMPARE(line.value("palette1"), palette1);
    QCOMPARE(line.value("palette2"), palette2);
}

void TestTrevaneStart::startFiles()
{
    // The same picture is named twice, to fill both views, while a palette is given for panel 2
    // alone, so that panel 1 can show that it was left as it was.
    const CommandLine line = kit::parseCommandLine(trevane::trevaneCommandLineSyntax(),
        { "trevane", "--palette2", path("track.pal"), path("picture.bmp"), path("picture.bmp") });
    trevane::openCommandLineFiles(*w, line);
    // Files named at the start open without a file dialog, and with good files there is no message
    // either.
    QVERIFY(dialogs_->shown.isEmpty());
    for (int p = 1; p <= 2; ++p) {
        QCOMPARE(w->pictureImage(p).size(), QSize(4, 3));
        QVERIFY(control<QPushButton>(QStringLiteral("DrawPic%1").arg(p))->isEnabled());
    }
    // Entry 100 of the file is (100, 2 * 100, 255 - 100).
    QCOMPARE(kit::toQRgb(swatchColor(2, 100)), qRgb(100, 200, 155));
    // The label shows the file's name without its folder.
    QCOMPARE(label("Palette2Name")->text(), QStringLiteral("track.pal"));
    // Panel 1 keeps its start-up grey ramp.
    QCOMPARE(kit::toQRgb(swatchColor(1, 100)), qRgb(100, 100, 100));
    QCOMPARE(label("Palette1Name")->text(), QString());
}

void TestTrevaneStart::startFailureIsTheLoadButtonsMessage_data()
{
    // An empty option leaves the file as a plain argument, which is how picture 1 is named.
    QTest::addColumn<QString>("option"); // empty: picture 1
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("picture that is gone") << ""
                                          << "LoadPic1"
                                          << "gone.bmp";
    // The palette file exists and can be read, so this row reaches the check of the content and
    // not the one for a missing file.
    QTest::newRow("picture that is no bitmap") << ""
                                               << "LoadPic1"
                                               << "track.pal";
    QTest::newRow("palette that is gone") << "--palette1"
                                          << "LoadPal1"
                                          << "gone.pal";
    QTest::newRow("palette that is no track palette") << "--palette1"
                                                      << "LoadPal1"
                                                      << "wave.pal";
}

// The same file is opened twice, first by way of the command line and then with the Load button,
// and both messages must agree in text, title and icon. The wording is thus not repeated here and
// can change in one place.
void TestTrevaneStart::startFailureIsTheLoadButtonsMessage()
{
    QFETCH(QString, option);
    QFETCH(QString, button);
    QFETCH(QString, file);
    const QString named = dir_->filePath(file);
    QStringList arguments { "trevane" };
    if (!option.isEmpty())
        arguments << option;
    arguments << named;
    trevane::openCommandLineFiles(
        *w, kit::parseCommandLine(trevane::trevaneCommandLineSyntax(), arguments));
    QCOMPARE(dialogs_->messages().size(), 1);
    // Taken as a copy, because the list is cleared before the button is tried.
    const ScriptedDialogs::Shown started = dialogs_->messages().first();

    dialogs_->clear();
    dialogs_->answerFile(named);
    QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().size(), 1);
    const ScriptedDialogs::Shown loaded = dialogs_->messages().first();
    QCOMPARE(started.text, loaded.text);
    QCOMPARE(started.title, loaded.title);
    QCOMPARE(started.icon, loaded.icon);
    // Guards against two equal but unhelpful messages: the text has to speak of compatibility or
    // name the file.
    QVERIFY(started.text.contains(QLatin1String("compatible")) || started.text.contains(named));
}

void TestTrevaneStart::drop_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("at");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("picture"); // the view that gets the picture, 0: none
    QTest::addColumn<int>("panel"); // the panel that gets the palette, 0: none
    QTest::addColumn<QString>("message");
    QTest::newRow("picture on view 1") << "picture.bmp"
                                       << "view1" << true << 1 << 0 << "";
    QTest::newRow("picture on view 2") << "picture.bmp"
                                       << "view2" << true << 2 << 0 << "";
    QTest::newRow("palette on panel 1") << "track.pal"
                                        << "panel1" << true << 0 << 1 << "";
    QTest::newRow("palette on panel 2") << "track.pal"
                                        << "panel2" << true << 0 << 2 << "";
    // The place of the drop decides how a file is read, not its suffix. The drop is accepted
    // because the view takes files; the content is refused afterwards with the message of the Load
    // button.
    QTest::newRow("palette on a view: read as a picture")
        << "track.pal"
        << "view1" << true << 0 << 0 << "Not a compatible bitmap.";
    // A control that is neither a view nor a panel refuses the drop, and no message appears.
    QTest::newRow("picture on a button") << "picture.bmp"
                                         << "LoadPic1" << false << 0 << 0 << "";
    QTest::newRow("palette on the copy frame") << "track.pal"
                                               << "Frame1" << false << 0 << 0 << "";
}

// Sends the three events of a drag in the order in which Qt delivers them, then checks both views
// and both panels, so a file that lands in the wrong place fails too.
void TestTrevaneStart::drop()
{
    QFETCH(QString, file);
    QFETCH(QString, at);
    QFETCH(bool, accepted);
    QFETCH(int, picture);
    QFETCH(int, panel);
    QFETCH(QString, message);
    QVERIFY(w->acceptDrops());
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(dir_->filePath(file)) });
    const QPoint position = place(at);
    // Entering is accepted wherever the pointer is, since it may still move on to a view or a
    // panel; the move event is where the position counts.
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &move);
    QCOMPARE(move.isAccepted(), accepted);
    // The drop is sent even when the move was refused, so the window has to judge the position
    // again by itself.
    QDropEvent drop(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &drop);
    QCOMPARE(drop.isAccepted(), accepted);

    for (int p = 1; p <= 2; ++p) {
        // With picture 0 neither view may hold an image; with 1 or 2 exactly that view does.
        QCOMPARE(w->pictureImage(p).isNull(), p != picture);
        // The panel that got the file shows its entry 100. Otherwise panel 1 keeps the rising
        // ramp, 100, and panel 2 the falling one, 255 - 100 = 155.
        QCOMPARE(kit::toQRgb(swatchColor(p, 100)),
            p == panel   ? qRgb(100, 200, 155)
                : p == 1 ? qRgb(100, 100, 100)
                         : qRgb(155, 155, 155));
    }
    QCOMPARE(dialogs_->messages().size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(dialogs_->messages().first().text, message);
}

void TestTrevaneStart::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Asking for the version ends with status 0 and writes to the standard output; the usage
    // errors below end with 2 and write to the error output.
    QTest::newRow("--version") << QStringList { "--version" } << 0 << "trevane " KIT_VERSION "\n"
                               << "";
    QTest::newRow("unknown option") << QStringList { "--palette" } << 2 << ""
                                    << "trevane: Unknown option 'palette'. Try 'trevane --help'.\n";
    // The option comes last, so no argument is left to be its value. The picture in front of it
    // does not rescue the line.
    QTest::newRow("a palette option without its file")
        << QStringList { "a.bmp", "--palette2" } << 2 << ""
        << "trevane: Missing value after '--palette2'. Try 'trevane --help'.\n";
}

void TestTrevaneStart::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // TREVANE_PROGRAM has to be defined by the build as a string literal, since QStringLiteral
    // wraps it at compile time.
    kit::checkProgramRun(QStringLiteral(TREVANE_PROGRAM), arguments, status, out, err);
}

QTEST_MAIN(TestTrevaneStart)
#include "tst_trevane_start.moc"
