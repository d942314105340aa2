#include "Form1.h"

#include "CaptureSystem.h"
#include "Dialog.h"
#include "Dialogs.h"
#include "Twips.h"

#include <QCloseEvent>

#include <algorithm>

namespace glimmet {

namespace {

// The layout was drawn for a smaller font than most desktops use: a label
// whose text would be cut off grows to the right just enough to show it.
void widenToText(QLabel &label)
{
    const int needed = label.sizeHint().width();
    if (needed > label.width())
        label.resize(needed, label.height());
}

} // namespace

QString Form1::notTakenText(const QString &reason)
{
    return QStringLiteral("Not saved: %1").arg(reason);
}

Form1::Form1(CaptureSystem &system, kit::Dialogs &dialogs, const QString &folder, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , Label1(this)
    , Image1(this)
    , Command1(this)
    , Command2(this)
    , Label2(this)
    , Label3(this)
    , Timer1(this)
    , dialogs_(dialogs)
    , capture_(system, folder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Glimmet"));
    setFixedSize(kit::twipsSize(4680, 3000));

    Label1.setObjectName(QStringLiteral("Label1"));
    Label1.setText(QStringLiteral("Picture saved recently:"));
    kit::placeTwips(&Label1, 240, 120, 4095, 255);
    widenToText(Label1);

    Image1.setObjectName(QStringLiteral("Image1"));
    Image1.setAccessibleName(QStringLiteral("Picture saved last"));
    Image1.setScaledContents(true); // stretched to the box, aspect ratio not kept
    kit::placeTwips(&Image1, 240, 480, 2295, 1815);

    Command1.setObjectName(QStringLiteral("Command1"));
    Command1.setText(QStringLiteral("&Info"));
    kit::placeTwips(&Command1, 2760, 600, 1575, 495);
    connect(&Command1, &QPushButton::clicked, this, &Form1::Command1Click);

    Command2.setObjectName(QStringLiteral("Command2"));
    Command2.setText(QStringLiteral("&Close"));
    kit::placeTwips(&Command2, 2760, 1560, 1575, 495);
    connect(&Command2, &QPushButton::clicked, this, &Form1::Command2Click);

    Label2.setObjectName(QStringLiteral("Label2"));
    Label2.setText(QStringLiteral("File name:"));
    kit::placeTwips(&Label2, 240, 2520, 855, 255);
    widenToText(Label2);

    Label3.setObjectName(QStringLiteral("Label3"));
    Label3.setAccessibleDescription(QStringLiteral("Name of the file saved last"));
    kit::placeTwips(&Label3, 1200, 2520, 2415, 255);

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
    // Beside the poll, a change of the clipboard starts a capture step at once.
    connect(&system, &CaptureSystem::clipboardChanged, this, &Form1::ClipboardChanged);
    connect(&system, &CaptureSystem::pictureArrived, this, &Form1::ClipboardChanged);

    FormLoad();
}

Form1::~Form1() = default;

void Form1::FormLoad()
{
    capture_.start();
    Timer1.start();
}

void Form1::Timer1Timer()
{
    runCaptureStep();
}

void Form1::ClipboardChanged()
{
    runCaptureStep();
}

void Form1::runCaptureStep()
{
    if (ended_)
        return;
    using Kind = PictureCapture::Outcome::Kind;
    const PictureCapture::Outcome outcome = capture_.step();
    switch (outcome.kind) {
    case Kind::Nothing:
    case Kind::NoFreeName:
        break;
    case Kind::Saved:
        showInLabel3(outcome.fileName);
        Image1.setPixmap(QPixmap::fromImage(outcome.picture));
        break;
    case Kind::AllNamesTaken: showInLabel3(AllNamesTakenText); break;
    case Kind::NotTaken:
        // Said once; the picture waits for the next change of the clipboard.
        showInLabel3(notTakenText(outcome.reason));
        break;
    case Kind::Failed:
        // No tick may run while the message is up.
        ended_ = true;
        Timer1.stop();
        dialogs_.message(this, kit::MessageIcon::Critical, QStringLiteral("Glimmet"),
                         QStringLiteral("The picture could not be saved as %1: %2.\n"
                                        "It is left on the clipboard.")
                             .arg(outcome.fileName, outcome.reason));
        shutDown(1);
        break;
    }
}

void Form1::showInLabel3(const QString &text)
{
    // As wide as the text needs, up to the window's right margin (as wide as
    // its left one); a longer text is cut, and shown whole as the tooltip.
    const int room = width() - Label3.x() - Label1.x();
    const QString shown = Label3.fontMetrics().elidedText(text, Qt::ElideRight, room);
    Label3.setText(shown);
    Label3.setToolTip(shown == text ? QString() : text);
    Label3.resize(std::clamp(Label3.sizeHint().width(), Label3.width(), room), Label3.height());
}

void Form1::Command1Click()
{
    if (!infoBox_)
        infoBox_ = new Dialog(this);
    infoBox_->exec();
}

void Form1::Command2Click()
{
    endProgram(0);
}

void Form1::closeEvent(QCloseEvent *event)
{
    event->accept();
    endProgram(0);
}

void Form1::endProgram(int exitCode)
{
    if (ended_)
        return;
    ended_ = true;
    shutDown(exitCode);
}

void Form1::shutDown(int exitCode)
{
    Timer1.stop();
    if (infoBox_)
        infoBox_->hide();
    close();
    emit programEnded(exitCode);
}

} // namespace glimmet
