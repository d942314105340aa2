#pragma once

#include <QByteArray>
#include <QString>

namespace kit {

// What a program wrote to its standard output or error, with the line ends
// plain: a Windows program's console text ends its lines with CR LF.
[[nodiscard]] inline QString consoleText(const QByteArray &bytes)
{
    return QString::fromLocal8Bit(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace kit
