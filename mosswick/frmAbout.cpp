/*
 * Builds a fixed-size About window from positions given in twips and keeps it for reuse, as OK and
 * Esc only hide it. The constructor makes and places the child widgets, has FormLoad fill in the
 * texts that depend on the program, then sets the outer size and centres the window. From then on
 * event applies that size again after a show, move, resize or state change. The widgets are
 * children of the dialog and are freed with it.
 */
#include "frmAbout.h"

#include "FixedFrame.h"
#include "ProgramInfo.h"
#include "Shapes.h"
#include "Twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace mosswick {

namespace {

const QSize outerSize = kit::twipsSize(4170, 2085);
// The controls reach to 4080 × 2025 twips; the client area never gets smaller.
const QSize minimumClient = kit::twipsSize(4140, 2085);

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setModal(false);
    setSizeGripEnabled(false);
    setFont(formFont());

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setAccessibleName(QStringLiteral("Program icon"));
    kit::placeTwips(picIcon, 240, 240, 540, 540);
    // The pixmap takes its size from the label, so the label must be placed first.
    picIcon->setPixmap(programIcon().pixmap(picIcon->size()));

    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    kit::placeTwips(lblTitle, 1050, 240, 2925, 240);
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    kit::placeTwips(lblVersion, 1050, 480, 2925, 225);
    lblDescription = new QLabel(QStringLiteral("Written for the 256-colour artwork kit."), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    kit::placeTwips(lblDescription, 1050, 720, 2805, 690);

    // An etched separator: a grey line with a white one below it.
    Line1[1] = new LineShape(QColor(128, 128, 128), this);
    Line1[1]->setObjectName(QStringLiteral("Line1_1"));
    kit::placeTwips(Line1[1], 90, 1485, 4080 - 90, 15);
    Line1[0] = new LineShape(QColor(255, 255, 255), this);
    Line1[0]->setObjectName(QStringLiteral("Line1_0"));
    kit::placeTwips(Line1[0], 105, 1500, 4080 - 105, 30);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    kit::placeTwips(cmdOK, 1440, 1680, 1155, 345);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOKClick);

    // The title and version labels must exist by now, since FormLoad writes to them.
    FormLoad();
    keepOuterSize(this, outerSize, minimumClient);
    centreOnScreen(this, outerSize);
}

void frmAbout::FormLoad()
{
    setWindowTitle(QStringLiteral("About ") + programTitle());
    setWindowIcon(programIcon());
    lblTitle->setText(programTitle());
    lblVersion->setText(versionText(VersionMajor, VersionMinor, VersionRevision));
}

void frmAbout::cmdOKClick()
{
    hide();
}

// QDialog calls this for Esc and for closing a visible dialog. The base version is not called, so
// no result code is set and no finished signal is sent.
void frmAbout::reject()
{
    cmdOKClick();
}

// The base class handles the event first, so the size is corrected from the window's new state.
bool frmAbout::event(QEvent *event)
{
    const bool result = QDialog::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange: keepOuterSize(this, outerSize, minimumClient); break;
    default: break;
    }
    return result;
}

} // namespace mosswick
