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

QString helpFilePath(const QString &programFolder)
{
    const QString name = QStringLiteral("pimsel.hlp");
    const QString beside = fileInFolder(programFolder, name);
    if (QFileInfo(beside).isFile())
        return beside;
    const QString installed
        = QDir::cleanPath(fileInFolder(programFolder, QStringLiteral("../share/pimsel/")) + name);
    if (QFileInfo(installed).isFile())
        return installed;
    return beside;
}

QString settingsFilePath(const QString &programFolder, const QString &userConfigFolder)
{
    const QString name = QStringLiteral("pimsel.ini");
    const QFileInfo folder(programFolder);
    if (folder.isDir() && folder.isWritable())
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
