/*
 * Drives the MultiHSL and MultiRGB dialogs through their own widgets, with key presses and mouse
 * clicks, and compares sample boxes, labels and batch variables with expected values. A test fills
 * a batch with handOver(), builds a dialog on it, moves sliders with slideTo() and reads the
 * outcome back with sample() and labelText(). Widgets are found by object name, so renaming one in
 * a dialog breaks these tests. The dialogs write to the batch on Save, so until then
 * batch.BatchColours still holds the base colours from which expected values are worked out.
 */
#include "ChannelCases.h"
#include "HslConversion.h"
#include "MultiHSL.h"
#include "MultiRGB.h"
#include "SampleBox.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>

using namespace trevane::batch;

namespace {

// A hand-over of `count` colours (each different, none that survives a round trip
// through hue, saturation and luminance by accident) and the grey filler after them.
BatchVariables handOver(int count)
{
    // The three formulas stay inside 0 to 255 up to the last possible entry: i = 31 gives (107,
    // 162, 205). A count of 32 leaves no room for filler.
    BatchVariables batch;
    for (int i = 0; i < BatchCapacity; ++i)
        batch.BatchColours[i]
            = i < count ? kit::makeColor(200 - 3 * i, 100 + 2 * i, 50 + 5 * i) : BatchFiller;
    // An index, not a number of colours: a count of 5 gives 4.
    batch.BatchLast = static_cast<qint16>(count - 1);
    batch.BatchSaved = 0;
    return batch;
}

// Finds a child by type and object name, nested children included. A missing or differently typed
// widget ends the whole test program through qFatal, so callers use the result without a null
// check.
template <typename T> T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QSlider *slider(QWidget *w, const char *name)
{
    return control<QSlider>(w, QString::fromLatin1(name));
}

QString labelText(QWidget *w, const char *name)
{
    return control<QLabel>(w, QString::fromLatin1(name))->text();
}

// Reads what box i shows, not what the batch holds; the two can differ once a slider has moved.
// Box CSamp_i belongs to BatchColours[i].
kit::ColorValue sample(QWidget *w, int i)
{
    return control<SampleBox>(w, QStringLiteral("CSamp_%1").arg(i))->color();
}

// Moves a slider as a user does with the keyboard: page steps, then arrow steps.
void slideTo(QSlider *s, int target)
{
    // Page steps are taken only while at least 10 remain, so the target is not overshot: 0 to 35
    // takes three page steps and five arrow steps. This relies on steps of 10 and 1, which
    // slidersHaveTheirRangesAndSteps() checks.
    while (s->value() != target) {
        const int diff = target - s->value();
        Qt::Key key = diff >= 10 ? Qt::Key_PageUp
            : diff <= -10        ? Qt::Key_PageDown
            : diff > 0           ? Qt::Key_Right
                                 : Qt::Key_Left;
        const int before = s->value();
        QTest::keyClick(s, key);
        // A key press that changes nothing means that the target lies beyond the end of the range
        // or that the slider takes no keys. Stopping here keeps the loop from running forever.
        if (s->value() == before)
            qFatal("slider %s does not move towards %d", qPrintable(s->objectName()), target);
    }
}

// Looking for QAbstractButton finds radio buttons as well as push buttons, so the same helper
// presses SaveColors and switches the mode through Option1 and Option2.
void click(QWidget *w, const char *name)
{
    QTest::mouseClick(control<QAbstractButton>(w, QString::fromLatin1(name)), Qt::LeftButton);
}

} // namespace

// Qt Test runs the private slots as test functions and first calls the slot with the same name
// plus _data, if there is one, to fill its rows. Each test makes its own batch and dialogs, so a
// test can run alone or in another order.
class TestBatchDialogs : public QObject {
    Q_OBJECT
private slots:
    void slidersHaveTheirRangesAndSteps();
    void openingShowsTheColoursAndSaveReturnsThemExactly_data();
    void openingShowsTheColoursAndSaveReturnsThemExactly();
    void cancelAndFrameWriteNothing_data();
    void cancelAndFrameWriteNothing();

    void hslValueLabelsFollowTheSliders();
    void hslAllThreeOffsetsApplyAndFillerStays();
    void hslAwayAndBackIsNotExact();
    void hslLuminanceAndSaturationEnds();
    void hslSamplesFollowADrag();
    void hslEachOpeningStartsFresh();

