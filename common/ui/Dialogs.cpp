#include "Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace kit {

DialogStart dialogStart(const QString &initialPath, const QString &lastFolder)
{
    if (initialPath.isEmpty() && lastFolder.isEmpty())
        return {};
    const QFileInfo initial(initialPath);
    if (!initialPath.isEmpty() && initial.isDir())
        return { initial.absoluteFilePath(), {} };
    DialogStart start { {}, initial.fileName() };
    // A name without a folder part is taken as a name in the folder last
    // used, not in the working directory.
    const bool namesFolder = QDir::fromNativeSeparators(initialPath).contains(QLatin1Char('/'));
    if (namesFolder && initial.dir().exists())
        start.folder = initial.absolutePath();
    else if (!lastFolder.isEmpty() && QFileInfo(lastFolder).isDir())
        start.folder = QFileInfo(lastFolder).absoluteFilePath();
    return start;
}

} // namespace kit
