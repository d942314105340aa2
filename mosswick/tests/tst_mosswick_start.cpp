// How the converter is started and fed files from outside: the command line
// (read as the program reads it, and the real program run once per case) and
// files dropped on the window.
#include "MosswickCommandLine.h"
#include "ProgramRun.h"
#include "ScriptedDialogs.h"
#include "Swatch.h"
#include "frmMosswick.h"

#include "PaletteTypes.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using kit::CommandLine;
using mosswick::frmMosswick;
using mosswick::Swatch;

// Lets Qt Test keep an Outcome in a data table; addColumn and QFETCH need the type known to the
// meta-type system, so this stands before their first use.
Q_DECLARE_METATYPE(CommandLine::Outcome)

namespace {

// A RIFF palette whose entry i is (i, 255 - i, 7).
QByteArray riffPalette()
{
    // fromHex skips the spaces, which leaves a header of 24 bytes before the 256 entries of four
    // bytes each.
    QByteArray out = QByteArray::fromHex("52494646 10040000 50414C20 64617461 04040000 0003 0001");
    // The green runs against the red and the blue is fixed, so swapped components or a shifted
    // table give a different colour: entry 10 is (10, 245, 7).
    for (int i = 0; i < 256; ++i)
        out.append(char(i)).append(char(255 - i)).append('\x07').append('\0');
    return out;
}

// A BMP used as a palette source: "BM", 52 header bytes, then the colour
// table (blue, green, red, 0) with entry i = (255 - i, i, 9).
QByteArray bitmap()
{
    QByteArray out("BM");
    // Filler only: no size or offset in these header bytes describes the file. The colour table
    // starts at byte 2 + 52 = 54.
    out.append(52, '\x01');
    // Stored blue first. Entry 10 becomes (245, 10, 9), unlike the RIFF fixture's, so a test can
    // tell which file was loaded.
    for (int i = 0; i < 256; ++i)
        out.append('\x09').append(char(i)).append(char(255 - i)).append('\0');
    // Bytes after the table, so that the file does not end with its last colour.
    out.append(16, '\x07');
    return out;
}

// False if the file cannot be opened or takes fewer bytes than given. The file is closed on
// return, before the window under test reads it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Runs the converter's window in this process, except for program(), which starts the built
// program. Qt Test calls init() and cleanup() around each row, so no row sees a palette, a chosen
// format or a dialog left by an earlier one.
class TestMosswickStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void startFile_data();
    void startFile();
    void drop_data();
    void drop();
    void droppedFileIsTheNextDialogsName();
    void program_data();
    void program();

private:
    // The colour that swatch i shows, read from the widget itself, so a palette that was loaded
    // but not displayed fails the test. The swatch must exist, as the lookup is not checked.
    [[nodiscard]] QRgb entry(int i) const
    {
        return kit::toQRgb(
            window->findChild<Swatch *>(QStringLiteral("Picture1_%1").arg(i))->color());
    }
    // The name of the checked format button, or an empty string while none is checked. The button
    // names equal the tags of the save formats, so startFile() compares both with one column.
    [[nodiscard]] QString checkedFormat() const
    {
        for (const char *name : { "JASC", "MS", "SC", "SC2" }) {
            if (window->findChild<QRadioButton *>(QLatin1String(name))->isChecked())
                return QLatin1String(name);
        }
        return {};
    }
    // The path of a fixture: "riff", "bitmap", "missing" or "folder".
    [[nodiscard]] QString fixture(const QString &kind) const;
    // Sends drag enter and drop with the given URLs; whether the window
    // took the drag.
    bool dropUrls(const QList<QUrl> &urls);

    // The window is built on the dialogs and reads files from the folder, so it is declared last
    // and destroyed first.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<kit::ScriptedDialogs> dialogs;
    std::unique_ptr<frmMosswick> window;
};

