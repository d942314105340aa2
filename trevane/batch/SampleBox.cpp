/*
 * Creates the sample boxes of a batch dialog as children of the given parent and lays them out in
 * a grid.
 */
#include "SampleBox.h"

#include "Twips.h"

namespace trevane::batch {

std::array<SampleBox *, BatchCapacity> createSampleBoxes(QWidget *parent)
{
    std::array<SampleBox *, BatchCapacity> boxes {};
    for (int i = 0; i < BatchCapacity; ++i) {
        auto *box = new SampleBox(parent);
        box->setObjectName(QStringLiteral("CSamp_%1").arg(i));
        box->setAccessibleName(QStringLiteral("Sample %1").arg(i));
        const int column = i % 16;
        // Only two rows exist, so index 32 would land on box 16. Box 17 is in column 1, at 450,
        // 900.
        const int top = i < 16 ? 525 : 900;
        kit::placeTwips(box, 75 + 375 * column, top, 340, 360);
        boxes[i] = box;
    }
    return boxes;
}

} // namespace trevane::batch
