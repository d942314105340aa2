#include "ChannelCases.h"
#include "HslConversion.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>

using namespace trevane::batch;

namespace {
struct Rgb {
    int r, g, b;
};

// Converts one colour there and back with the given offsets.
Rgb roundTrip(Rgb in, int h, int s, int l)
{
    HslSamples samples;
    samples.setSample(0, kit::makeColor(in.r, in.g, in.b));
    samples.RGBToHSL(0);
    const kit::ColorValue c = samples.HSLToRGB(0, h, s, l);
    return { kit::redOf(c), kit::greenOf(c), kit::blueOf(c) };
}
} // namespace

Q_DECLARE_METATYPE(Rgb)

class TestBatchConversion : public QObject {
    Q_OBJECT
private slots:
    void rup_data();
    void rup();
    void toHslAndBack_data();
    void toHslAndBack();
    void offsets_data();
    void offsets();
    void greysComeBackAsTheyShould();
    void luminanceAndSaturationSaturateForEveryColour();
    void halfTurnEitherWayAgreesWithinOneUnit();
    void roundTripOfEveryColourStaysWithinBound();
    void channelAdjust_data();
    void channelAdjust();
};

void TestBatchConversion::rup_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("result");
    QTest::newRow("half rounds up") << 2.5f << 3.0f;
    QTest::newRow("just below half rounds down") << 2.49f << 2.0f;
    QTest::newRow("negative half rounds up") << -2.5f << -2.0f;
    QTest::newRow("negative below half") << -2.6f << -3.0f;
    QTest::newRow("120.47") << 120.47f << 120.0f;
    QTest::newRow("127.5") << 127.5f << 128.0f;
    QTest::newRow("whole number") << 240.0f << 240.0f;
}

void TestBatchConversion::rup()
{
    QFETCH(float, x);
    QFETCH(float, result);
    QCOMPARE(Rup(x), result);
}

void TestBatchConversion::toHslAndBack_data()
{
    QTest::addColumn<Rgb>("in");
    QTest::addColumn<int>("hue");
    QTest::addColumn<int>("sat");
    QTest::addColumn<int>("lum");
    QTest::addColumn<Rgb>("back");
    QTest::newRow("red") << Rgb { 255, 0, 0 } << 0 << 240 << 120 << Rgb { 255, 0, 0 };
    QTest::newRow("green") << Rgb { 0, 255, 0 } << 80 << 240 << 120 << Rgb { 0, 255, 0 };
    QTest::newRow("blue") << Rgb { 0, 0, 255 } << 160 << 240 << 120 << Rgb { 0, 0, 255 };
    QTest::newRow("yellow") << Rgb { 255, 255, 0 } << 40 << 240 << 120 << Rgb { 255, 255, 0 };
    QTest::newRow("cyan") << Rgb { 0, 255, 255 } << 120 << 240 << 120 << Rgb { 0, 255, 255 };
    QTest::newRow("magenta") << Rgb { 255, 0, 255 } << 200 << 240 << 120 << Rgb { 255, 0, 255 };
    QTest::newRow("grey 128") << Rgb { 128, 128, 128 } << 0 << 0 << 120 << Rgb { 128, 128, 128 };
    QTest::newRow("grey 127 comes back higher")
        << Rgb { 127, 127, 127 } << 0 << 0 << 120 << Rgb { 128, 128, 128 };
    QTest::newRow("black") << Rgb { 0, 0, 0 } << 0 << 0 << 0 << Rgb { 0, 0, 0 };
    QTest::newRow("white") << Rgb { 255, 255, 255 } << 0 << 0 << 240 << Rgb { 255, 255, 255 };
    QTest::newRow("200,100,50 is not exact")
        << Rgb { 200, 100, 50 } << 13 << 144 << 118 << Rgb { 201, 99, 50 };
}

