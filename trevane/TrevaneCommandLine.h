#pragma once

#include "CommandLine.h"

namespace trevane {

class Trevane;

// trevane [--palette1 FILE] [--palette2 FILE] [PICTURE1 [PICTURE2]]
[[nodiscard]] kit::CommandLineSyntax trevaneCommandLineSyntax();

// Loads what the command line names as the Load buttons do: the pictures into
// views 1 and 2, then the palettes into panels 1 and 2.
void openCommandLineFiles(Trevane &window, const kit::CommandLine &line);

} // namespace trevane
