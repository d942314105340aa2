#include "PlainDecimal.h"

#include <QRegularExpression>

#include <cmath>

namespace kit {

std::optional<double> plainDecimal(const QString &text)
{
    static const QRegularExpression decimal(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)\\s*$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // A long enough run of digits fits the pattern but overflows a double.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace kit
