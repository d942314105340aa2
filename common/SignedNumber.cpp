/*
 * Prefixes a blank to zero and positive numbers only, since QString::number writes the minus sign
 * itself.
 */
#include "SignedNumber.h"

namespace kit {

QString signedNumberText(long long value)
{
    const QString digits = QString::number(value);
    return value < 0 ? digits : QLatin1Char(' ') + digits;
}

} // namespace kit
