/*
 * Selects the leading characters on focus, and once more on the release of the click that gave it;
 * later clicks place the cursor as usual.
 */
#include "CopyFrameEdit.h"

#include <QFocusEvent>

namespace trevane {

CopyFrameEdit::CopyFrameEdit(
    const QString &name, const QString &text, const QString &description, QWidget *parent)
    : QLineEdit(text, parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setAccessibleDescription(description);
}

void CopyFrameEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // This follows the base handler, which may set a selection of its own.
    setSelection(0, 3);
    selectOnRelease_ = event->reason() == Qt::MouseFocusReason;
}

void CopyFrameEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (selectOnRelease_) {
        selectOnRelease_ = false;
        setSelection(0, 3);
    }
}

} // namespace trevane
