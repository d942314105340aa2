/*
 * Turns the copy frame's text into numbers, and those into either one checked copy run or an error
 * message. Both destinationEnd and planCopy read their boxes through numberIn, so a bad box gives
 * the same message in either. All boxes are parsed before any is checked, and the first failure in
 * the checking loop's order is the one returned. Nothing is copied here and no state is kept.
 */
#include "CopyFrame.h"

#include "PlainDecimal.h"

#include <cmath>

namespace trevane {

int nearestIndex(double number)
{
    // Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives
    // 4.
    return static_cast<int>(std::nearbyint(number));
}

QString frameText(double number)
{
    // The bound keeps the cast within the range of long long.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<long long>(number));
    // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads 0.3.
    return QString::number(number, 'g', 15);
}

namespace {

kit::Error badEntry(const QString &message)
{
    return { kit::ErrorCode::BadEntry, message };
}

} // namespace

kit::Result<double> numberIn(const QString &text, const QString &role)
{
    if (auto number = kit::plainDecimal(text))
        return *number;
    return badEntry(QStringLiteral("The %1 \"%2\" is not a number.").arg(role, text));
}

kit::Result<int> indexIn(const QString &text, const QString &role)
{
    const auto number = numberIn(text, role);
    if (!number)
        return number.error();
    // The range is tested before rounding, so 255.4 is refused although it would round to 255.
    if (*number < 0 || *number > 255)
        return badEntry(QStringLiteral("Index must be between 0 and 255"));
    return nearestIndex(*number);
}

namespace {

const QString sourceFromRole = QStringLiteral("Copy From first index");
const QString sourceToRole = QStringLiteral("Copy From last index");
const QString destFromRole = QStringLiteral("Copy To first index");

} // namespace

kit::Result<QString> destinationEnd(const FrameTexts &texts)
{
    const auto destFrom = numberIn(texts.destFrom, destFromRole);
    const auto sourceTo = numberIn(texts.sourceTo, sourceToRole);
    const auto sourceFrom = numberIn(texts.sourceFrom, sourceFromRole);
    for (const auto *n : { &destFrom, &sourceTo, &sourceFrom })
        if (!*n)
            return n->error();
    // Source 20 to 25 with destination start 10 gives 15. The sum is not held to 255 here;
    // planCopy refuses such a value.
    return frameText(*destFrom + std::fabs(*sourceTo - *sourceFrom));
}

kit::Result<std::variant<CopyRun, NoCopy>> planCopy(const FrameTexts &texts)
{
    const auto sourcePanel = numberIn(texts.sourcePanel, QStringLiteral("Copy From palette"));
    const auto destPanel = numberIn(texts.destPanel, QStringLiteral("Copy To palette"));
    const auto sourceFrom = numberIn(texts.sourceFrom, sourceFromRole);
    const auto sourceTo = numberIn(texts.sourceTo, sourceToRole);
    const auto destFrom = numberIn(texts.destFrom, destFromRole);
    const auto destTo = numberIn(texts.destTo, QStringLiteral("Copy To last index"));
    for (const auto *n : { &sourcePanel, &sourceFrom, &sourceTo, &destPanel, &destFrom, &destTo })
        if (!*n)
            return n->error();

    const double p1 = *sourcePanel;
    const double p2 = *destPanel;
    if (p1 < 1 || p1 > 2 || p2 < 1 || p2 > 2)
        return badEntry(QStringLiteral("Palette must be 1 or 2"));
    const double f1 = *sourceFrom;
    const double t1 = *sourceTo;
    const double f2 = *destFrom;
    const double t2 = *destTo;
    for (double index : { f1, t1, f2, t2 })
        if (index < 0 || index > 255)
            return badEntry(QStringLiteral("Index must be between 0 and 255"));
    // Only a fraction such as 1.5 gets here, and only with all four indexes in range, since those
    // errors come first.
    if ((p1 != 1 && p1 != 2) || (p2 != 1 && p2 != 2))
        return std::variant<CopyRun, NoCopy>(NoCopy {});

    CopyRun run;
    run.sourcePanel = int(p1);
    run.destPanel = int(p2);
    run.sourceFrom = nearestIndex(f1);
    run.sourceTo = nearestIndex(t1);
    // The direction comes from the unrounded values; equal ends count as upwards.
    run.sourceStep = t1 < f1 ? -1 : 1;
    run.destFrom = nearestIndex(f2);
    // The destination's last index only sets the direction; the length comes from the source.
    run.destStep = t2 < f2 ? -1 : 1;
    // The run copies as many entries as the source holds; its far end must
    // stay on the panel.
    const int count = std::abs(run.sourceTo - run.sourceFrom) + 1;
    // Ten entries from 250 upwards would end at 259, and ten from 5 downwards at -4; both are
    // refused.
    const int destLast = run.destFrom + run.destStep * (count - 1);
    if (destLast < 0 || destLast > 255)
        return badEntry(QStringLiteral("The copy of %1 entries from index %2 would end at "
                                       "index %3, outside 0 to 255. Nothing was copied.")
                            .arg(count)
                            .arg(run.destFrom)
                            .arg(destLast));
    return std::variant<CopyRun, NoCopy>(run);
}

} // namespace trevane