    void rgbRedSlider_data();
    void rgbRedSlider();
    void rgbIncrement_data();
    void rgbIncrement();
    void rgbEachSliderItsOwnChannelAndFillerStays();
    void rgbModeSwitchKeepsOtherChannels();
    void rgbNarrowingBringsSliderToTheEnd();
    void rgbOptionsShowWhole_data();
    void rgbOptionsShowWhole();
};

void TestBatchDialogs::slidersHaveTheirRangesAndSteps()
{
    BatchVariables batch = handOver(3);
    MultiHSL hsl(batch);
    MultiRGB rgb(batch);
    struct Expect {
        QWidget *window;
        const char *name;
        int minimum, maximum;
    };
    // The RGB sliders are expected at -100 to 100 because a new MultiRGB starts with Option1
    // checked; rgbIncrement() checks the wider range that Option2 brings.
    for (const Expect &e :
        { Expect { &hsl, "HueSlide", -120, 120 }, Expect { &hsl, "SatSlide", -240, 240 },
            Expect { &hsl, "LumSlide", -240, 240 }, Expect { &rgb, "RedSlide", -100, 100 },
            Expect { &rgb, "GreenSlide", -100, 100 }, Expect { &rgb, "BlueSlide", -100, 100 } }) {
        QSlider *s = slider(e.window, e.name);
        QCOMPARE(s->minimum(), e.minimum);
        QCOMPARE(s->maximum(), e.maximum);
        QCOMPARE(s->value(), 0);
        QCOMPARE(s->tickInterval(), 10);
        // Starting from 0, Right must give 1 and Page Up 11, which fixes the two step sizes that
        // slideTo() depends on.
        QTest::keyClick(s, Qt::Key_Right);
        QCOMPARE(s->value(), 1);
        QTest::keyClick(s, Qt::Key_PageUp);
        QCOMPARE(s->value(), 11);
        QTest::keyClick(s, Qt::Key_Home);
        QCOMPARE(s->value(), e.minimum);
    }
    QCOMPARE(hsl.windowTitle(), QStringLiteral("MultiHSL"));
    QCOMPARE(rgb.windowTitle(), QStringLiteral("MultiRGB"));
    QVERIFY(!(hsl.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(control<QRadioButton>(&rgb, QStringLiteral("Option1"))->isChecked());
    QVERIFY(!control<QRadioButton>(&rgb, QStringLiteral("Option2"))->isChecked());
}

void TestBatchDialogs::openingShowsTheColoursAndSaveReturnsThemExactly_data()
{
    QTest::addColumn<bool>("rgb");
    QTest::newRow("MultiHSL") << false;
    QTest::newRow("MultiRGB") << true;
}

// Saving without moving a slider must return the colours unchanged. That works only if the dialog
// keeps the received values until a slider moves, rather than passing them through its own
// arithmetic on opening.
void TestBatchDialogs::openingShowsTheColoursAndSaveReturnsThemExactly()
{
    QFETCH(bool, rgb);
    BatchVariables batch = handOver(5);
    const auto received = batch.BatchColours;
    // (200, 100, 50) would come back as (201, 99, 50) if it went through a conversion.
    QCOMPARE(received[0], kit::makeColor(200, 100, 50));

    // The batch is declared before the dialog and so outlives it, which matters because the dialog
    // writes to it on Save.
    std::unique_ptr<QDialog> dialog;
    if (rgb)
        dialog = std::make_unique<MultiRGB>(batch);
    else
        dialog = std::make_unique<MultiHSL>(batch);
    for (int i = 0; i < BatchCapacity; ++i)
        QCOMPARE(sample(dialog.get(), i), received[i]);
    // On opening, the percent label has no leading blank, unlike the label of a slider moved to a
    // positive value, such as " 20%".
    const QString zero = rgb ? QStringLiteral("0%") : QStringLiteral("0");
    const QStringList labels = rgb
        ? QStringList { "RedSlideValue", "GreenSlideValue", "BlueSlideValue" }
        : QStringList { "HueSlideValue", "SatSlideValue", "LumSlideValue" };
    for (const QString &name : labels)
        QCOMPARE(control<QLabel>(dialog.get(), name)->text(), zero);

    click(dialog.get(), "SaveColors");
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // The mark that a dialog leaves when it saves; handOver() starts the field at 0.
    QCOMPARE(batch.BatchSaved, qint16(-1));
    QCOMPARE(batch.BatchColours, received);
}

void TestBatchDialogs::cancelAndFrameWriteNothing_data()
{
    QTest::addColumn<bool>("rgb");
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("MultiHSL Cancel") << false << false;
    QTest::newRow("MultiHSL frame") << false << true;
    QTest::newRow("MultiRGB Cancel") << true << false;
    QTest::newRow("MultiRGB frame") << true << true;
}

void TestBatchDialogs::cancelAndFrameWriteNothing()
{
    QFETCH(bool, rgb);
    QFETCH(bool, byFrame);
    BatchVariables batch = handOver(8);
    const auto received = batch.BatchColours;
    std::unique_ptr<QDialog> dialog;
    if (rgb)
        dialog = std::make_unique<MultiRGB>(batch);
    else
        dialog = std::make_unique<MultiHSL>(batch);
    // The window has to be on screen, or the check after closing that it is no longer visible
    // would hold from the start.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    slideTo(slider(dialog.get(), rgb ? "RedSlide" : "LumSlide"), 40);
    // Makes sure that there is a visible change to throw away. In MultiRGB, red 200 at +40% would
    // be 280 and stops at 255, which still differs from 200.
    QVERIFY(sample(dialog.get(), 0) != received[0]);

    if (byFrame)
        dialog->close();
    else
        click(dialog.get(), "CancelHSL");
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(batch.BatchSaved, qint16(0));
    QCOMPARE(batch.BatchColours, received);
}

void TestBatchDialogs::hslValueLabelsFollowTheSliders()
{
    BatchVariables batch = handOver(2);
    MultiHSL dialog(batch);
    slideTo(slider(&dialog, "HueSlide"), 35);
    QCOMPARE(labelText(&dialog, "HueSlideValue"), QStringLiteral("35"));
    // Home jumps to the minimum in one go, so the label has to follow a large change as well as
    // small steps.
    QTest::keyClick(slider(&dialog, "HueSlide"), Qt::Key_Home);
    QCOMPARE(labelText(&dialog, "HueSlideValue"), QStringLiteral("-120"));
    slideTo(slider(&dialog, "LumSlide"), -7);
    QCOMPARE(labelText(&dialog, "LumSlideValue"), QStringLiteral("-7"));
    slideTo(slider(&dialog, "LumSlide"), 0);
    QCOMPARE(labelText(&dialog, "LumSlideValue"), QStringLiteral("0"));
    // The saturation slider was not touched, so its label must still read as it did on opening.
    QCOMPARE(labelText(&dialog, "SatSlideValue"), QStringLiteral("0"));
}

void TestBatchDialogs::hslAllThreeOffsetsApplyAndFillerStays()
{
    BatchVariables batch = handOver(5);
    MultiHSL dialog(batch);
    // Saturation is moved before hue, so the samples checked after the hue move are right only if
    // the dialog combines the offsets of both sliders instead of using the one that moved last.
    slideTo(slider(&dialog, "SatSlide"), -50);
    slideTo(slider(&dialog, "HueSlide"), 35);
    QCOMPARE(labelText(&dialog, "SatSlideValue"), QStringLiteral("-50"));
    QCOMPARE(labelText(&dialog, "HueSlideValue"), QStringLiteral("35"));

    // The reference comes from the conversion alone, fed with both offsets at once.
    HslSamples reference;
    for (int i = 0; i < 5; ++i) {
        // Nothing has been saved, so the batch still supplies the original colour. It is loaded
        // and converted first, then turned back with hue 35, saturation -50 and luminance 0.
        reference.setSample(i, batch.BatchColours[i]);
        reference.RGBToHSL(i);
        QCOMPARE(sample(&dialog, i), reference.HSLToRGB(i, 35, -50, 0));
    }
    // Grey 192 would turn white at luminance +240 if the filler were recomputed.
    slideTo(slider(&dialog, "LumSlide"), 240);
    // Full luminance gives white even though hue 35 and saturation -50 are still set.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(sample(&dialog, i), kit::makeColor(255, 255, 255));
    for (int i = 5; i < BatchCapacity; ++i)
        QCOMPARE(sample(&dialog, i), BatchFiller);
}

void TestBatchDialogs::hslAwayAndBackIsNotExact()
{
    BatchVariables batch = handOver(1);
    MultiHSL dialog(batch);
    slideTo(slider(&dialog, "HueSlide"), 10);
    QVERIFY(sample(&dialog, 0) != batch.BatchColours[0]);
    // Back at offset 0 the dialog still shows a converted colour, not the received one, so (200,
    // 100, 50) becomes (201, 99, 50). The test fixes this small loss as the expected behaviour.
    slideTo(slider(&dialog, "HueSlide"), 0);
    QCOMPARE(sample(&dialog, 0), kit::makeColor(201, 99, 50));
}

void TestBatchDialogs::hslLuminanceAndSaturationEnds()
{
    // With 32 colours no filler is left, so the loops below can hold every box to the same rule.
    BatchVariables batch = handOver(32);
    MultiHSL dialog(batch);
    slideTo(slider(&dialog, "SatSlide"), -240);
    for (int i = 0; i < BatchCapacity; ++i) {
        const kit::ColorValue c = sample(&dialog, i);
        // Without saturation the three channels must be equal. How bright the grey is stays open
        // here, since it differs from colour to colour.
        QVERIFY(kit::redOf(c) == kit::greenOf(c) && kit::greenOf(c) == kit::blueOf(c));
    }
    slideTo(slider(&dialog, "LumSlide"), -240);
    for (int i = 0; i < BatchCapacity; ++i)
        QCOMPARE(sample(&dialog, i), kit::makeColor(0, 0, 0));
}

void TestBatchDialogs::hslSamplesFollowADrag()
{
    BatchVariables batch = handOver(3);
    MultiHSL dialog(batch);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSlider *hue = slider(&dialog, "HueSlide");
    // At 0 the thumb sits in the middle of the groove.
    const QPoint middle = hue->rect().center();
    QTest::mousePress(hue, Qt::LeftButton, {}, middle);
    QTest::mouseMove(hue, middle + QPoint(hue->width() / 4, 0));
    // Tells a real drag of the thumb from a mere click on the groove.
    QVERIFY(hue->isSliderDown());
    // A quarter of the width is about a quarter of the 240 steps, so the value should be near 60.
    // The limit of 30 leaves room for the margins and thumb size of the style.
    QVERIFY(hue->value() > 30);
    // Label and sample are checked before the release, so they have to follow while the button is
    // still held down.
    QCOMPARE(labelText(&dialog, "HueSlideValue"), QString::number(hue->value()));
    QVERIFY(sample(&dialog, 0) != batch.BatchColours[0]);
    QTest::mouseRelease(hue, Qt::LeftButton, {}, middle + QPoint(hue->width() / 4, 0));
}

void TestBatchDialogs::hslEachOpeningStartsFresh()
{
    BatchVariables batch = handOver(4);
    {
        // The first dialog is destroyed at the end of this block, before the second opens; the
        // batch carries its result over.
        MultiHSL first(batch);
        slideTo(slider(&first, "HueSlide"), 60);
        click(&first, "SaveColors");
    }
    const auto saved = batch.BatchColours;
    // The saved colours are now the base and the offset starts at 0 again. If the hue offset of 60
    // were remembered, it would be applied to them a second time.
    MultiHSL second(batch);
    QCOMPARE(slider(&second, "HueSlide")->value(), 0);
    QCOMPARE(labelText(&second, "HueSlideValue"), QStringLiteral("0"));
    for (int i = 0; i < BatchCapacity; ++i)
        QCOMPARE(sample(&second, i), saved[i]);
}

void TestBatchDialogs::rgbRedSlider_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<int>("value");
    QTest::addColumn<ChannelMode>("mode");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("label");
    // Each entry of the table in ChannelCases.h becomes one row: the red to start from, the slider
    // value, the mode, and the red and label expected from them.
    for (const testing::ChannelCase &c : testing::channelCases)
        QTest::newRow(c.name) << c.base << c.value << c.mode << c.result
                              << QString::fromLatin1(c.label);
}

void TestBatchDialogs::rgbRedSlider()
{
    QFETCH(int, base);
    QFETCH(int, value);
    QFETCH(ChannelMode, mode);
    QFETCH(int, result);
    QFETCH(QString, label);
    BatchVariables batch = handOver(2);
    // Red comes from the row; green 60 and blue 90 are fixed, so that a red slider reaching into
    // another channel shows up.
    batch.BatchColours[0] = kit::makeColor(base, 60, 90);
    MultiRGB dialog(batch);
    // A new dialog is in Percent mode, so only the Increment rows switch. The switch has to come
    // before the slide, because it also widens the range of the slider.
    if (mode == ChannelMode::Increment)
        click(&dialog, "Option2");
    slideTo(slider(&dialog, "RedSlide"), value);
    QCOMPARE(labelText(&dialog, "RedSlideValue"), label);
    QCOMPARE(sample(&dialog, 0), kit::makeColor(result, 60, 90));
    // Moving past and back gives the same: the change applies to the base.
    slideTo(slider(&dialog, "RedSlide"), value > 0 ? value - 20 : value + 20);
    // The detour above went 20 steps towards or across zero, or up to 20 from 0, so it stays in
    // range even from an end: 100 goes by way of 80, and -100 by way of -80.
    slideTo(slider(&dialog, "RedSlide"), value);
    QCOMPARE(sample(&dialog, 0), kit::makeColor(result, 60, 90));
}

void TestBatchDialogs::rgbIncrement_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::newRow("+10") << 10 << " 10";
    QTest::newRow("-255") << -255 << "-255";
    QTest::newRow("+255") << 255 << " 255";
    QTest::newRow("0") << 0 << " 0";
}

