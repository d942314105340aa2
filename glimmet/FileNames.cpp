/*
 * Turns numbers into bitmap names and searches them upwards for a free one, asking the caller's
 * predicate.
 */
#include "FileNames.h"

namespace glimmet {

QString fileNameFor(int number)
{
    return QStringLiteral("glimm%1.bmp").arg(number, 3, 10, QLatin1Char('0'));
}

NameSearch findFreeName(int start, const std::function<bool(const QString &)> &taken)
{
    for (int number = qMax(start, FirstFileNumber); number <= LastFileNumber; ++number) {
        if (!taken(fileNameFor(number)))
            return { number, number == LastFileNumber ? FirstFileNumber : number + 1 };
    }
    // A start above 999 skips the loop and ends here too.
    return { -1, FirstFileNumber };
}

} // namespace glimmet
