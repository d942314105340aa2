#pragma once

#include "BatchVariables.h"
#include "ColorValue.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kit {
class Dialogs;
}

namespace trevane::batch {

// What the hand-over needs of the main window: the swatches of its two panels
// (panel 1 or 2, index 0-255) and the source fields of its copy frame.
class BatchPanels {
public:
    virtual ~BatchPanels() = default;
    [[nodiscard]] virtual kit::ColorValue swatchColour(int panel, int index) const = 0;
    virtual void setSwatchColour(int panel, int index, kit::ColorValue colour) = 0;
    [[nodiscard]] virtual QString sourcePanelText() const = 0; // source panel number
    [[nodiscard]] virtual QString sourceFirstText() const = 0; // source first index
    [[nodiscard]] virtual QString sourceLastText() const = 0; // source last index
};

// Shows a batch dialog modally on the hand-over variables (showMultiHSL, showMultiRGB).
using BatchDialogShow = std::function<void(QWidget *parent, BatchVariables &batch)>;

enum class BatchOutcome {
    Refused, // the copy frame named no usable range; a message said why, no dialog
    Cancelled, // the dialog closed without Save; the panel is unchanged
    Saved // the adjusted colours were written into the panel
};

// The panel a copy-frame panel number names: 1 when the number is exactly 1,
// otherwise 2.
[[nodiscard]] int panelOf(const QString &panelText);

// Hands up to 32 consecutive colours of the copy frame's source range to a batch
// dialog, and after its Save writes entries 0 ... BatchLast back into the panel.
BatchOutcome handOverBatch(QWidget *parent, BatchPanels &panels, kit::Dialogs &dialogs,
    BatchVariables &batch, const BatchDialogShow &showDialog);

} // namespace trevane::batch