void TestBatchDialogs::rgbIncrement()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    BatchVariables batch = handOver(32);
    // A green of 0 tells the modes apart: an increment of 10 must give 10, whereas a percentage of
    // 0 would stay 0.
    batch.BatchColours[3] = kit::makeColor(7, 0, 9);
    MultiRGB dialog(batch);
    click(&dialog, "Option2");
    QVERIFY(control<QRadioButton>(&dialog, QStringLiteral("Option2"))->isChecked());
    QSlider *green = slider(&dialog, "GreenSlide");
    QCOMPARE(green->minimum(), -255);
    QCOMPARE(green->maximum(), 255);
    // Start off the target so that the last key press always moves the slider.
    slideTo(green, value == 0 ? 1 : 0);
    // In the row for 0 the slider arrives from 1. Without that move the label would still be the
    // "0%" from opening, since switching the mode leaves labels alone.
    slideTo(green, value);
    QCOMPARE(labelText(&dialog, "GreenSlideValue"), label);
    for (int i = 0; i < BatchCapacity; ++i) {
        const kit::ColorValue before = batch.BatchColours[i];
        // The sum is held at the ends: green 100 gives 110 for +10, 0 for -255 and 255 for +255.
        const int expected = std::clamp(kit::greenOf(before) + value, 0, 255);
        QCOMPARE(
            sample(&dialog, i), kit::makeColor(kit::redOf(before), expected, kit::blueOf(before)));
    }
}

