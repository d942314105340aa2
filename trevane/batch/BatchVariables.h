#pragma once

#include "ColorValue.h"

#include <QtGlobal>

#include <array>

namespace trevane::batch {

// Light grey (192, 192, 192): the filler of the hand-over entries above BatchLast.
inline constexpr kit::ColorValue BatchFiller = 0x00C0C0C0;
inline constexpr int BatchCapacity = 32;

// What the main window hands to a batch dialog and gets back. One instance lives
// as long as the main window; the values stay until the next hand-over.
struct BatchVariables {
    std::array<kit::ColorValue, BatchCapacity> BatchColours {};
    qint16 BatchLast = 0; // index of the last colour handed over, 0-31
    qint16 BatchSaved = 0; // -1 after the dialog's Save, 0 otherwise
    qint16 BatchFrom = 0; // first panel index of the hand-over
    qint16 BatchTo = 0; // last panel index of the hand-over

    // Index of the last entry a dialog may change, kept inside the array.
    [[nodiscard]] int lastSelected() const
    {
        return BatchLast < 0 ? -1 : (BatchLast >= BatchCapacity ? BatchCapacity - 1 : BatchLast);
    }
};

} // namespace trevane::batch
