/*
 * Yields a path only for drag data with a single URL naming an existing local file; anything else,
 * null included, gives an empty optional.
 */
#include "FileDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace kit {

std::optional<QString> droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QString path = urls.first().toLocalFile();
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

} // namespace kit
