#pragma once

#include "CommandLine.h"

namespace pimsel {

// pimsel takes no arguments: only --help and --version.
[[nodiscard]] kit::CommandLineSyntax commandLineSyntax();
// The same, with a line on how the screen is seen in this session
// (describeSamplerSession()) below the description.
[[nodiscard]] kit::CommandLineSyntax commandLineSyntax(const QString &sessionLine);

} // namespace pimsel
