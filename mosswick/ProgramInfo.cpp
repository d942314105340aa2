#include "ProgramInfo.h"

#include <QFontDatabase>

// Resources of a static library are only linked in when something refers to
// their initialiser; the reference has to be made at global scope.
static void initResources()
{
    Q_INIT_RESOURCE(mosswick);
}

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
    static const bool initialised = (initResources(), true);
    Q_UNUSED(initialised);
    return QIcon(QStringLiteral(":/mosswick/mosswick.png"));
}

} // namespace mosswick
