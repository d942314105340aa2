#pragma once

#include <QString>

#include <optional>

namespace kit {

// A number typed into a text box, in plain decimal notation: an optional sign,
// digits with an optional fraction, blanks around it ignored. No exponent, no
// "inf" or "nan". Nothing when the text is no such number.
[[nodiscard]] std::optional<double> plainDecimal(const QString &text);

} // namespace kit
