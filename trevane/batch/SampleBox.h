#pragma once

#include "BatchVariables.h"
#include "ColorValue.h"

#include <QWidget>

#include <array>

namespace trevane {

// A borderless box filled with one colour; the batch dialogs' samples. The fill
// colour is the sample's value of record.
class SampleBox final : public QWidget {
    Q_OBJECT
public:
    explicit SampleBox(QWidget *parent = nullptr);

    [[nodiscard]] kit::ColorValue colour() const { return colour_; }
    void setColour(kit::ColorValue colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kit::ColorValue colour_ = 0;
};

// The 32 samples CSamp_0 ... CSamp_31 of a batch dialog in their two rows of 16.
[[nodiscard]] std::array<SampleBox *, BatchCapacity> createSampleBoxes(QWidget *parent);

} // namespace trevane