void TestBatchConversion::toHslAndBack()
{
    QFETCH(Rgb, in);
    QFETCH(int, hue);
    QFETCH(int, sat);
    QFETCH(int, lum);
    QFETCH(Rgb, back);

    HslSamples samples;
    samples.setSample(7, kit::makeColor(in.r, in.g, in.b));
    samples.RGBToHSL(7);
    QCOMPARE(samples.BaseHue[7], hue);
    QCOMPARE(samples.BaseSat[7], sat);
    QCOMPARE(samples.BaseLum[7], lum);

    const kit::ColorValue c = samples.HSLToRGB(7, 0, 0, 0);
    QCOMPARE(c, kit::makeColor(back.r, back.g, back.b));
    QCOMPARE(samples.SampR[7], back.r);
    QCOMPARE(samples.SampG[7], back.g);
    QCOMPARE(samples.SampB[7], back.b);
    // The way back never touches the stored whole-number values.
    QCOMPARE(samples.BaseHue[7], hue);
    QCOMPARE(samples.BaseSat[7], sat);
    QCOMPARE(samples.BaseLum[7], lum);
}

void TestBatchConversion::offsets_data()
{
    QTest::addColumn<Rgb>("in");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("l");
    QTest::addColumn<Rgb>("out");
    QTest::newRow("hue +120 turns red to cyan")
        << Rgb { 255, 0, 0 } << 120 << 0 << 0 << Rgb { 0, 255, 255 };
    QTest::newRow("hue +120 turns 1,2,3 to 3,2,1")
        << Rgb { 1, 2, 3 } << 120 << 0 << 0 << Rgb { 3, 2, 1 };
    QTest::newRow("hue -120 turns blue to yellow")
        << Rgb { 0, 0, 255 } << -120 << 0 << 0 << Rgb { 255, 255, 0 };
    QTest::newRow("hue +80 wraps magenta past red to yellow")
        << Rgb { 255, 0, 255 } << 80 << 0 << 0 << Rgb { 255, 255, 0 };
    QTest::newRow("saturation -240 greys red")
        << Rgb { 255, 0, 0 } << 0 << -240 << 0 << Rgb { 128, 128, 128 };
    QTest::newRow("luminance +240 whitens")
        << Rgb { 200, 100, 50 } << 0 << 0 << 240 << Rgb { 255, 255, 255 };
    QTest::newRow("luminance -240 blackens")
        << Rgb { 200, 100, 50 } << 0 << 0 << -240 << Rgb { 0, 0, 0 };
    QTest::newRow("offsets are added to the stored values")
        << Rgb { 255, 0, 0 } << 40 << 0 << 0 << Rgb { 255, 255, 0 };
}

void TestBatchConversion::offsets()
{
    QFETCH(Rgb, in);
    QFETCH(int, h);
    QFETCH(int, s);
    QFETCH(int, l);
    QFETCH(Rgb, out);
    const Rgb got = roundTrip(in, h, s, l);
    QCOMPARE(got.r, out.r);
    QCOMPARE(got.g, out.g);
    QCOMPARE(got.b, out.b);
}

void TestBatchConversion::greysComeBackAsTheyShould()
{
    // Every 17th grey from 8 lies just below a half on the 0-240 scale and comes
    // back one unit higher; all others come back exactly, under any hue offset.
    int higher = 0;
    for (int g = 0; g <= 255; ++g) {
        const int expected = g % 17 == 8 ? g + 1 : g;
        higher += expected != g;
        for (int h = -120; h <= 120; h += 15) {
            const Rgb got = roundTrip({ g, g, g }, h, 0, 0);
            QVERIFY2(got.r == expected && got.g == expected && got.b == expected,
                qPrintable(QStringLiteral("grey %1, hue %2: %3,%4,%5")
                               .arg(g)
                               .arg(h)
                               .arg(got.r)
                               .arg(got.g)
                               .arg(got.b)));
        }
    }
    QCOMPARE(higher, 15);
}

void TestBatchConversion::luminanceAndSaturationSaturateForEveryColour()
{
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const Rgb white = roundTrip({ r, g, b }, 37, 11, 240);
                QVERIFY(white.r == 255 && white.g == 255 && white.b == 255);
                const Rgb black = roundTrip({ r, g, b }, -37, -11, -240);
                QVERIFY(black.r == 0 && black.g == 0 && black.b == 0);
                const Rgb grey = roundTrip({ r, g, b }, 0, -240, 0);
                QVERIFY(grey.r == grey.g && grey.g == grey.b);
            }
}

