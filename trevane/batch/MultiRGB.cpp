#include "MultiRGB.h"

#include "BatchWidgets.h"
#include "SampleBox.h"
#include "SignedNumber.h"
#include "Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>

#include <algorithm>

namespace trevane::batch {

MultiRGB::MultiRGB(BatchVariables &batch, QWidget *parent)
    : QDialog(parent)
    , batch_(batch)
{
    setUpBatchWindow(this, QStringLiteral("MultiRGB"));
    // Light grey behind everything, the sliders included (they take it from here).
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
    setAutoFillBackground(true);

    auto *percent = new QRadioButton(QStringLiteral("Percent"), this);
    percent->setObjectName(QStringLiteral("Option1"));
    kit::placeTwips(percent, 60, 0, 1035, 195);
    auto *increment = new QRadioButton(QStringLiteral("Increment"), this);
    increment->setObjectName(QStringLiteral("Option2"));
    kit::placeTwips(increment, 60, 240, 1035, 195);
    percent->setChecked(true);
    // The free space up to Save lets a wider font show the whole caption. The
    // form's 195 twips (13 pixels) are one short of the style's indicator:
    // each option grows downwards to hold it, into the space before the next
    // option and the samples.
    for (QRadioButton *option : { percent, increment }) {
        const int indicator
            = option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, option);
        option->resize(std::max(option->width(), option->sizeHint().width()),
            std::max({ option->height(), indicator, option->fontMetrics().height() }));
    }

    const SaveCancelButtons buttons = createSaveCancelButtons(this);
    sampleBoxes_ = createSampleBoxes(this);

    createCentredLabel(this, QStringLiteral("Label1"), QStringLiteral("Red"), 450, 1575);
    sliders_[Red] = createOffsetSlider(
        this, QStringLiteral("RedSlide"), QStringLiteral("Red change"), 1500, -100, 100);
    valueLabels_[Red] = createValueLabel(
        this, QStringLiteral("RedSlideValue"), QStringLiteral("0%"), 1575, QStringLiteral("-100%"));
    createCentredLabel(this, QStringLiteral("Label2"), QStringLiteral("Green"), 450, 1950);
    sliders_[Green] = createOffsetSlider(
        this, QStringLiteral("GreenSlide"), QStringLiteral("Green change"), 1875, -100, 100);
    valueLabels_[Green] = createValueLabel(this, QStringLiteral("GreenSlideValue"),
        QStringLiteral("0%"), 1950, QStringLiteral("-100%"));
    createCentredLabel(this, QStringLiteral("Label3"), QStringLiteral("Blue"), 450, 2325);
    sliders_[Blue] = createOffsetSlider(
        this, QStringLiteral("BlueSlide"), QStringLiteral("Blue change"), 2250, -100, 100);
    valueLabels_[Blue] = createValueLabel(this, QStringLiteral("BlueSlideValue"),
        QStringLiteral("0%"), 2325, QStringLiteral("-100%"));
    valueLabels_[Red]->setAccessibleDescription(QStringLiteral("Red change"));
    valueLabels_[Green]->setAccessibleDescription(QStringLiteral("Green change"));
    valueLabels_[Blue]->setAccessibleDescription(QStringLiteral("Blue change"));

    // Opening: show the colours as handed over and take the base components from
    // what each box holds.
    for (int i = 0; i < BatchCapacity; ++i) {
        sampleBoxes_[i]->setColor(batch_.BatchColours[i]);
        const kit::ColorValue c = sampleBoxes_[i]->color();
        base_[Red][i] = cur_[Red][i] = static_cast<qint16>(kit::redOf(c));
        base_[Green][i] = cur_[Green][i] = static_cast<qint16>(kit::greenOf(c));
        base_[Blue][i] = cur_[Blue][i] = static_cast<qint16>(kit::blueOf(c));
    }

    connect(percent, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option1Click();
    });
    connect(increment, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            Option2Click();
    });
    connect(sliders_[Red], &QSlider::valueChanged, this, &MultiRGB::RedSlideChange);
    connect(sliders_[Green], &QSlider::valueChanged, this, &MultiRGB::GreenSlideChange);
    connect(sliders_[Blue], &QSlider::valueChanged, this, &MultiRGB::BlueSlideChange);
    connect(buttons.save, &QPushButton::clicked, this, &MultiRGB::SaveColorsClick);
    connect(buttons.cancel, &QPushButton::clicked, this, &MultiRGB::CancelHSLClick);
}

void MultiRGB::Option1Click()
{
    mode_ = ChannelMode::Percent;
    setRanges(100, -100);
}

void MultiRGB::Option2Click()
{
    mode_ = ChannelMode::Increment;
    setRanges(255, -255);
}

void MultiRGB::setRanges(int maximum, int minimum)
{
    // A slider beyond the narrower range is brought to its nearest end; that moves
    // it, so its channel and label follow under the mode now in force. Sliders
    // inside the range keep their value and their colours.
    for (QSlider *slider : sliders_) {
        slider->setMaximum(maximum);
        slider->setMinimum(minimum);
    }
}

void MultiRGB::RedSlideChange(int value)
{
    sliderStep(Red, value);
}

void MultiRGB::GreenSlideChange(int value)
{
    sliderStep(Green, value);
}

void MultiRGB::BlueSlideChange(int value)
{
    sliderStep(Blue, value);
}

void MultiRGB::sliderStep(Channel channel, int value)
{
    QString text = kit::signedNumberText(value);
    if (mode_ == ChannelMode::Percent)
        text += QLatin1Char('%');
    valueLabels_[channel]->setText(text);

    for (int i = 0; i <= batch_.lastSelected(); ++i) {
        cur_[channel][i] = static_cast<qint16>(adjustedChannel(base_[channel][i], value, mode_));
        sampleBoxes_[i]->setColor(kit::makeColor(cur_[Red][i], cur_[Green][i], cur_[Blue][i]));
    }
}

void MultiRGB::SaveColorsClick()
{
    batch_.BatchSaved = -1;
    for (int i = 0; i < BatchCapacity; ++i)
        batch_.BatchColours[i] = sampleBoxes_[i]->color();
    accept();
}

void MultiRGB::CancelHSLClick()
{
    batch_.BatchSaved = 0;
    reject();
}

void showMultiRGB(QWidget *parent, BatchVariables &batch)
{
    MultiRGB dialog(batch, parent);
    dialog.exec();
}

} // namespace trevane::batch
