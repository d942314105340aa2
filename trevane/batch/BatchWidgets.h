#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QSlider;
class QWidget;

namespace trevane::batch {

// The frame both batch dialogs share: caption, fixed size, no minimise or
// maximise button, design position.
void setUpBatchWindow(QDialog *dialog, const QString &caption);

// The Save and Cancel buttons of both dialogs, at their places.
struct SaveCancelButtons {
    QPushButton *save;
    QPushButton *cancel;
};
[[nodiscard]] SaveCancelButtons createSaveCancelButtons(QDialog *dialog);

// A horizontal offset slider at the given top (twips): small step 1, page step 10,
// a tick every 10.
[[nodiscard]] QSlider *createOffsetSlider(QWidget *parent, const QString &name,
    const QString &accessibleName, int top, int minimum, int maximum);

// A centred label 465 x 240 twips at the given place.
QLabel *createCentredLabel(
    QWidget *parent, const QString &name, const QString &text, int left, int top);

// A value label beside a slider, widened about its centre when the widest text it
// will show does not fit the design width.
[[nodiscard]] QLabel *createValueLabel(
    QWidget *parent, const QString &name, const QString &text, int top, const QString &widestText);

} // namespace trevane::batch
