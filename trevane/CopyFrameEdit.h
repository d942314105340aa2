#pragma once

#include <QLineEdit>

namespace trevane {

// A text box of the copy frame. Focus entering it selects the first three
// characters, so that typing replaces an index or panel number of up to three
// digits.
class CopyFrameEdit final : public QLineEdit {
    Q_OBJECT
public:
    CopyFrameEdit(
        const QString &name, const QString &text, const QString &description, QWidget *parent);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A click that gave the focus would move the cursor after the selection
    // was made; the release puts the selection back.
    bool selectOnRelease_ = false;
};

} // namespace trevane
