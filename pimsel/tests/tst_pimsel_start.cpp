// Where pimsel finds its help file and keeps its settings, as a copy of its
// own or installed, and its command line, with the real program run for what only main() does.
#include "PimselCommandLine.h"
#include "ProgramFiles.h"
#include "ProgramRun.h"
#include "SamplerSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPimselStart : public QObject {
    Q_OBJECT
private slots:
    void helpFile_data();
    void helpFile();
    void settingsFile_data();
    void settingsFile();
    void program_data();
    void program();
};

namespace {

// An installation below root: bin/ for the program, share/pimsel/ for the
// installed help file, with the help file beside the program and in share/
// as asked.
void makeInstallation(const QTemporaryDir &root, bool beside, bool installed)
{
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("bin"));
    QVERIFY(QDir(root.path()).mkpath("share/pimsel"));
    for (const auto &[wanted, name] : { std::pair { beside, "bin/pimsel.hlp" },
             std::pair { installed, "share/pimsel/pimsel.hlp" } }) {
        QFile file(root.filePath(QLatin1String(name)));
        if (wanted)
            QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

void TestPimselStart::helpFile_data()
{
    // An installation: <root>/bin holds the program, <root>/share/pimsel the
    // installed help file. Each row says which of the two files exist.
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("found"); // below <root>
    QTest::newRow("beside the program") << true << false << "bin/pimsel.hlp";
    QTest::newRow("installed") << false << true << "share/pimsel/pimsel.hlp";
    QTest::newRow("both: the one beside the program first") << true << true << "bin/pimsel.hlp";
    QTest::newRow("neither: the missing-file message names the one beside")
        << false << false << "bin/pimsel.hlp";
}

void TestPimselStart::helpFile()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, found);
    QTemporaryDir root;
    makeInstallation(root, beside, installed);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(pimsel::helpFilePath(root.filePath("bin")), root.filePath(found));
    // A folder named like the file is no help file.
    if (!beside && !installed) {
        QVERIFY(QDir(root.path()).mkpath("share/pimsel/pimsel.hlp"));
        QCOMPARE(pimsel::helpFilePath(root.filePath("bin")), root.filePath(found));
    }
}

void TestPimselStart::settingsFile_data()
{
    // The program's folder can be written in every row.
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("found"); // below <root>
    QTest::newRow("a copy with its help beside it") << true << false << "bin/pimsel.ini";
    QTest::newRow("a copy without help") << false << false << "bin/pimsel.ini";
    QTest::newRow("an installed copy: the configuration folder")
        << false << true << "config/pimsel/pimsel.ini";
    QTest::newRow("a copy beside an installation") << true << true << "bin/pimsel.ini";
}

void TestPimselStart::settingsFile()
{
    QFETCH(bool, beside);
    QFETCH(bool, installed);
    QFETCH(QString, found);
    QTemporaryDir root;
    makeInstallation(root, beside, installed);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFileInfo(root.filePath("bin")).isWritable());
    QCOMPARE(pimsel::settingsFilePath(root.filePath("bin"), root.filePath("config")),
        root.filePath(found));
}

void TestPimselStart::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("--version") << QStringList { "--version" } << 0 << "pimsel 1.4\n"
                               << "";
    // The program sees the session this test sees.
    const QString session
        = pimsel::describeSamplerSession(pimsel::samplerSessionFor(kit::detectWindowing()));
    QTest::newRow("--help") << QStringList { "--help" } << 0
                            << kit::helpText(pimsel::commandLineSyntax(session)) << "";
    QTest::newRow("unknown option") << QStringList { "--zoom=2" } << 2 << ""
                                    << "pimsel: Unknown option 'zoom'. Try 'pimsel --help'.\n";
    QTest::newRow("an argument")
        << QStringList { "colours.ini" } << 2 << ""
        << "pimsel: No arguments are taken, but 'colours.ini' was given. Try 'pimsel --help'.\n";
}

void TestPimselStart::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    kit::checkProgramRun(QStringLiteral(PIMSEL_EXECUTABLE), arguments, status, out, err);
}

QTEST_GUILESS_MAIN(TestPimselStart)
#include "tst_pimsel_start.moc"
