#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kit {

// The Unix side of a Windows test run under Wine: the tests of the Windows
// build check it with the X tools (xdotool, xclip, ImageMagick) on the X
// server that Wine draws on. Built for Windows only.

// Whether this process runs under Wine.
[[nodiscard]] bool underWine();

// The Unix path of a Windows path; empty when there is none (not under Wine).
[[nodiscard]] QString unixPath(const QString &windowsPath);

struct UnixRun {
    int status = -1; // the exit status; -1 when it did not end in time
    QByteArray out; // its standard output
    QByteArray err; // its error output
};

// Runs a Unix program (found on the Unix PATH) with its arguments to its end.
// Wine starts Unix programs but gives no handle to wait on nor pipes to read,
// so the program's output and status come back through files. Events are
// handled meanwhile: the program may ask this process for the clipboard.
[[nodiscard]] UnixRun runUnix(const QStringList &command, int timeoutMs = 10000);

} // namespace kit
