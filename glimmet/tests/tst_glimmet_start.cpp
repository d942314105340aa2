// The saver's command line: the folder it saves into, read as the program
// reads it, used by the window, and the real program run for what only
// main() does.
#include "CaptureSession.h"
#include "Form1.h"
#include "GlimmetCommandLine.h"
#include "ProgramRun.h"
#include "ScriptedCaptureSystem.h"
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using glimmet::Form1;
using glimmet::ScriptedCaptureSystem;
using kit::CommandLine;

// Checks how the arguments become the folder that pictures are saved into: first by calling
// readCommandLine and saveFolder directly, then through a window given one scripted picture, and
// last by running the built program and comparing its exit status and both outputs. The cases
// share one temporary folder, which init makes the working directory so that relative names
// resolve inside it. The _data methods fill tables whose columns their namesakes fetch by name,
// and the metatype lets an Outcome be such a column.
Q_DECLARE_METATYPE(CommandLine::Outcome)

class TestGlimmetStart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readCommandLine_data();
    void readCommandLine();
    void savesIntoTheFolderNamed();
    void program_data();
    void program();

private:
    QTemporaryDir dir; // holds "pictures/", "a file" and is the working directory
    QString savedWorkingDirectory;
};

// Qt Test runs this before every row, so each step has to bear repeating: mkpath succeeds on a
// folder that is already there, and opening for writing just empties the existing file.
void TestGlimmetStart::init()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    QFile file(dir.filePath(QStringLiteral("a file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Must be read before setCurrent, as cleanup has no other way to find the way back.
    savedWorkingDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
}

void TestGlimmetStart::cleanup()
{
    QDir::setCurrent(savedWorkingDirectory);
    // A glimm000.bmp left here would end the wait in savesIntoTheFolderNamed at once, before the
    // window had saved anything.
    for (const QString &name : QDir(dir.filePath("pictures")).entryList(QDir::Files))
        QFile::remove(dir.filePath("pictures/" + name));
    for (const QString &name : QDir(dir.path()).entryList({ "glimm*" }, QDir::Files))
        QFile::remove(dir.filePath(name));
}

void TestGlimmetStart::readCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Outcome>("outcome");
    QTest::addColumn<QString>("folder"); // below the test's folder; "" for none
    QTest::addColumn<QString>("error");
    using O = CommandLine::Outcome;
    // The first entry is the program's own name, as in argv, so the folder is the second one.
    QTest::newRow("no folder: the working directory") << QStringList { "glimmet" } << O::Run << ""
                                                      << "";
    QTest::newRow("a folder by its relative name")
        << QStringList { "glimmet", "pictures" } << O::Run << "pictures"
        << "";
    QTest::newRow("a folder with a closing slash")
        << QStringList { "glimmet", "./pictures/" } << O::Run << "pictures"
        << "";
    QTest::newRow("the working directory by name")
        << QStringList { "glimmet", "." } << O::Run << "."
        << "";
    QTest::newRow("a folder that does not exist")
        << QStringList { "glimmet", "gone" } << O::Error << ""
        << "glimmet: 'gone' is not a folder.";
    QTest::newRow("a file") << QStringList { "glimmet", "a file" } << O::Error << ""
                            << "glimmet: 'a file' is not a folder.";
    // The message quotes the surplus argument, not the first folder, although both exist.
    QTest::newRow("two folders") << QStringList { "glimmet", "pictures", "." } << O::Error << ""
                                 << "glimmet: Too many arguments: '.'. Try 'glimmet --help'.";
}

void TestGlimmetStart::readCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Outcome, outcome);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    const CommandLine line = glimmet::readCommandLine(arguments);
    QCOMPARE(line.outcome, outcome);
    // An empty result is expected both for an error and for a run without a folder, so only the
    // outcome tells these apart. For "." absolutePath drops the dot, which leaves the test's
    // folder itself.
    const QString expected
        = folder.isEmpty() ? QString() : QDir(dir.filePath(folder)).absolutePath();
    QCOMPARE(glimmet::saveFolder(line), expected);
    if (outcome == CommandLine::Outcome::Error)
        QCOMPARE(line.text, error);
}

void TestGlimmetStart::savesIntoTheFolderNamed()
{
    const CommandLine line = glimmet::readCommandLine({ "glimmet", "pictures" });
    QCOMPARE(line.outcome, CommandLine::Outcome::Run);
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, glimmet::saveFolder(line));
    QImage copied(6, 4, QImage::Format_RGB32);
    copied.fill(qRgb(10, 20, 30));
    system.putImage(copied);
    QTRY_VERIFY(QFile::exists(dir.filePath("pictures/glimm000.bmp")));
    // The test's folder is the working directory, so a window that ignored the named folder would
    // have saved here.
    QVERIFY(!QFile::exists(dir.filePath("glimm000.bmp")));
    QCOMPARE(QImage(dir.filePath("pictures/glimm000.bmp")).pixel(0, 0), qRgb(10, 20, 30));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestGlimmetStart::program_data()
{
    // Unlike the rows of readCommandLine_data, these arguments leave out the program's name.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--version") << QStringList { "--version" } << 0 << "glimmet " KIT_VERSION "\n"
                               << "";
    // The program sees the session this test sees.
    const QString session
        = glimmet::describeCaptureSession(glimmet::detectCaptureSession(kit::detectWindowing()));
    // The expected text comes from the program's own functions, so this row checks that main()
    // prints it to standard output with status 0, not how it is worded.
    QTest::newRow("-h") << QStringList { "-h" } << 0
                        << kit::helpText(glimmet::commandLineSyntax(session)) << "";
    QTest::newRow("a folder that does not exist") << QStringList { "gone" } << 2 << ""
                                                  << "glimmet: 'gone' is not a folder.\n";
    QTest::newRow("unknown option") << QStringList { "-q" } << 2 << ""
                                    << "glimmet: Unknown option 'q'. Try 'glimmet --help'.\n";
}

void TestGlimmetStart::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    kit::checkProgramRun(QStringLiteral(GLIMMET_PROGRAM), arguments, status, out, err, dir.path());
}

QTEST_MAIN(TestGlimmetStart)
#include "tst_glimmet_start.moc"