void TestBatchDialogs::rgbEachSliderItsOwnChannelAndFillerStays()
{
    BatchVariables batch = handOver(5);
    MultiRGB dialog(batch);
    slideTo(slider(&dialog, "RedSlide"), 20);
    slideTo(slider(&dialog, "GreenSlide"), -20);
    for (int i = 0; i < 5; ++i) {
        const kit::ColorValue before = batch.BatchColours[i];
        // Percentages are whole-number arithmetic that drops the fraction: for the second colour,
        // red 197 * 120 / 100 is 236 and green 102 * 80 / 100 is 81.
        QCOMPARE(sample(&dialog, i),
            kit::makeColor(std::min(255, kit::redOf(before) * 120 / 100),
                kit::greenOf(before) * 80 / 100, kit::blueOf(before)));
    }
    for (int i = 5; i < BatchCapacity; ++i)
        QCOMPARE(sample(&dialog, i), BatchFiller);
    QCOMPARE(labelText(&dialog, "RedSlideValue"), QStringLiteral(" 20%"));
    QCOMPARE(labelText(&dialog, "GreenSlideValue"), QStringLiteral("-20%"));
    QCOMPARE(labelText(&dialog, "BlueSlideValue"), QStringLiteral("0%"));
}

void TestBatchDialogs::rgbModeSwitchKeepsOtherChannels()
{
    BatchVariables batch = handOver(3);
    MultiRGB dialog(batch);
    slideTo(slider(&dialog, "RedSlide"), 20);
    const auto afterRed = std::array { sample(&dialog, 0), sample(&dialog, 1), sample(&dialog, 2) };
    click(&dialog, "Option2");
    // The switch itself recomputes nothing.
    QCOMPARE(labelText(&dialog, "RedSlideValue"), QStringLiteral(" 20%"));
    QCOMPARE(slider(&dialog, "RedSlide")->value(), 20);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(sample(&dialog, i), afterRed[i]);

    // Moving green must recompute green alone. The first sample goes from (240, 100, 50) to (240,
    // 130, 50); if red were worked out again with its 20 as an increment, it would drop to 220.
    slideTo(slider(&dialog, "GreenSlide"), 30);
    QCOMPARE(labelText(&dialog, "GreenSlideValue"), QStringLiteral(" 30"));
    for (int i = 0; i < 3; ++i) {
        const kit::ColorValue before = batch.BatchColours[i];
        QCOMPARE(sample(&dialog, i),
            kit::makeColor(
                kit::redOf(afterRed[i]), kit::greenOf(before) + 30, kit::blueOf(before)));
    }

    click(&dialog, "Option1");
    QCOMPARE(slider(&dialog, "GreenSlide")->minimum(), -100);
    QCOMPARE(slider(&dialog, "GreenSlide")->maximum(), 100);
    // A value of 30 fits the narrower range, so the slider does not move and the label keeps its
    // Increment form without a percent sign.
    QCOMPARE(slider(&dialog, "GreenSlide")->value(), 30);
    QCOMPARE(labelText(&dialog, "GreenSlideValue"), QStringLiteral(" 30"));
}

