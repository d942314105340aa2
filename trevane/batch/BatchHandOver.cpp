#include "BatchHandOver.h"

#include "Dialogs.h"

#include "PlainDecimal.h"

#include <cmath>

namespace trevane::batch {

namespace {
const QString errorTitle = QStringLiteral("Error");

// A copy-frame index: a number 0-255 taken to the nearest whole number (halves to
// the even one), as the main window reads the copy frame for its own commands.
std::optional<qint16> indexOf(const QString &text)
{
    const std::optional<double> number = kit::plainDecimal(text);
    if (!number || *number < 0.0 || *number > 255.0)
        return std::nullopt;
    return static_cast<qint16>(std::nearbyint(*number));
}
} // namespace

int panelOf(const QString &panelText)
{
    const std::optional<double> number = kit::plainDecimal(panelText);
    return number && *number == 1.0 ? 1 : 2;
}

BatchOutcome handOverBatch(QWidget *parent, BatchPanels &panels, kit::Dialogs &dialogs,
    BatchVariables &batch, const BatchDialogShow &showDialog)
{
    batch.BatchSaved = 0;
    const auto refuse = [&](const QString &text) {
        dialogs.message(parent, kit::MessageIcon::Exclamation, errorTitle, text);
    };

    // Swatches outside 0-255 do not exist, so such a range is refused before any
    // is read.
    const QString panelText = panels.sourcePanelText();
    if (!kit::plainDecimal(panelText)) {
        refuse(QStringLiteral("The Copy From palette \"%1\" is not a number.").arg(panelText));
        return BatchOutcome::Refused;
    }
    // An index box read as an index, or a message that says what is wrong with it.
    const auto indexIn = [&](const QString &text, const QString &role) {
        const std::optional<qint16> index = indexOf(text);
        if (!index)
            refuse(kit::plainDecimal(text)
                    ? QStringLiteral("Index must be between 0 and 255")
                    : QStringLiteral("The %1 \"%2\" is not a number.").arg(role, text));
        return index;
    };
    const std::optional<qint16> from
        = indexIn(panels.sourceFirstText(), QStringLiteral("Copy From first index"));
    if (!from)
        return BatchOutcome::Refused;
    const std::optional<qint16> to
        = indexIn(panels.sourceLastText(), QStringLiteral("Copy From last index"));
    if (!to)
        return BatchOutcome::Refused;

    batch.BatchFrom = *from;
    batch.BatchTo = *to;
    if (batch.BatchTo - batch.BatchFrom >= BatchCapacity)
        batch.BatchTo = static_cast<qint16>(batch.BatchFrom + BatchCapacity - 1);
    if (batch.BatchTo < batch.BatchFrom) {
        refuse(QStringLiteral("Must Select Low to High Index"));
        return BatchOutcome::Refused;
    }
    batch.BatchLast = static_cast<qint16>(batch.BatchTo - batch.BatchFrom);

    const int panel = panelOf(panelText);
    for (int i = 0; i < BatchCapacity; ++i)
        batch.BatchColours[i]
            = i <= batch.BatchLast ? panels.swatchColour(panel, batch.BatchFrom + i) : BatchFiller;

    showDialog(parent, batch);

    if (batch.BatchSaved != -1)
        return BatchOutcome::Cancelled;
    // The panel is chosen again from what the copy frame says now; the filler is
    // never written.
    const int target = panelOf(panels.sourcePanelText());
    for (int i = 0; i <= batch.BatchLast; ++i)
        panels.setSwatchColour(target, batch.BatchFrom + i, batch.BatchColours[i]);
    return BatchOutcome::Saved;
}

} // namespace trevane::batch
