/*
 * Decodes an image strictly as PNG into an icon; a failed read gives a null icon.
 */
#include "ProgramIcon.h"

#include <QImageReader>
#include <QPixmap>

namespace kit {

QIcon pngIcon(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace kit
