#include "Dialog.h"

#include "Twips.h"

namespace glimmet {

namespace {

// A label that takes the size of its text at a position in twips.
void placeLabel(QLabel &label, const char *name, const QString &text, int left, int top)
{
    label.setObjectName(QLatin1String(name));
    label.setText(text);
    label.adjustSize();
    label.move(kit::twipsRect(left, top, 0, 0).topLeft());
}

} // namespace

Dialog::Dialog(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , OKButton(this)
    , Label1(this)
    , Label2(this)
    , Label3(this)
    , Label4(this)
    , Label5(this)
{
    setObjectName(QStringLiteral("Dialog"));
    setWindowTitle(QStringLiteral("Info about Glimmet"));
    setModal(true);
    setFixedSize(kit::twipsSize(4875, 2910));

    OKButton.setObjectName(QStringLiteral("OKButton"));
    OKButton.setText(QStringLiteral("OK"));
    OKButton.setDefault(true);
    kit::placeTwips(&OKButton, 1800, 2400, 1215, 375);
    connect(&OKButton, &QPushButton::clicked, this, &Dialog::OKButtonClick);

    placeLabel(Label1, "Label1", QStringLiteral("Glimmet 1.1"), 1920, 240);
    placeLabel(Label2, "Label2", QStringLiteral("Written in 2024 by the kit team"), 1200, 600);
    Label3.setObjectName(QStringLiteral("Label3"));
    Label3.setText(QStringLiteral("Free to use, to copy and to pass on.\n"
                                  "It comes with no warranty of any kind."));
    Label3.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    kit::placeTwips(&Label3, 120, 960, 4695, 615);
    placeLabel(
        Label4, "Label4", QStringLiteral("Home page: the README file of the kit"), 120, 1680);
    placeLabel(Label5, "Label5", QStringLiteral("E-mail: none; questions go to the kit's issues"),
        120, 1920);

    // OK comes first in the tab order; it is the only control that takes focus.
    OKButton.setFocus();
}

void Dialog::OKButtonClick()
{
    accept(); // hides the box; it stays as it is for the next showing
}

} // namespace glimmet
