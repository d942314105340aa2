#pragma once

#include "BatchVariables.h"
#include "ColorBox.h"

#include <array>

namespace trevane::batch {

// The batch dialogs' samples are borderless colour boxes; the fill colour is
// the sample's value of record.
using SampleBox = kit::ColorBox;

// The 32 samples CSamp_0 ... CSamp_31 of a batch dialog in their two rows of 16.
[[nodiscard]] std::array<SampleBox *, BatchCapacity> createSampleBoxes(QWidget *parent);

} // namespace trevane::batch
