#include "BatchHandOver.h"

#include "Dialogs.h"

#include <cmath>

namespace trevane {

namespace {
const QString errorTitle = QStringLiteral("Error");

// A copy-frame index taken to the nearest whole number; nothing unless it is 0-255.
std::optional<qint16> indexOf(const QString &text)
{
    const std::optional<double> number = copyFrameNumber(text);
    if (!number)
        return std::nullopt;
    const double rounded = std::nearbyint(*number);
    if (rounded < 0.0 || rounded > 255.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}
} // namespace

std::optional<double> copyFrameNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int panelOf(const QString &copyPalText)
{
    const std::optional<double> number = copyFrameNumber(copyPalText);
    return number && *number == 1.0 ? 1 : 2;
}

BatchOutcome handOverBatch(QWidget *parent, BatchPanels &panels, kit::Dialogs &dialogs,
    BatchVariables &batch, const BatchDialogShow &showDialog)
{
    batch.BatchSaved = 0;

    // Swatches outside 0-255 do not exist, so such a range is refused before any
    // is read.
    const QString panelText = panels.copyPal1Text();
    if (!copyFrameNumber(panelText)) {
        dialogs.message(parent, kit::MessageIcon::None, errorTitle,
            QStringLiteral("The Copy From palette \"%1\" is not a number.").arg(panelText));
        return BatchOutcome::Refused;
    }
    const QString fromText = panels.copyPal1FromText();
    const QString toText = panels.copyPal1ToText();
    const std::optional<qint16> from = indexOf(fromText);
    const std::optional<qint16> to = indexOf(toText);
    for (const auto &[index, text] : { std::pair { from, fromText }, std::pair { to, toText } }) {
        if (!index) {
            dialogs.message(parent, kit::MessageIcon::None, errorTitle,
                QStringLiteral("The Copy From index \"%1\" is not a number from 0 to 255.")
                    .arg(text));
            return BatchOutcome::Refused;
        }
    }

    batch.BatchFrom = *from;
    batch.BatchTo = *to;
    if (batch.BatchTo - batch.BatchFrom >= BatchCapacity)
        batch.BatchTo = static_cast<qint16>(batch.BatchFrom + BatchCapacity - 1);
    if (batch.BatchTo < batch.BatchFrom) {
        dialogs.message(parent, kit::MessageIcon::None, errorTitle,
            QStringLiteral("Must Select Low to High Index"));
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
    const int target = panelOf(panels.copyPal1Text());
    for (int i = 0; i <= batch.BatchLast; ++i)
        panels.setSwatchColour(target, batch.BatchFrom + i, batch.BatchColours[i]);
    return BatchOutcome::Saved;
}

} // namespace trevane
