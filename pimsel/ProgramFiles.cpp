#include "ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pimsel {

QString fileInFolder(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

namespace {

const QString helpFileName = QStringLiteral("pimsel.hlp");

QString installedHelpFile(const QString &programFolder)
{
    return QDir::cleanPath(
        fileInFolder(programFolder, QStringLiteral("../share/pimsel/")) + helpFileName);
}

// A copy installed by a package or cmake --install: its help file lies in
// share/pimsel/ and none beside it.
bool isInstalledCopy(const QString &programFolder)
{
    return !QFileInfo(fileInFolder(programFolder, helpFileName)).isFile()
        && QFileInfo(installedHelpFile(programFolder)).isFile();
}

} // namespace

QString helpFilePath(const QString &programFolder)
{
    if (isInstalledCopy(programFolder))
        return installedHelpFile(programFolder);
    return fileInFolder(programFolder, helpFileName);
}

QString settingsFilePath(const QString &programFolder, const QString &userConfigFolder)
{
    const QFileInfo folder(programFolder);
    // An installed copy never writes into the installation, also when it
    // could (run by root, or installed into a folder of the user's own).
    return settingsFilePath(programFolder, userConfigFolder,
        folder.isDir() && folder.isWritable() && !isInstalledCopy(programFolder));
}

QString settingsFilePath(
    const QString &programFolder, const QString &userConfigFolder, bool programFolderWritable)
{
    const QString name = QStringLiteral("pimsel.ini");
    if (programFolderWritable)
        return fileInFolder(programFolder, name);
    const QString own = fileInFolder(userConfigFolder, QStringLiteral("pimsel"));
    QDir().mkpath(own);
    return fileInFolder(own, name);
}

QString userSettingsRoot()
{
#ifdef Q_OS_WIN
    // Qt names the roaming folder only with the organisation's and the
    // program's names after it.
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    for (const QString &name :
        { QCoreApplication::applicationName(), QCoreApplication::organizationName() }) {
        if (!name.isEmpty() && path.endsWith(QLatin1Char('/') + name))
            path.chop(name.size() + 1);
    }
    return path;
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
}

QString errorDisplayText(const QString &error)
{
    if (!error.isEmpty() && error.back() > QLatin1Char('.'))
        return error + QLatin1Char('.');
    return error;
}

} // namespace pimsel
