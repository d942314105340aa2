// The command-line reading that all four programs share: outcomes, values,
// the one-line errors and the help text.
#include "CommandLine.h"

#include <QTest>

using kit::CommandLine;
using kit::CommandLineSyntax;

// QTest stores the table cells by meta-type, so the enum must be known to it before it can be a
// column type. The macro has to stand outside every namespace.
Q_DECLARE_METATYPE(CommandLine::Outcome)

namespace {

// Two optional pictures and two palette options, as the track editor has.
CommandLineSyntax twoPictures()
{
    CommandLineSyntax syntax;
    syntax.program = QStringLiteral("prog");
    syntax.version = QStringLiteral("1.2");
    syntax.description = QStringLiteral("A test program.");
    syntax.options = {
        QCommandLineOption(QStringLiteral("palette1"), QStringLiteral("Palette of panel 1."),
            QStringLiteral("file")),
        QCommandLineOption(QStringLiteral("palette2"), QStringLiteral("Palette of panel 2."),
            QStringLiteral("file")),
    };
    syntax.arguments = { { QStringLiteral("picture1"), QStringLiteral("Picture of view 1.") },
        { QStringLiteral("picture2"), QStringLiteral("Picture of view 2.") } };
    return syntax;
}

// Neither options nor arguments: reaches the message for a program that takes no files, and the
// help text without a section for them.
CommandLineSyntax noArguments()
{
    CommandLineSyntax syntax;
    syntax.program = QStringLiteral("bare");
    syntax.version = QStringLiteral("3.0");
    syntax.description = QStringLiteral("Takes nothing.");
    return syntax;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    void outcomes_data();
    void outcomes();
    void helpNamesEverything();
    void exitStatus_data();
    void exitStatus();
};

// Each row pairs an argv, program name included, with the complete result expected from it. Plain
// string literals are stored as QString by QTest, so they fit the QString columns. Help rows leave
// the text column empty because outcomes() compares that text with helpText() instead.
void TestCommandLine::outcomes_data()
{
    QTest::addColumn<bool>("bareSyntax");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CommandLine::Outcome>("outcome");
    QTest::addColumn<QStringList>("positional");
    QTest::addColumn<QString>("palette1");
    QTest::addColumn<QString>("text");

    using O = CommandLine::Outcome;
    // A null string. QString compares null and empty as equal, so such a cell matches either.
    const QString none;
    QTest::newRow("nothing given")
        << false << QStringList { "prog" } << O::Run << QStringList {} << none << none;
    // Not even a program name is present, so the parser may not count on a first element.
    QTest::newRow("empty argv") << false << QStringList {} << O::Run << QStringList {} << none
                                << none;
    QTest::newRow("one picture") << false << QStringList { "prog", "a.bmp" } << O::Run
                                 << QStringList { "a.bmp" } << none << none;
    QTest::newRow("two pictures") << false << QStringList { "prog", "a.bmp", "b b.bmp" } << O::Run
                                  << QStringList { "a.bmp", "b b.bmp" } << none << none;
    QTest::newRow("option value as next argument")
        << false << QStringList { "prog", "--palette1", "p.pal" } << O::Run << QStringList {}
        << "p.pal" << none;
    QTest::newRow("option value after =")
        << false << QStringList { "prog", "--palette1=p.pal", "a.bmp" } << O::Run
        << QStringList { "a.bmp" } << "p.pal" << none;
    QTest::newRow("option after the pictures")
        << false << QStringList { "prog", "a.bmp", "--palette1", "p.pal" } << O::Run
        << QStringList { "a.bmp" } << "p.pal" << none;
    // After "--" a leading dash no longer marks an option, so -x.bmp arrives as a picture instead
    // of ending in the unknown option error.
    QTest::newRow("double dash: a file name that starts with a dash")
        << false << QStringList { "prog", "--", "-x.bmp" } << O::Run << QStringList { "-x.bmp" }
        << none << none;
    QTest::newRow("--help") << false << QStringList { "prog", "--help" } << O::Help
                            << QStringList {} << none << none;
    QTest::newRow("-h") << false << QStringList { "prog", "-h" } << O::Help << QStringList {}
                        << none << none;
    // The positional column is empty although a.bmp was given: arguments are handed over only when
    // the outcome is Run. The error rows below expect the same.
    QTest::newRow("help with arguments") << false << QStringList { "prog", "a.bmp", "--help" }
                                         << O::Help << QStringList {} << none << none;
    QTest::newRow("--version") << false << QStringList { "prog", "--version" } << O::Version
                               << QStringList {} << none << "prog 1.2\n";
    QTest::newRow("-v") << true << QStringList { "bare", "-v" } << O::Version << QStringList {}
                        << none << "bare 3.0\n";
    QTest::newRow("unknown long option")
        << false << QStringList { "prog", "--bogus" } << O::Error << QStringList {} << none
        << "prog: Unknown option 'bogus'. Try 'prog --help'.";
    QTest::newRow("unknown short option")
        << false << QStringList { "prog", "-x", "a.bmp" } << O::Error << QStringList {} << none
        << "prog: Unknown option 'x'. Try 'prog --help'.";
    // An unknown option is reported even when help is asked for in the same call.
    QTest::newRow("unknown option beats help")
        << false << QStringList { "prog", "--bogus", "--help" } << O::Error << QStringList {}
        << none << "prog: Unknown option 'bogus'. Try 'prog --help'.";
    // This message quotes the option with its dashes, while the unknown option messages quote the
    // bare name.
    QTest::newRow("option without its value")
        << false << QStringList { "prog", "--palette1" } << O::Error << QStringList {} << none
        << "prog: Missing value after '--palette1'. Try 'prog --help'.";
    // Two pictures are declared, so the third, c.bmp, is the first one too many and the one named.
    QTest::newRow("one picture too many")
        << false << QStringList { "prog", "a.bmp", "b.bmp", "c.bmp" } << O::Error << QStringList {}
        << none << "prog: Too many arguments: 'c.bmp'. Try 'prog --help'.";
    // With no arguments declared the wording differs, and the first of the two surplus names is
    // quoted.
    QTest::newRow("an argument where none is taken")
        << true << QStringList { "bare", "a.bmp", "b.bmp" } << O::Error << QStringList {} << none
        << "bare: No arguments are taken, but 'a.bmp' was given. Try 'bare --help'.";
}

// Runs once per row and checks every part of the parse result, including those that must stay
// empty.
void TestCommandLine::outcomes()
{
    QFETCH(bool, bareSyntax);
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Outcome, outcome);
    QFETCH(QStringList, positional);
    QFETCH(QString, palette1);
    QFETCH(QString, text);

