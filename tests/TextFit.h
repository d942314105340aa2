#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace kit::testing {

// A text of a control that the control does not show whole.
struct Misfit {
    QString control; // window/objectName
    QString text;
    QString reason; // "needs 52×14 px, shows 45×13"
};

// Every label, button, option, check box and group box title in window (and
// in its child windows) whose text, laid out with the control's font, is
// wider or taller than the part of the control that shows it: the contents
// rectangle that the style leaves for text, less what the window or a parent
// clips away. Option and check buttons must show their indicator whole too,
// a message box line must not be broken in two by wrapping, texts must not
// run into each other, and a text view must not need sideways scrolling.
// Only visible controls are looked at.
[[nodiscard]] QList<Misfit> misfits(QWidget *window);

[[nodiscard]] QString describe(const QList<Misfit> &found, const QString &state);

} // namespace kit::testing
