#include "ProgramFiles.h"

#include <QDir>
#include <QFileInfo>

namespace pimsel {

QString fileInFolder(const QString &folder, const QString &name)
{
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString settingsFilePath(const QString &programFolder, const QString &userConfigFolder)
{
    const QFileInfo folder(programFolder);
    return settingsFilePath(programFolder, userConfigFolder, folder.isDir() && folder.isWritable());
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

QString errorDisplayText(const QString &error)
{
    if (!error.isEmpty() && error.back() > QLatin1Char('.'))
        return error + QLatin1Char('.');
    return error;
}

} // namespace pimsel
