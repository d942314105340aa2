/*
 * Builds the command line's syntax and passes its first argument, if there is one, to the window
 * to load.
 */
#include "MosswickCommandLine.h"

#include "ProgramInfo.h"
#include "frmMosswick.h"

namespace mosswick {

kit::CommandLineSyntax commandLineSyntax()
{
    kit::CommandLineSyntax syntax;
    syntax.program = QStringLiteral("mosswick");
    // Each arg() fills the lowest marker left, so the call order matters: 1, 3, 0 gives "1.3.0".
    syntax.version
        = QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
    syntax.description
        = QStringLiteral("Palette editor and converter between palette file formats.");
    syntax.arguments = {
        { QStringLiteral("file"),
            QStringLiteral(
                "A JASC, RIFF, .pal or .wpe palette, or a BMP or GIF picture, to load.") },
    };
    return syntax;
}

void openCommandLineFile(frmMosswick &window, const kit::CommandLine &line)
{
    // first() needs a non-empty list; arguments after the first are ignored here.
    if (!line.arguments.isEmpty())
        window.openPaletteFile(line.arguments.first());
}

} // namespace mosswick
