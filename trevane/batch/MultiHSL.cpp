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
    SaveColors = buttons.save;
    CancelHSL = buttons.cancel;

    CSamp = createSampleBoxes(this);

    Label1 = createCentredLabel(this, QStringLiteral("Label1"), QStringLiteral("Hue"), 450, 1575);
    HueSlide = createOffsetSlider(
        this, QStringLiteral("HueSlide"), QStringLiteral("Hue offset"), 1500, -120, 120);
    HueSlideValue = createValueLabel(
        this, QStringLiteral("HueSlideValue"), QStringLiteral("Hue"), 1575, QStringLiteral("-240"));
    Label2 = createCentredLabel(this, QStringLiteral("Label2"), QStringLiteral("Sat"), 450, 1950);
    SatSlide = createOffsetSlider(
        this, QStringLiteral("SatSlide"), QStringLiteral("Saturation offset"), 1875, -240, 240);
    SatSlideValue = createValueLabel(
        this, QStringLiteral("SatSlideValue"), QStringLiteral("Sat"), 1950, QStringLiteral("-240"));
    Label3 = createCentredLabel(this, QStringLiteral("Label3"), QStringLiteral("Lum"), 450, 2325);
    LumSlide = createOffsetSlider(
        this, QStringLiteral("LumSlide"), QStringLiteral("Luminance offset"), 2250, -240, 240);
    LumSlideValue = createValueLabel(
        this, QStringLiteral("LumSlideValue"), QStringLiteral("Lum"), 2325, QStringLiteral("-240"));
    HueSlideValue->setAccessibleDescription(QStringLiteral("Hue offset"));
    SatSlideValue->setAccessibleDescription(QStringLiteral("Saturation offset"));
    LumSlideValue->setAccessibleDescription(QStringLiteral("Luminance offset"));

    // Opening: show the colours as handed over, then take each one, the filler too,
    // to hue, saturation and luminance from what its box holds.
    for (int i = 0; i < BatchCapacity; ++i) {
        CSamp[i]->setColor(batch_.BatchColours[i]);
        samples_.setSample(i, CSamp[i]->color());
        samples_.RGBToHSL(i);
    }
    HueSlide->setValue(0);
    SatSlide->setValue(0);
    LumSlide->setValue(0);
    HueSlideValue->setText(QStringLiteral("0"));
    SatSlideValue->setText(QStringLiteral("0"));
    LumSlideValue->setText(QStringLiteral("0"));

    connect(HueSlide, &QSlider::valueChanged, this, &MultiHSL::HueSlideChange);
    connect(SatSlide, &QSlider::valueChanged, this, &MultiHSL::SatSlideChange);
    connect(LumSlide, &QSlider::valueChanged, this, &MultiHSL::LumSlideChange);
    connect(SaveColors, &QPushButton::clicked, this, &MultiHSL::SaveColorsClick);
    connect(CancelHSL, &QPushButton::clicked, this, &MultiHSL::CancelHSLClick);
}

void MultiHSL::HueSlideChange(int value)
{
    sliderStep(HueSlideValue, value);
}

void MultiHSL::SatSlideChange(int value)
{
    sliderStep(SatSlideValue, value);
}

void MultiHSL::LumSlideChange(int value)
{
    sliderStep(LumSlideValue, value);
}

void MultiHSL::sliderStep(QLabel *valueLabel, int value)
{
    valueLabel->setText(QString::number(value));
    // All three offsets apply whichever slider moved; the filler is never recomputed.
    for (int i = 0; i <= batch_.lastSelected(); ++i)
        CSamp[i]->setColor(
            samples_.HSLToRGB(i, HueSlide->value(), SatSlide->value(), LumSlide->value()));
}

void MultiHSL::SaveColorsClick()
{
    batch_.BatchSaved = -1;
    for (int i = 0; i < BatchCapacity; ++i)
        batch_.BatchColours[i] = CSamp[i]->color();
    accept();
}

void MultiHSL::CancelHSLClick()
{
    batch_.BatchSaved = 0;
    reject();
}

void showMultiHSL(QWidget *parent, BatchVariables &batch)
{
    MultiHSL dialog(batch, parent);
    dialog.exec();
}

} // namespace trevane::batch
