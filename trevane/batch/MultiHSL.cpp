/*
 * Runs the dialog that shifts a batch of colours by hue, saturation and luminance. The constructor
 * copies the batch colours into the sample boxes and derives the stored base values from them;
 * each slider move then recomputes the boxes from those bases. The boxes hold the current result,
 * and Save reads it back from them into the batch. The batch is held by reference, so it must
 * outlive the dialog.
 */
#include "MultiHSL.h"

#include "BatchWidgets.h"
#include "SampleBox.h"
#include "Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace trevane::batch {

MultiHSL::MultiHSL(BatchVariables &batch, QWidget *parent)
    : QDialog(parent)
    , batch_(batch)
{
    setUpBatchWindow(this, QStringLiteral("MultiHSL"));

    const SaveCancelButtons buttons = createSaveCancelButtons(this);
    sampleBoxes_ = createSampleBoxes(this);

    createCentredLabel(this, QStringLiteral("Label1"), QStringLiteral("Hue"), 450, 1575);
    // Half a turn either way reaches every hue, while the other two sliders span the whole 0-240
    // scale, so they can drive any stored value to either end.
    hueSlider_ = createOffsetSlider(
        this, QStringLiteral("HueSlide"), QStringLiteral("Hue offset"), 1500, -120, 120);
    hueValue_ = createValueLabel(
        this, QStringLiteral("HueSlideValue"), QStringLiteral("Hue"), 1575, QStringLiteral("-240"));
    createCentredLabel(this, QStringLiteral("Label2"), QStringLiteral("Sat"), 450, 1950);
    saturationSlider_ = createOffsetSlider(
        this, QStringLiteral("SatSlide"), QStringLiteral("Saturation offset"), 1875, -240, 240);
    saturationValue_ = createValueLabel(
        this, QStringLiteral("SatSlideValue"), QStringLiteral("Sat"), 1950, QStringLiteral("-240"));
    createCentredLabel(this, QStringLiteral("Label3"), QStringLiteral("Lum"), 450, 2325);
    luminanceSlider_ = createOffsetSlider(
        this, QStringLiteral("LumSlide"), QStringLiteral("Luminance offset"), 2250, -240, 240);
    luminanceValue_ = createValueLabel(
        this, QStringLiteral("LumSlideValue"), QStringLiteral("Lum"), 2325, QStringLiteral("-240"));
    hueValue_->setAccessibleDescription(QStringLiteral("Hue offset"));
    saturationValue_->setAccessibleDescription(QStringLiteral("Saturation offset"));
    luminanceValue_->setAccessibleDescription(QStringLiteral("Luminance offset"));

    // Opening: show the colours as handed over, then take each one, the filler too,
    // to hue, saturation and luminance from what its box holds.
    for (int i = 0; i < BatchCapacity; ++i) {
        // The index also addresses the arrays in samples_, so BatchCapacity must not exceed
        // HslSamples::Count. setSample must precede RGBToHSL, which reads what it stores.
        sampleBoxes_[i]->setColor(batch_.BatchColours[i]);
        samples_.setSample(i, sampleBoxes_[i]->color());
        samples_.RGBToHSL(i);
    }
    for (QSlider *slider : { hueSlider_, saturationSlider_, luminanceSlider_ })
        slider->setValue(0);
    for (QLabel *value : { hueValue_, saturationValue_, luminanceValue_ })
        value->setText(QStringLiteral("0"));

    // Connected only after the set-up, so opening never runs sliderStep and an untouched dialog
    // saves its colours without rounding loss.
    connect(hueSlider_, &QSlider::valueChanged, this, &MultiHSL::HueSlideChange);
    connect(saturationSlider_, &QSlider::valueChanged, this, &MultiHSL::SatSlideChange);
    connect(luminanceSlider_, &QSlider::valueChanged, this, &MultiHSL::LumSlideChange);
    connect(buttons.save, &QPushButton::clicked, this, &MultiHSL::SaveColorsClick);
    connect(buttons.cancel, &QPushButton::clicked, this, &MultiHSL::CancelHSLClick);
}

void MultiHSL::HueSlideChange(int value)
{
    sliderStep(hueValue_, value);
}

void MultiHSL::SatSlideChange(int value)
{
    sliderStep(saturationValue_, value);
}

void MultiHSL::LumSlideChange(int value)
{
    sliderStep(luminanceValue_, value);
}

// Works from the stored bases, not the shown colours, so errors do not build up over many moves.
// Moving the sliders back to 0 can still leave a small difference: 200, 100, 50 becomes 201, 99,
// 50.
void MultiHSL::sliderStep(QLabel *valueLabel, int value)
{
    valueLabel->setText(QString::number(value));
    // All three offsets apply whichever slider moved; the filler is never recomputed.
    for (int i = 0; i <= batch_.lastSelected(); ++i)
        sampleBoxes_[i]->setColor(samples_.HSLToRGB(
            i, hueSlider_->value(), saturationSlider_->value(), luminanceSlider_->value()));
}

void MultiHSL::SaveColorsClick()
{
    batch_.BatchSaved = -1;
    // Boxes past lastSelected() still hold the colours set at opening, so the filler goes back
    // with the rest.
    for (int i = 0; i < BatchCapacity; ++i)
        batch_.BatchColours[i] = sampleBoxes_[i]->color();
    accept();
}

void MultiHSL::CancelHSLClick()
{
    batch_.BatchSaved = 0;
    reject();
}

// The result of exec() is dropped, so the caller learns the outcome from BatchSaved alone. Closing
// by the frame leaves that as it was, so it needs a known value beforehand.
void showMultiHSL(QWidget *parent, BatchVariables &batch)
{
    MultiHSL dialog(batch, parent);
    dialog.exec();
}

} // namespace trevane::batch
