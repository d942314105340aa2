#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace glimmet {

// The information box: made once, hidden by OK, shown again as it was.
class Dialog final : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget *parent = nullptr);

private:
    void OKButtonClick();

    QPushButton OKButton;
    QLabel Label1;
    QLabel Label2;
    QLabel Label3;
    QLabel Label4;
    QLabel Label5;
};

} // namespace glimmet
