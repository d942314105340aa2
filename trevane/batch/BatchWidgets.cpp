#include "BatchWidgets.h"

#include "Twips.h"

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace trevane::batch {

void setUpBatchWindow(QDialog *dialog, const QString &caption)
{
    dialog->setObjectName(caption);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The design size is taken as the inside of the window, so that every control
    // is in view whatever frame the window manager draws round it.
    dialog->setFixedSize(kit::twipsSize(6135, 2835));
    dialog->move(kit::twipsToPixels(2910), kit::twipsToPixels(3105));
    // The layout's boxes are sized for an 8-point caption font (11 pixels at 96 dpi);
    // a larger desktop font would cut "Increment" and "Green" short.
    QFont font = dialog->font();
    font.setPixelSize(11);
    dialog->setFont(font);
}

QSlider *createOffsetSlider(QWidget *parent, const QString &name, const QString &accessibleName,
    int top, int minimum, int maximum)
{
    auto *slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setAccessibleName(accessibleName);
    slider->setRange(minimum, maximum);
    slider->setValue(0);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTracking(true); // the samples follow the thumb while it is dragged
    kit::placeTwips(slider, 975, top, 4290, 315);
    return slider;
}

SaveCancelButtons createSaveCancelButtons(QDialog *dialog)
{
    auto *save = new QPushButton(QStringLiteral("Save"), dialog);
    save->setObjectName(QStringLiteral("SaveColors"));
    kit::placeTwips(save, 2280, 60, 735, 315);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("CancelHSL"));
    kit::placeTwips(cancel, 3120, 60, 735, 315);
    return { save, cancel };
}

namespace {

// A centred label wide enough for `text` in its font, about the same centre:
// a wider font than the form's must not cut a caption.
void widenToHold(QLabel *label, const QString &text)
{
    const int needed = label->fontMetrics().horizontalAdvance(text) + 2;
    if (needed > label->width()) {
        const int centre = label->geometry().center().x();
        label->setGeometry(centre - needed / 2, label->y(), needed, label->height());
    }
}

} // namespace

QLabel *createCentredLabel(
    QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    kit::placeTwips(label, left, top, 465, 240);
    widenToHold(label, text);
    return label;
}

QLabel *createValueLabel(
    QWidget *parent, const QString &name, const QString &text, int top, const QString &widestText)
{
    QLabel *label = createCentredLabel(parent, name, text, 5325, top);
    widenToHold(label, widestText);
    return label;
}

} // namespace trevane::batch
