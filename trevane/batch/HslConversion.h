#pragma once

#include "ColorValue.h"

#include <QtGlobal>

#include <array>

namespace trevane::batch {

// The smaller of two numbers: num1 when num2 is greater, else num2.
[[nodiscard]] float Min(float num1, float num2);
// The greater of two numbers: num1 when it is greater than num2, else num2.
[[nodiscard]] float Max(float num1, float num2);
// Rounds halves up: 2.5 -> 3, 2.49 -> 2, -2.5 -> -2.
[[nodiscard]] float Rup(float x);

// The per-sample state of the hue/saturation/luminance adjuster. Hue, saturation
// and luminance are kept as whole numbers on a 0-240 scale (BaseHue...), taken once
// from the sample's red, green and blue; every conversion back starts from them, so
// slider offsets are absolute. Working values are single precision, and so is every
// intermediate step.
class HslSamples {
public:
    static constexpr int Count = 32;

    std::array<qint16, Count> SampR {}, SampG {}, SampB {};
    std::array<float, Count> VarR {}, VarG {}, VarB {};
    std::array<float, Count> VarH {}, VarS {}, VarL {};
    std::array<qint16, Count> BaseHue {}, BaseSat {}, BaseLum {};

    // Sets SampR/G/B of sample i from a colour value.
    void setSample(int i, kit::ColorValue c);

    // From SampR/G/B(i) to the Var* working values and BaseHue/Sat/Lum(i).
    void RGBToHSL(int i);
    // From BaseHue/Sat/Lum(i) plus the offsets h, s, l back to SampR/G/B(i);
    // returns the sample's new colour value.
    kit::ColorValue HSLToRGB(int i, int h, int s, int l);
};

} // namespace trevane::batch
