#pragma once

#include <QString>

namespace kit {

// The system's text for a Win32 error code, without the closing full stop
// and line break, so that it fits into a sentence. Windows only.
[[nodiscard]] QString windowsErrorText(unsigned long error);

} // namespace kit
