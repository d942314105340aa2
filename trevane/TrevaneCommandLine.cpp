/*
 * Describes the accepted command line as data, then turns a parsed line into open calls on the
 * window.
 */
#include "TrevaneCommandLine.h"

#include "Trevane.h"

namespace trevane {

kit::CommandLineSyntax trevaneCommandLineSyntax()
{
    kit::CommandLineSyntax syntax;
    syntax.program = QStringLiteral("trevane");
    syntax.version = QStringLiteral(KIT_VERSION);
    syntax.description = QStringLiteral("Track palette editor for 8-bit pictures.");
    // openCommandLineFiles rebuilds these option names from the panel number, so both must change
    // together.
    syntax.options = {
        QCommandLineOption(QStringLiteral("palette1"),
            QStringLiteral("Load a RIFF palette into panel 1."), QStringLiteral("file")),
        QCommandLineOption(QStringLiteral("palette2"),
            QStringLiteral("Load a RIFF palette into panel 2."), QStringLiteral("file")),
    };
    syntax.arguments = {
        { QStringLiteral("picture1"), QStringLiteral("An 8-bit BMP picture to load into view 1.") },
        { QStringLiteral("picture2"), QStringLiteral("An 8-bit BMP picture to load into view 2.") },
    };
    return syntax;
}

void openCommandLineFiles(Trevane &window, const kit::CommandLine &line)
{
    // Arguments count from 0 and views from 1: arguments[1] goes to view 2, and a third is ignored
    // here.
    for (int i = 0; i < line.arguments.size() && i < 2; ++i)
        window.openPicture(i + 1, line.arguments[i]);
    for (int panel = 1; panel <= 2; ++panel) {
        const QString option = QStringLiteral("palette%1").arg(panel);
        // Without this test, openPalette would also run for an option that was not given.
        if (line.values.contains(option))
            window.openPalette(panel, line.value(option));
    }
}

} // namespace trevane
