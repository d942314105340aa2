#pragma once

#include "BatchVariables.h"
#include "ChannelAdjust.h"
#include "SampleBox.h"

#include <QDialog>

#include <array>

class QLabel;
class QSlider;

namespace trevane::batch {

// Shifts the red, green and blue of the handed-over colours, each slider its own
// channel, by a percentage of the value at opening or by an increment. Save hands
// all 32 shown colours back and sets BatchSaved to -1; Cancel sets it to 0; closing
// by the frame writes nothing.
class MultiRGB final : public QDialog {
    Q_OBJECT
public:
    explicit MultiRGB(BatchVariables &batch, QWidget *parent = nullptr);

private:
    enum Channel { Red, Green, Blue };

    void Option1Click();
    void Option2Click();
    void RedSlideChange(int value);
    void GreenSlideChange(int value);
    void BlueSlideChange(int value);
    void SaveColorsClick();
    void CancelHSLClick();

    // Sets the three ranges in the order red, green, blue, maximum before minimum.
    void setRanges(int maximum, int minimum);
    // Shows the moved slider's value and recomputes that channel of every
    // handed-over sample.
    void sliderStep(Channel channel, int value);

    BatchVariables &batch_;
    ChannelMode mode_ = ChannelMode::Percent;
    std::array<std::array<qint16, BatchCapacity>, 3> base_ {}; // BaseR, BaseG, BaseB
    std::array<std::array<qint16, BatchCapacity>, 3> cur_ {}; // CurR, CurG, CurB

    std::array<SampleBox *, BatchCapacity> sampleBoxes_;
    std::array<QSlider *, 3> sliders_; // red, green, blue
    std::array<QLabel *, 3> valueLabels_; // beside the sliders
};

// Shows a fresh MultiRGB modally on the hand-over variables and destroys it.
void showMultiRGB(QWidget *parent, BatchVariables &batch);

} // namespace trevane::batch
