#pragma once

#include "CommandLine.h"

namespace glimmet {

// glimmet [FOLDER]: the folder the pictures are saved into.
[[nodiscard]] kit::CommandLineSyntax commandLineSyntax();
// The same, with a line on how the clipboard is watched in this session
// (describeCaptureSession()) below the description.
[[nodiscard]] kit::CommandLineSyntax commandLineSyntax(const QString &sessionLine);

// Reads the arguments as parseCommandLine does and checks that a folder given
// is one: a name that is no folder is an error, reported like an unknown
// option. The folder comes back as an absolute path.
[[nodiscard]] kit::CommandLine readCommandLine(const QStringList &arguments);

// Where the pictures go: the folder named, or empty for the current working
// directory.
[[nodiscard]] QString saveFolder(const kit::CommandLine &line);

} // namespace glimmet