    const CommandLineSyntax syntax = bareSyntax ? noArguments() : twoPictures();
    const CommandLine line = kit::parseCommandLine(syntax, arguments);
    QCOMPARE(line.outcome, outcome);
    QCOMPARE(line.arguments, positional);
    QCOMPARE(line.value(QStringLiteral("palette1")), palette1);
    // No row passes palette2, so its key must be missing from the values altogether; value() alone
    // could not tell a missing option from an empty value.
    QCOMPARE(line.values.contains(QStringLiteral("palette2")), false);
    // Only checks that the parser hands on the help text unchanged; its content is checked in
    // helpNamesEverything().
    if (outcome == CommandLine::Outcome::Help)
        QCOMPARE(line.text, kit::helpText(syntax));
    else
        QCOMPARE(line.text, text);
    // An error has no line break at all, not even a final one, whereas the version text ends in
    // one.
    if (outcome == CommandLine::Outcome::Error)
        QVERIFY(!line.text.contains(QLatin1Char('\n')));
}

void TestCommandLine::helpNamesEverything()
{
    const QStringList lines = kit::helpText(twoPictures()).split(QLatin1Char('\n'));
    // value() gives an empty string past the end of the list, so a help text that is too short
    // fails the comparison instead of stopping the program.
    QCOMPARE(lines.value(0), QStringLiteral("Usage: prog [options] [picture1] [picture2]"));
    QCOMPARE(lines.value(1), QStringLiteral("A test program."));
    // Returns the description printed beside an entry, or a null string if there is no such row,
    // which then fails the comparison. A row is two blanks, the entry, then at least one blank.
    // For "picture1" the text from position 2 + 8 = 10 is taken and trimmed, so the width of the
    // left column may change freely.
    const auto rowOf = [&lines](const QString &left) {
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("  ") + left + QLatin1Char(' ')))
                return line.mid(2 + left.size()).trimmed();
        }
        return QString();
    };
    QCOMPARE(rowOf(QStringLiteral("-h, --help")), QStringLiteral("Show this help and end."));
    QCOMPARE(rowOf(QStringLiteral("-v, --version")), QStringLiteral("Show the version and end."));
    QCOMPARE(rowOf(QStringLiteral("--palette1 <file>")), QStringLiteral("Palette of panel 1."));
    QCOMPARE(rowOf(QStringLiteral("--palette2 <file>")), QStringLiteral("Palette of panel 2."));
    QCOMPARE(rowOf(QStringLiteral("picture1")), QStringLiteral("Picture of view 1."));
    QCOMPARE(rowOf(QStringLiteral("picture2")), QStringLiteral("Picture of view 2."));
    QVERIFY(!kit::helpText(noArguments()).contains(QStringLiteral("Arguments:")));
}

void TestCommandLine::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status"); // -1: the program runs
    QTest::newRow("run") << QStringList { "prog", "a.bmp" } << -1;
    QTest::newRow("help") << QStringList { "prog", "--help" } << 0;
    QTest::newRow("version") << QStringList { "prog", "--version" } << 0;
    QTest::newRow("unknown option") << QStringList { "prog", "--bogus" } << 2;
}

void TestCommandLine::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    // An empty optional means that the program goes on; otherwise it holds the exit status to end
    // with, 0 after help or version and 2 after an error.
    const std::optional<int> ended
        = kit::finishCommandLine(kit::parseCommandLine(twoPictures(), arguments));
    QCOMPARE(ended.value_or(-1), status);
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