void TestBatchDialogs::rgbNarrowingBringsSliderToTheEnd()
{
    BatchVariables batch = handOver(2);
    batch.BatchColours[0] = kit::makeColor(10, 100, 120);
    MultiRGB dialog(batch);
    click(&dialog, "Option2");
    slideTo(slider(&dialog, "BlueSlide"), -200);
    QCOMPARE(sample(&dialog, 0), kit::makeColor(10, 100, 0));
    // Percent mode must already apply when the range shrinks. Taken as an increment, -100 would
    // turn blue 120 into 20 and leave the label without its percent sign.
    click(&dialog, "Option1");
    // The thumb goes to -100, and the channel and label follow it in Percent mode.
    QCOMPARE(slider(&dialog, "BlueSlide")->value(), -100);
    QCOMPARE(labelText(&dialog, "BlueSlideValue"), QStringLiteral("-100%"));
    QCOMPARE(sample(&dialog, 0), kit::makeColor(10, 100, 0));
    // The result is 120 * 150 / 100 = 180, worked out from the received blue and not from the 0 on
    // show, which no percentage could bring back.
    slideTo(slider(&dialog, "BlueSlide"), 50);
    QCOMPARE(sample(&dialog, 0), kit::makeColor(10, 100, 180));
}

void TestBatchDialogs::rgbOptionsShowWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next"); // the control below it
    QTest::newRow("Percent") << "Option1"
                             << "Option2";
    QTest::newRow("Increment") << "Option2"
                               << "CSamp_0";
}

