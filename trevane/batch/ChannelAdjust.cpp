#include "ChannelAdjust.h"

#include <cmath>

namespace trevane::batch {

int adjustedChannel(int base, int value, ChannelMode mode)
{
    int result = 0;
    if (mode == ChannelMode::Percent) {
        // base * value is exact; when it is no multiple of 100 the quotient is at least
        // 0.01 away from a whole number, far beyond double rounding, so floor is exact.
        result = static_cast<int>(std::floor(base + static_cast<double>(base * value) / 100.0));
    } else {
        result = base + value;
    }
    if (result < 0)
        return 0;
    if (result >= 256)
        return 255;
    return result;
}

} // namespace trevane::batch
