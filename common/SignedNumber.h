#pragma once

#include <QString>

namespace kit {

// A number with a blank in the sign place when it is zero or positive
// (5 -> " 5") and a minus sign when it is negative (-25 -> "-25").
[[nodiscard]] QString signedNumberText(long long value);

} // namespace kit