void TestBatchDialogs::rgbOptionsShowWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, next);
    BatchVariables batch = handOver(3);
    MultiRGB rgb(batch);
    const auto *option = control<QRadioButton>(&rgb, name);
    const int indicator
        = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, option);
    // Indicator and text both have to fit. The sizes come from the option's own style and font, so
    // the check adapts to the platform it runs on.
    QVERIFY2(option->height() >= indicator, qPrintable(QString::number(option->height())));
    QVERIFY(option->height() >= option->fontMetrics().height());
    QVERIFY(option->width()
        >= option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
            + option->fontMetrics().horizontalAdvance(option->text()));
    // Still at its place on the form, and clear of what lies below it.
    QCOMPARE(option->pos(), name == "Option1" ? QPoint(4, 0) : QPoint(4, 16));
    // QRect::bottom() is the last row inside the rectangle, so the controls may touch: an option
    // at y 0 with a height of 16 ends at 15. Both rectangles are relative to the parent, so the
    // comparison needs controls with the same parent.
    QVERIFY(option->geometry().bottom() < control<QWidget>(&rgb, next)->geometry().top());
}

// The class is declared in a source file, so the generated meta-object code has to be included
// here, after the full declaration.
QTEST_MAIN(TestBatchDialogs)
#include "tst_batch_dialogs.moc"