void TestMosswickStart::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Nothing creates gone.pal, the file that fixture() returns for "missing".
    QVERIFY(writeFile(dir->filePath("track.pal"), riffPalette()));
    QVERIFY(writeFile(dir->filePath("picture.bmp"), bitmap()));
    QVERIFY(QDir(dir->path()).mkdir("folder"));
    dialogs = std::make_unique<kit::ScriptedDialogs>();
    window = std::make_unique<frmMosswick>(*dialogs);
    window->show();
    // The tests send drags and clicks, so the window has to be on screen before they begin.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestMosswickStart::cleanup()
{
    window.reset();
    dialogs.reset();
    dir.reset();
}

QString TestMosswickStart::fixture(const QString &kind) const
{
    if (kind == "riff")
        return dir->filePath("track.pal");
    if (kind == "bitmap")
        return dir->filePath("picture.bmp");
    if (kind == "missing")
        return dir->filePath("gone.pal");
    if (kind == "folder")
        return dir->filePath("folder");
    return {};
}

// The arguments begin with the program's name, as argv does; the expected files leave it out.
void TestMosswickStart::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Outcome>("outcome");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("no file") << QStringList { "mosswick" } << CommandLine::Outcome::Run
                             << QStringList {};
    QTest::newRow("one file") << QStringList { "mosswick", "a.pal" } << CommandLine::Outcome::Run
                              << QStringList { "a.pal" };
    // An error hands back no files at all, not even the first one, which would have been
    // acceptable alone.
    QTest::newRow("two files") << QStringList { "mosswick", "a.pal", "b.pal" }
                               << CommandLine::Outcome::Error << QStringList {};
    QTest::newRow("an option the converter lacks") << QStringList { "mosswick", "--palette1",
        "a.pal" } << CommandLine::Outcome::Error << QStringList {};
}

void TestMosswickStart::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Outcome, outcome);
    QFETCH(QStringList, files);
    // Parsing does not need the files to exist: a.pal and b.pal are never created.
    const CommandLine line = kit::parseCommandLine(mosswick::commandLineSyntax(), arguments);
    QCOMPARE(line.outcome, outcome);
    QCOMPARE(line.arguments, files);
}

void TestMosswickStart::startFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRgb>("entry10");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("message");
    // Entry 10 stands for the whole palette. Rows that load nothing expect (10, 10, 10), its
    // colour in a new window, and an empty format, meaning that no button is checked.
    QTest::newRow("RIFF palette") << "riff" << qRgb(10, 245, 7) << "MS" << false;
    QTest::newRow("BMP picture's colour table") << "bitmap" << qRgb(245, 10, 9) << "SC" << false;
    // As after the dialog: a file that cannot be read changes nothing, and
    // a message names it.
    QTest::newRow("missing file") << "missing" << qRgb(10, 10, 10) << "" << true;
    QTest::newRow("a folder") << "folder" << qRgb(10, 10, 10) << "" << true;
    QTest::newRow("no file") << "" << qRgb(10, 10, 10) << "" << false;
}

void TestMosswickStart::startFile()
{
    QFETCH(QString, kind);
    QFETCH(QRgb, entry10);
    QFETCH(QString, format);
    QFETCH(bool, message);
    QStringList arguments { "mosswick" };
    if (!kind.isEmpty())
        arguments << fixture(kind);
    const CommandLine line = kit::parseCommandLine(mosswick::commandLineSyntax(), arguments);
    // Parsing succeeds for the missing file and the folder too; their failure shows only when the
    // file is opened.
    QCOMPARE(line.outcome, CommandLine::Outcome::Run);
    mosswick::openCommandLineFile(*window, line);
    QCOMPARE(entry(10), entry10);
    QCOMPARE(checkedFormat(), format);
    // The window's own idea of the format has to agree with the checked button; no format counts
    // as an empty tag.
    const std::optional<palfmt::SaveFormat> chosen = window->saveFormat();
    QCOMPARE(chosen ? palfmt::tagOf(*chosen) : QString(), format);
    const QList<kit::ScriptedDialogs::Shown> messages = dialogs->messages();
    // Equal sizes mean that nothing but messages was shown, so no file dialog came up either.
    QCOMPARE(dialogs->shown.size(), messages.size());
    QCOMPARE(messages.size(), message ? 1 : 0);
    if (message)
        QVERIFY2(
            messages[0].text.startsWith(QStringLiteral("The palette could not be loaded from %1.\n")
                                            .arg(QDir::toNativeSeparators(fixture(kind)))),
            qPrintable(messages[0].text));
}

