#pragma once

#include <QCommandLineOption>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kit {

// What a program accepts on its command line besides -h/--help and
// -v/--version, which every program of the kit has.
struct CommandLineSyntax {
    struct Argument {
        QString name; // as shown in the usage line: "picture1"
        QString description; // one line of the help text
    };
    QString program; // the executable's name, shown in the usage line and in errors
    QString version; // "1.4": --version prints the program's name and this
    QString description; // the help text's first line
    QList<QCommandLineOption> options; // options taking a value, each with a value name
    QList<Argument> arguments; // optional positional arguments, in order
};

// The outcome of reading a command line.
struct CommandLine {
    enum class Outcome {
        Run, // start the program with what was given
        Help, // print text on standard output and end with status 0
        Version, // the same
        Error, // print text on standard error and end with status 2
    };
    Outcome outcome = Outcome::Run;
    QString text; // help text, version line or the one-line error
    QStringList arguments; // the positional arguments given (Run)
    QHash<QString, QString> values; // option values given, by the option's first name (Run)

    [[nodiscard]] QString value(const QString &option) const { return values.value(option); }
};

// Reads arguments (the program's own name first, as in argv) against syntax.
// More positional arguments than the syntax names are an error, as is an
// unknown option or an option without its value.
[[nodiscard]] CommandLine parseCommandLine(
    const CommandLineSyntax &syntax, const QStringList &arguments);

// The help text: usage line, description, options and arguments.
[[nodiscard]] QString helpText(const CommandLineSyntax &syntax);

// Prints the text of a Help, Version or Error outcome where it belongs and
// returns the exit status; nothing for Run.
[[nodiscard]] std::optional<int> finishCommandLine(const CommandLine &line);

// argv as text, for a reading before the application object exists.
[[nodiscard]] QStringList argumentList(int argc, const char *const *argv);

// The first of the two readings every program makes: before the application
// object exists, so that --help and --version work without a display. A
// clean --help or --version is printed here and its exit status returned;
// anything else waits for the second reading, of the arguments the
// application object leaves after taking the windowing system's own options
// (-platform, -style ...).
[[nodiscard]] std::optional<int> answerBeforeStart(
    const CommandLineSyntax &syntax, int argc, const char *const *argv);

} // namespace kit
