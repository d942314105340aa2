/*
 * Runs Unix programs from a Windows process under Wine and collects their output through files.
 * runUnix starts a detached /bin/sh, then polls for a status file that the script renames into
 * place last, so the output files are complete once it is seen. The Unix paths in the script come
 * from an export of Wine's kernel32; without it unixPath is empty and runUnix returns status -1 at
 * once.
 */
#include "UnixSide.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace kit {

namespace {

using UnixFileName = char *(CDECL *)(const wchar_t *);

// Wine's own export that turns a Windows path into the Unix one.
UnixFileName unixFileName()
{
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    return kernel ? reinterpret_cast<UnixFileName>(
               reinterpret_cast<void *>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                  : nullptr;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

QString unixPath(const QString &windowsPath)
{
    const UnixFileName convert = unixFileName();
    if (!convert)
        return {};
    const std::wstring wide = QDir::toNativeSeparators(windowsPath).toStdWString();
    char *path = convert(wide.c_str());
    if (!path)
        return {};
    const QString result = QString::fromUtf8(path);
    HeapFree(GetProcessHeap(), 0, path);
    return result;
}

UnixRun runUnix(const QStringList &command, int timeoutMs)
{
    // The folder lives as long as the process, and each run has its own number, so late output of
    // a run that timed out cannot mix with the next one's.
    static QTemporaryDir files;
    static int runs = 0;
    const QString base = files.filePath(QString::number(++runs));
    const QString unixBase = unixPath(base);
    UnixRun run;
    if (command.isEmpty() || unixBase.isEmpty())
        return run;
    // The command's words reach the shell as its positional parameters, so
    // none of them is parsed as shell text. The status file appears whole.
    const QString script = QStringLiteral("\"$@\" >'%1.out' 2>'%1.err'; echo $? >'%1.tmp'; "
                                          "mv '%1.tmp' '%1.status'")
                               .arg(unixBase);
    // The last "sh" becomes $0, so the command starts at $1 and "$@" is exactly the command.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
            QStringList { QStringLiteral("-c"), script, QStringLiteral("sh") } + command))
        return run;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(base + QStringLiteral(".status"))) {
        if (waited.elapsed() > timeoutMs)
            return run;
        // A plain sleep would block a program that waits for this process to answer.
        QTest::qWait(5);
    }
    bool number = false;
    const int status = readAll(base + QStringLiteral(".status")).trimmed().toInt(&number);
    run.status = number ? status : -1;
    run.out = readAll(base + QStringLiteral(".out"));
    run.err = readAll(base + QStringLiteral(".err"));
    for (const char *suffix : { ".status", ".out", ".err" })
        QFile::remove(base + QLatin1String(suffix));
    return run;
}

} // namespace kit
