#pragma once

#include "CommandLine.h"

namespace mosswick {

class frmMosswick;

// mosswick [FILE]: the palette source to load at start.
[[nodiscard]] kit::CommandLineSyntax commandLineSyntax();

// Loads the file the command line names, if any, as Load Palette does.
void openCommandLineFile(frmMosswick &window, const kit::CommandLine &line);

} // namespace mosswick
