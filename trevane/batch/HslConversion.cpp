/*
 * Turns red, green and blue into whole-number hue, saturation and luminance and back, one sample
 * index at a time. The Samp values must be set first, then RGBToHSL fills the Base arrays, and
 * HSLToRGB adds its offsets to those. HSLToRGB overwrites the Samp values, so another RGBToHSL
 * afterwards would take the shifted colour as the new base.
 */
#include "HslConversion.h"

#include <cmath>

namespace trevane::batch {

namespace {
constexpr float oneThird = 1.0f / 3.0f;
constexpr float twoThirds = 2.0f / 3.0f;
constexpr float oneSixth = 1.0f / 6.0f;

// One channel of the conversion back, from its shifted hue t.
float channelFromHue(float p, float q, float t)
{
    // Rises from p to q over the first sixth, holds q up to a half and falls back to p at two
    // thirds. The caller wraps t first, as a negative t would go below p.
    if (t < oneSixth)
        return p + (q - p) * 6.0f * t;
    if (t < 0.5f)
        return q;
    if (t < twoThirds)
        return p + (q - p) * (twoThirds - t) * 6.0f;
    return p;
}

float clamp01(float v)
{
    if (v < 0.0f)
        return 0.0f;
    if (v > 1.0f)
        return 1.0f;
    return v;
}
} // namespace

float Min(float num1, float num2)
{
    return num2 > num1 ? num1 : num2;
}

float Max(float num1, float num2)
{
    return num1 > num2 ? num1 : num2;
}

float Rup(float x)
{
    // floor goes down for negative numbers too; std::round would take -2.5 to -3.
    const float f = std::floor(x);
    return x - f >= 0.5f ? f + 1.0f : f;
}

void HslSamples::setSample(int i, kit::ColorValue c)
{
    SampR[i] = static_cast<qint16>(kit::redOf(c));
    SampG[i] = static_cast<qint16>(kit::greenOf(c));
    SampB[i] = static_cast<qint16>(kit::blueOf(c));
}

void HslSamples::RGBToHSL(int i)
{
    VarR[i] = static_cast<float>(SampR[i]) / 255.0f;
    VarG[i] = static_cast<float>(SampG[i]) / 255.0f;
    VarB[i] = static_cast<float>(SampB[i]) / 255.0f;

    const float min = Min(VarR[i], Min(VarG[i], VarB[i]));
    const float max = Max(VarR[i], Max(VarG[i], VarB[i]));
    const float delta = max - min;

    VarL[i] = (max + min) / 2.0f;

    // A grey has no hue and is stored with 0, so a later positive saturation offset tints a mid
    // grey red.
    if (delta == 0.0f) {
        VarH[i] = 0.0f;
        VarS[i] = 0.0f;
    } else {
        // Neither divisor can be zero: max + min is 0 only for black and 2 only for white, and
        // both have delta 0.
        VarS[i] = VarL[i] < 0.5f ? delta / (max + min) : delta / (2.0f - max - min);

        // The delta / 2 terms cancel in the differences below: for 200, 100, 50, dB - dG is 0.667
        // - 0.611 = 0.056, stored as hue 13.
        const float dR = ((max - VarR[i]) / 6.0f + delta / 2.0f) / delta;
        const float dG = ((max - VarG[i]) / 6.0f + delta / 2.0f) / delta;
        const float dB = ((max - VarB[i]) / 6.0f + delta / 2.0f) / delta;

        // Red is tested first, then green, so a tie goes to red over green over blue.
        if (VarR[i] == max)
            VarH[i] = dB - dG;
        else if (VarG[i] == max)
            VarH[i] = oneThird + dR - dB;
        else
            VarH[i] = twoThirds + dG - dR;

        if (VarH[i] < 0.0f)
            VarH[i] += 1.0f;
        if (VarH[i] > 1.0f)
            VarH[i] -= 1.0f;
    }

    // Rounding loses detail here: grey 127 gives 119.53, stored as 120, which comes back as 127.5
    // and so 128.
    BaseHue[i] = static_cast<qint16>(Rup(VarH[i] * 240.0f));
    BaseSat[i] = static_cast<qint16>(Rup(VarS[i] * 240.0f));
    BaseLum[i] = static_cast<qint16>(Rup(VarL[i] * 240.0f));
}

kit::ColorValue HslSamples::HSLToRGB(int i, int h, int s, int l)
{
    VarH[i] = static_cast<float>(BaseHue[i] + h) / 240.0f;
    VarS[i] = static_cast<float>(BaseSat[i] + s) / 240.0f;
    VarL[i] = static_cast<float>(BaseLum[i] + l) / 240.0f;

    // Stored hues lie in 0-240 and the hue offset in -120..120, so one wrap is enough.
    if (VarH[i] < 0.0f)
        VarH[i] += 1.0f;
    if (VarH[i] > 1.0f)
        VarH[i] -= 1.0f;
    // Keeps p, q and the channels within 0-1: a stored saturation of 144 with offset 240 gives
    // 1.6, cut to 1.
    VarS[i] = clamp01(VarS[i]);
    VarL[i] = clamp01(VarL[i]);

    if (VarS[i] == 0.0f) {
        VarR[i] = VarG[i] = VarB[i] = VarL[i];
    } else {
        const float q
            = VarL[i] < 0.5f ? VarL[i] * (1.0f + VarS[i]) : (VarL[i] + VarS[i]) - VarL[i] * VarS[i];
        const float p = 2.0f * VarL[i] - q;

        float tR = VarH[i] + oneThird;
        if (tR > 1.0f)
            tR -= 1.0f;
        const float tG = VarH[i];
        float tB = VarH[i] - oneThird;
        if (tB < 0.0f)
            tB += 1.0f;

        VarR[i] = channelFromHue(p, q, tR);
        VarG[i] = channelFromHue(p, q, tG);
        VarB[i] = channelFromHue(p, q, tB);
    }

    SampR[i] = static_cast<qint16>(Rup(VarR[i] * 255.0f));
    SampG[i] = static_cast<qint16>(Rup(VarG[i] * 255.0f));
    SampB[i] = static_cast<qint16>(Rup(VarB[i] * 255.0f));
    return kit::makeColor(SampR[i], SampG[i], SampB[i]);
}

} // namespace trevane::batch
