/*
 * Describes the program for command-line handling; the overload with a session line extends the
 * plain one's result, so name and version are set in one place.
 */
#include "PimselCommandLine.h"

namespace pimsel {

kit::CommandLineSyntax commandLineSyntax()
{
    kit::CommandLineSyntax syntax;
    syntax.program = QStringLiteral("pimsel");
    syntax.version = QStringLiteral("1.4");
    syntax.description = QStringLiteral(
        "Screen colour picker: shows the colour under the mouse pointer and copies it.");
    return syntax;
}

kit::CommandLineSyntax commandLineSyntax(const QString &sessionLine)
{
    kit::CommandLineSyntax syntax = commandLineSyntax();
    syntax.description += QLatin1Char('\n') + sessionLine;
    return syntax;
}

} // namespace pimsel
