#pragma once

namespace trevane::batch {

// How a MultiRGB slider value changes its channel.
enum class ChannelMode {
    Percent, // by a percentage of the channel's value at opening
    Increment // by adding the slider value
};

// The adjusted channel for a base value 0-255 and a slider value, limited to 0-255.
// In Percent mode the result is the largest whole number not above
// base + base * value / 100, with the product formed exactly before dividing.
[[nodiscard]] int adjustedChannel(int base, int value, ChannelMode mode);

} // namespace trevane::batch
