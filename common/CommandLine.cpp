/*
 * Reads a program's arguments with Qt's parser and turns them into a plain CommandLine value;
 * nothing here ends the program. parseCommandLine decides the outcome and fills in the text, and
 * finishCommandLine prints that text and gives the exit status. answerBeforeStart runs both for
 * the first reading, on argv itself. The same syntax object feeds the parser and the help text, so
 * an option added to it appears in both.
 */
#include "CommandLine.h"

#include <QCommandLineParser>

#include <algorithm>
#include <cstdio>

namespace kit {

namespace {

const QCommandLineOption helpOption(
    { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help and end."));
const QCommandLineOption versionOption({ QStringLiteral("v"), QStringLiteral("version") },
    QStringLiteral("Show the version and end."));

// "-h, --help" or "--palette1 <file>": one letter takes one dash, a word two.
QString optionSyntax(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QStringLiteral(" <%1>").arg(option.valueName());
    return text;
}

CommandLine failure(const CommandLineSyntax &syntax, const QString &reason)
{
    CommandLine line;
    line.outcome = CommandLine::Outcome::Error;
    // The two-argument arg() fills both places in one pass, so a "%1" the user typed, quoted in
    // the reason, stays as it is.
    line.text = QStringLiteral("%1: %2 Try '%1 --help'.").arg(syntax.program, reason);
    return line;
}

} // namespace

QString helpText(const CommandLineSyntax &syntax)
{
    QList<QCommandLineOption> options { helpOption, versionOption };
    options += syntax.options;

    QString usage = QStringLiteral("Usage: %1 [options]").arg(syntax.program);
    for (const CommandLineSyntax::Argument &argument : syntax.arguments)
        usage += QStringLiteral(" [%1]").arg(argument.name);

    // One width serves options and arguments, so their descriptions line up: with "-v, --version"
    // (13 characters) the longest, "-h, --help" (10) is padded to 15, and each description starts
    // after 17 characters.
    qsizetype width = 0;
    for (const QCommandLineOption &option : options)
        width = std::max(width, optionSyntax(option).size());
    for (const CommandLineSyntax::Argument &argument : syntax.arguments)
        width = std::max(width, argument.name.size());
    const auto row = [width](const QString &left, const QString &right) {
        return QStringLiteral("  ") + left.leftJustified(width + 2) + right + QLatin1Char('\n');
    };

    QString text
        = usage + QLatin1Char('\n') + syntax.description + QStringLiteral("\n\nOptions:\n");
    for (const QCommandLineOption &option : options)
        text += row(optionSyntax(option), option.description());
    if (!syntax.arguments.isEmpty()) {
        text += QStringLiteral("\nArguments:\n");
        for (const CommandLineSyntax::Argument &argument : syntax.arguments)
            text += row(argument.name, argument.description);
    }
    return text;
}

CommandLine parseCommandLine(const CommandLineSyntax &syntax, const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    for (const QCommandLineOption &option : syntax.options)
        parser.addOption(option);
    // parse() reads the first entry as the program's name.
    QStringList all = arguments;
    if (all.isEmpty())
        all << syntax.program;
    // parse() reports an error where process() would end the program. Errors come first: "--help"
    // beside an unknown option gives Error, not Help.
    if (!parser.parse(all))
        return failure(syntax, parser.errorText());

    CommandLine line;
    // Help goes before version, and both before the count of arguments, so "--help" with too many
    // arguments still shows the help.
    if (parser.isSet(helpOption)) {
        line.outcome = CommandLine::Outcome::Help;
        line.text = helpText(syntax);
        return line;
    }
    if (parser.isSet(versionOption)) {
        line.outcome = CommandLine::Outcome::Version;
        line.text = syntax.program + QLatin1Char(' ') + syntax.version + QLatin1Char('\n');
        return line;
    }
    line.arguments = parser.positionalArguments();
    if (line.arguments.size() > syntax.arguments.size()) {
        // With two arguments named and three given, mid(2) leaves just the third to report.
        const QStringList extra = line.arguments.mid(syntax.arguments.size());
        return failure(syntax,
            syntax.arguments.isEmpty()
                ? QStringLiteral("No arguments are taken, but '%1' was given.").arg(extra.first())
                : QStringLiteral("Too many arguments: '%1'.")
                      .arg(extra.join(QStringLiteral("' '"))));
    }
    for (const QCommandLineOption &option : syntax.options) {
        // Options not given are left out, their defaults too. A repeated option keeps its last
        // value, and one given by an alias is stored under its first name.
        if (parser.isSet(option))
            line.values.insert(option.names().first(), parser.value(option));
    }
    return line;
}

std::optional<int> finishCommandLine(const CommandLine &line)
{
    switch (line.outcome) {
    case CommandLine::Outcome::Run: return std::nullopt;
    case CommandLine::Outcome::Help:
    case CommandLine::Outcome::Version:
        std::fputs(line.text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        return 0;
    case CommandLine::Outcome::Error:
        // The error text has no line break of its own, unlike the help and version texts.
        std::fputs((line.text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        return 2;
    }
    return std::nullopt;
}

QStringList argumentList(int argc, const char *const *argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

std::optional<int> answerBeforeStart(
    const CommandLineSyntax &syntax, int argc, const char *const *argv)
{
    const CommandLine line = parseCommandLine(syntax, argumentList(argc, argv));
    // An Error is dropped here: options for the windowing system, such as -platform, are unknown
    // to this parser, and only the second reading can tell them from mistakes.
    if (line.outcome == CommandLine::Outcome::Help || line.outcome == CommandLine::Outcome::Version)
        return finishCommandLine(line);
    return std::nullopt;
}

} // namespace kit
