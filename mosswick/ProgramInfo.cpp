/*
 * Supplies the title, version text, font and icon, building each on request.
 */
#include "ProgramInfo.h"

#include "ProgramIcon.h"

#include <QFontDatabase>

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
    // QFont accepts a family that is not installed and silently substitutes another, so the
    // database is asked first.
    QFont font(QFontDatabase::hasFamily(preferred) ? preferred : QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    return font;
}

QIcon programIcon()
{
    return kit::pngIcon(QStringLiteral(":/mosswick/org.palettekit.Mosswick-48.png"));
}

} // namespace mosswick