// Sends the events straight to the window, without the platform's drag and drop. The drop follows
// even when the drag was refused, so drop() also proves that a refused drop leaves the palette
// alone.
bool TestMosswickStart::dropUrls(const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    return enter.isAccepted();
}

void TestMosswickStart::drop_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QRgb>("entry10");
    QTest::newRow("a palette") << QStringList { "riff" } << false << true << qRgb(10, 245, 7);
    QTest::newRow("a picture") << QStringList { "bitmap" } << false << true << qRgb(245, 10, 9);
    QTest::newRow("two files") << QStringList { "riff", "bitmap" } << false << false
                               << qRgb(10, 10, 10);
    QTest::newRow("a folder") << QStringList { "folder" } << false << false << qRgb(10, 10, 10);
    QTest::newRow("a file that is gone")
        << QStringList { "missing" } << false << false << qRgb(10, 10, 10);
    // No fixture can be remote, so the kinds are empty and drop() adds the URL itself.
    QTest::newRow("a remote file") << QStringList {} << true << false << qRgb(10, 10, 10);
}

void TestMosswickStart::drop()
{
    QFETCH(QStringList, kinds);
    QFETCH(bool, remote);
    QFETCH(bool, accepted);
    QFETCH(QRgb, entry10);
    QVERIFY(window->acceptDrops());
    QList<QUrl> urls;
    for (const QString &kind : kinds)
        urls << QUrl::fromLocalFile(fixture(kind));
    if (remote)
        urls << QUrl(QStringLiteral("https://example.org/track.pal"));
    QCOMPARE(dropUrls(urls), accepted);
    QCOMPARE(entry(10), entry10);
    // A refused drop is silent, while the same missing file on the command line brings a message.
    QVERIFY(dialogs->shown.isEmpty());
}

void TestMosswickStart::droppedFileIsTheNextDialogsName()
{
    QVERIFY(dropUrls({ QUrl::fromLocalFile(fixture("riff")) }));
    // The answer has to be in place before the click, which opens the dialog at once. It names no
    // file, because the test looks at the path the dialog was asked to start from.
    dialogs->answerFile(std::nullopt);
    QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("cmdLoad")), Qt::LeftButton);
    QCOMPARE(dialogs->shown.size(), 1);
    QCOMPARE(dialogs->shown.first().request.initialPath, fixture("riff"));
}

void TestMosswickStart::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // Results go to standard output with status 0, complaints to standard error with status 2, and
    // the other stream stays empty.
    QTest::newRow("--version") << QStringList { "--version" } << 0 << "mosswick 1.3.0\n"
                               << "";
    QTest::newRow("unknown option") << QStringList { "--bogus" } << 2 << ""
                                    << "mosswick: Unknown option 'bogus'. Try 'mosswick --help'.\n";
    // The message names b.pal, the first argument beyond the one allowed.
    QTest::newRow("two files") << QStringList { "a.pal", "b.pal" } << 2 << ""
                               << "mosswick: Too many arguments: 'b.pal'. Try 'mosswick --help'.\n";
}

void TestMosswickStart::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    kit::checkProgramRun(QStringLiteral(MOSSWICK_PROGRAM), arguments, status, out, err);
}

// The window and its swatches are widgets, so this main creates a QApplication.
QTEST_MAIN(TestMosswickStart)
#include "tst_mosswick_start.moc"
