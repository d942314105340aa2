/*
 * Starts the program with QProcess and checks its end and output with Qt Test macros, each of
 * which returns from the function on failure, so later checks are then left out.
 */
#include "ProgramRun.h"

#include <QProcess>
#include <QTest>

namespace kit {

void checkProgramRun(const QString &program, const QStringList &arguments, int status,
    const QString &out, const QString &err, const QString &workingDirectory)
{
    QProcess process;
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // Also fails when the program could not be started, not just after 30 seconds.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), out);
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    // endsWith holds for an empty text whatever was written, so this case needs the full
    // comparison.
    if (err.isEmpty())
        QCOMPARE(errors, err);
    else
        QVERIFY2(errors.endsWith(err), qPrintable(errors));
}

} // namespace kit