void TestBatchConversion::halfTurnEitherWayAgreesWithinOneUnit()
{
    for (int r = 0; r <= 255; r += 5)
        for (int g = 0; g <= 255; g += 5)
            for (int b = 0; b <= 255; b += 5) {
                const Rgb plus = roundTrip({ r, g, b }, 120, 0, 0);
                const Rgb minus = roundTrip({ r, g, b }, -120, 0, 0);
                QVERIFY(std::abs(plus.r - minus.r) <= 1 && std::abs(plus.g - minus.g) <= 1
                    && std::abs(plus.b - minus.b) <= 1);
            }
}

// How far a round trip with zero offsets may move a channel.
//
// Hue, saturation and luminance are stored as whole numbers on the 0-240 scale, so
// each is off its exact value by at most 0.5/240 = 1/480 (on the 0-1 scale; for the
// hue, of a turn). Converting the exact values back would give the input exactly, so
// the error comes from how strongly a channel (0-1) depends on each of H, S and L:
//   q = L(1 + S) below L = 0.5, else L + S - LS;  p = 2L - q.
//   d/dL: |dq/dL| is 1 + S or 1 - S, |dp/dL| is 1 - S or 1 + S: at most 2.
//   d/dS: |dq/dS| = |dp/dS| is L or 1 - L, and L < 0.5 resp. L >= 0.5: at most 0.5.
//   A channel is p, q, or between them with weight 6t on the hue, so it is a mix of
//   p and q (steepness in L and S as above) and d/dH is at most 6(q - p) <= 6.
// All pieces are continuous (q is the same on both sides of L = 0.5, and the hue
// function is continuous round the circle), so the bounds hold over any step:
//   |error| <= (2 + 0.5 + 6) / 480 = 8.5/480 on the 0-1 scale = 4.516 on 0-255.
// Rounding the result to a whole number adds at most 0.5, giving 5.016; single
// precision adds a few millionths. Input and output are whole numbers, so 5.
constexpr int roundTripBound = 5;

void TestBatchConversion::roundTripOfEveryColourStaysWithinBound()
{
    HslSamples samples;
    int worst = 0;
    Rgb worstColour { 0, 0, 0 };
    for (int r = 0; r <= 255; ++r) {
        for (int g = 0; g <= 255; ++g) {
            for (int b = 0; b <= 255; ++b) {
                samples.SampR[0] = static_cast<qint16>(r);
                samples.SampG[0] = static_cast<qint16>(g);
                samples.SampB[0] = static_cast<qint16>(b);
                samples.RGBToHSL(0);
                const kit::ColorValue c = samples.HSLToRGB(0, 0, 0, 0);
                const int d = std::max({ std::abs(kit::redOf(c) - r), std::abs(kit::greenOf(c) - g),
                    std::abs(kit::blueOf(c) - b) });
                if (d > worst) {
                    worst = d;
                    worstColour = { r, g, b };
                }
            }
        }
        // One failure report instead of millions.
        if (worst > roundTripBound)
            break;
    }
    qInfo("largest round-trip difference: %d, first at (%d, %d, %d)", worst, worstColour.r,
        worstColour.g, worstColour.b);
    QVERIFY2(worst <= roundTripBound,
        qPrintable(QStringLiteral("(%1, %2, %3) moved by %4")
                       .arg(worstColour.r)
                       .arg(worstColour.g)
                       .arg(worstColour.b)
                       .arg(worst)));
}

void TestBatchConversion::channelAdjust_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("value");
    QTest::addColumn<ChannelMode>("mode");
    QTest::addColumn<int>("result");
    for (const testing::ChannelCase &c : testing::channelCases)
        QTest::newRow(c.name) << c.base << c.value << c.mode << c.result;
}

void TestBatchConversion::channelAdjust()
{
    QFETCH(int, base);
    QFETCH(int, value);
    QFETCH(ChannelMode, mode);
    QFETCH(int, result);
    QCOMPARE(adjustedChannel(base, value, mode), result);
}

QTEST_GUILESS_MAIN(TestBatchConversion)
#include "tst_batch_conversion.moc"
