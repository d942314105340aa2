#include "ProgramRun.h"

#include "ConsoleText.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace kit {

void checkProgramRun(const QString &program, const QStringList &arguments, int status,
    const QString &out, const QString &err, const QString &workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    // Absolute with its drive on Windows: the working directory may be on
    // another one.
    process.start(QFileInfo(program).absoluteFilePath(), arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(kit::consoleText(process.readAllStandardOutput()), out);
    const QString errors = kit::consoleText(process.readAllStandardError());
    if (err.isEmpty())
        QCOMPARE(errors, err);
    else
        QVERIFY2(errors.endsWith(err), qPrintable(errors));
}

} // namespace kit
