#pragma once

#include <QString>
#include <QStringList>

namespace kit {

// Runs a program to its end and checks its exit status and its output. Qt may
// write notes of its own (a missing runtime folder) before an expected error
// line, so a non-empty err need only end the error output; an empty one means
// none at all. Failures are reported as the calling test's.
void checkProgramRun(const QString &program, const QStringList &arguments, int status,
    const QString &out, const QString &err, const QString &workingDirectory = {});

} // namespace kit
