#include "ProgramInfo.h"

#include <QFontDatabase>
#include <QImageReader>
#include <QPixmap>

namespace mosswick {

QString programTitle()
{
    return QStringLiteral("Mosswick");
}

QString versionText(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QFont formFont()
{
    const QString preferred = QStringLiteral("MS Sans Serif");
    QFont font(QFontDatabase::hasFamily(preferred) ? preferred : QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    return font;
}

QIcon programIcon()
{
    // Read as the PNG it is: a reader left to find the format first asks
    // every image plugin, which takes longer than reading the picture.
    QImageReader reader(QStringLiteral(":/mosswick/org.palettekit.Mosswick-48.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return QIcon(QPixmap::fromImage(reader.read()));
}

} // namespace mosswick
