#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace mosswick {

class LineShape;

// The About box: modeless, one per program, hidden by OK and shown again as it was.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent);

    // Esc presses OK.
    void reject() override;

protected:
    bool event(QEvent *event) override;

private:
    void FormLoad();
    void cmdOKClick();

    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *lblVersion;
    QLabel *lblDescription;
    LineShape *Line1[2];
    QPushButton *cmdOK;
};

} // namespace mosswick
