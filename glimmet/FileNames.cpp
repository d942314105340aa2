#include "FileNames.h"

#include <QFile>

#include <sys/stat.h>

namespace glimmet {

QString fileNameFor(int number)
{
    return QStringLiteral("glimm%1.bmp").arg(number, 3, 10, QLatin1Char('0'));
}

NameSearch findFreeName(int start, const std::function<bool(const QString &)> &taken)
{
    for (int number = qMax(start, FirstFileNumber); number <= LastFileNumber; ++number) {
        if (!taken(fileNameFor(number)))
            return {number, number == LastFileNumber ? FirstFileNumber : number + 1};
    }
    return {-1, FirstFileNumber};
}

bool pathTaken(const QString &path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    // Free, or unknown (the folder cannot be searched): the exclusive create
    // decides, and it never replaces anything.
    return false;
}

} // namespace glimmet
