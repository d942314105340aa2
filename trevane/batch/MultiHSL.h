#pragma once

#include "BatchVariables.h"
#include "HslConversion.h"
#include "SampleBox.h"

#include <QDialog>

#include <array>

class QLabel;
class QSlider;

namespace trevane::batch {

// Shifts the hue, saturation and luminance of the handed-over colours by three
// slider offsets. Save hands all 32 shown colours back and sets BatchSaved to -1;
// Cancel sets it to 0; closing by the frame writes nothing.
class MultiHSL final : public QDialog {
    Q_OBJECT
public:
    explicit MultiHSL(BatchVariables &batch, QWidget *parent = nullptr);

private:
    void HueSlideChange(int value);
    void SatSlideChange(int value);
    void LumSlideChange(int value);
    void SaveColorsClick();
    void CancelHSLClick();

    // Shows the moved slider's value and recomputes every handed-over sample.
    void sliderStep(QLabel *valueLabel, int value);

    BatchVariables &batch_;
    HslSamples samples_;

    std::array<SampleBox *, BatchCapacity> sampleBoxes_;
    QSlider *hueSlider_;
    QLabel *hueValue_;
    QSlider *saturationSlider_;
    QLabel *saturationValue_;
    QSlider *luminanceSlider_;
    QLabel *luminanceValue_;
};

// Shows a fresh MultiHSL modally on the hand-over variables and destroys it.
void showMultiHSL(QWidget *parent, BatchVariables &batch);

} // namespace trevane::batch
