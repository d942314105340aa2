/*
 * Describes the command line with its one folder argument and checks that argument after the
 * general parser has run. A folder that is given must exist for the outcome to stay Run, and
 * saveFolder() then reads it from the same line.
 */
#include "GlimmetCommandLine.h"

#include <QDir>
#include <QFileInfo>

namespace glimmet {

kit::CommandLineSyntax commandLineSyntax()
{
    kit::CommandLineSyntax syntax;
    syntax.program = QStringLiteral("glimmet");
    syntax.version = QStringLiteral(KIT_VERSION);
    syntax.description = QStringLiteral(
        "Clipboard picture saver: every picture put on the clipboard becomes the next free "
        "glimm000.bmp ... glimm999.bmp.");
    syntax.arguments = {
        { QStringLiteral("folder"),
            QStringLiteral("The folder to save into; without it, the current working directory.") },
    };
    return syntax;
}

kit::CommandLineSyntax commandLineSyntax(const QString &sessionLine)
{
    kit::CommandLineSyntax syntax = commandLineSyntax();
    syntax.description += QLatin1Char('\n') + sessionLine;
    return syntax;
}

kit::CommandLine readCommandLine(const QStringList &arguments)
{
    kit::CommandLine line = kit::parseCommandLine(commandLineSyntax(), arguments);
    // Without a folder the line passes unchanged, and saveFolder() gives an empty string for it.
    if (line.outcome != kit::CommandLine::Outcome::Run || line.arguments.isEmpty())
        return line;
    const QString folder = line.arguments.first();
    if (!QFileInfo(folder).isDir()) {
        line.outcome = kit::CommandLine::Outcome::Error;
        line.text = QStringLiteral("glimmet: '%1' is not a folder.").arg(folder);
        line.arguments.clear();
        return line;
    }
    // An absolute path keeps its meaning if the working directory changes later.
    line.arguments.first() = QDir(folder).absolutePath();
    return line;
}

QString saveFolder(const kit::CommandLine &line)
{
    // value(0) returns an empty string for an empty list, where first() needs an element.
    return line.arguments.value(0);
}

} // namespace glimmet
