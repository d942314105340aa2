/*
 * Asks Windows for the message of an error code and trims it, or builds a text from the number
 * when there is none.
 */
#include "SystemError.h"

#include <windows.h>

namespace kit {

QString windowsErrorText(unsigned long error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = length > 0 ? QString::fromWCharArray(text, int(length))
                                : QStringLiteral("Windows error %1").arg(error);
    // The text is already copied into reason, so the buffer that FormatMessageW allocated can go;
    // after a failure the pointer is still null, which LocalFree accepts.
    LocalFree(text);
    reason = reason.trimmed();
    // The trim has to come first, because a trailing line break would hide the full stop from
    // endsWith.
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return reason;
}

} // namespace kit
