#pragma once

#include "CommandLine.h"

namespace pimsel {

// pimsel takes no arguments: only --help and --version.
[[nodiscard]] kit::CommandLineSyntax commandLineSyntax();

} // namespace pimsel
