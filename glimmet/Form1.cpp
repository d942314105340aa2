#include "Form1.h"

#include "CaptureSystem.h"
#include "Dialog.h"
#include "Dialogs.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileSystemWatcher>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace glimmet {

namespace {

const QRect Label2Place = kit::twipsRect(240, 2520, 855, 255);
const QRect Label3Place = kit::twipsRect(1200, 2520, 2415, 255);
// The least room between the caption and the text beside it.
constexpr int CaptionGap = 2;

// The layout was drawn for a smaller font than most desktops use: a label
// whose text would be cut off grows to the right just enough to show it.
void widenToText(QLabel &label)
{
    const int needed = label.sizeHint().width();
    if (needed > label.width())
        label.resize(needed, label.height());
}

} // namespace

QString Form1::failedWriteText(const QString &fileName, const QString &reason)
{
    // Short lines: a message box wraps a long one at its own width, which
    // would break the reason in the middle.
    return QStringLiteral("The picture could not be saved as %1:\n%2.\n"
                          "It is left on the clipboard.")
        .arg(fileName, reason);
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
    , system_(system)
    , dialogs_(dialogs)
    , capture_(system, folder)
    , folder_(folder.isEmpty() ? QDir::currentPath() : folder)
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
    Label2.setText(FileNameCaption);
    Label2.setGeometry(Label2Place);
    widenToText(Label2);

    Label3.setObjectName(QStringLiteral("Label3"));
    Label3.setAccessibleDescription(QStringLiteral("Name of the file saved last"));
    Label3.setGeometry(Label3Place);

    // Where the clipboard cannot be watched at all, the picture's place says
    // why and what to do.
    if (const QString notice = system.notice(); !notice.isEmpty()) {
        Image1.setWordWrap(true);
        Image1.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Image1.setText(notice);
        Image1.setToolTip(notice);
    }

    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &Form1::Timer1Timer);
    // A change of the clipboard starts a capture step at once; where every
    // change is announced, Timer1 does not run at all.
    connect(&system, &CaptureSystem::clipboardChanged, this, &Form1::ClipboardChanged);
    connect(&system, &CaptureSystem::pictureArrived, this, &Form1::ClipboardChanged);

    FormLoad();
}

Form1::~Form1() = default;

void Form1::FormLoad()
{
    capture_.start();
    if (!system_.announcesChanges())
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
    waitForFreeName(outcome.kind == Kind::AllNamesTaken);
    switch (outcome.kind) {
    case Kind::Nothing: break;
    case Kind::NoFreeName:
        // The next search starts at the first name: at once, where no tick
        // comes to run it.
        if (!Timer1.isActive())
            QTimer::singleShot(0, this, &Form1::runCaptureStep);
        break;
    case Kind::Saved: showSaved(outcome.fileName, outcome.picture); break;
    case Kind::AllNamesTaken: showInLabel3(NotSavedCaption, AllNamesTakenText); break;
    case Kind::NotTaken:
        // Said once; the picture waits for the next change of the clipboard.
        showInLabel3(NotSavedCaption, outcome.reason);
        break;
    case Kind::Failed:
        // No tick may run while the message is up.
        ended_ = true;
        Timer1.stop();
        // The name and the picture show beside the message, as after a save.
        showSaved(outcome.fileName, outcome.picture);
        dialogs_.message(this, kit::MessageIcon::Critical, QStringLiteral("Glimmet"),
            failedWriteText(outcome.fileName, outcome.reason));
        shutDown(1);
        break;
    }
}

void Form1::waitForFreeName(bool waiting)
{
    // Timer1's ticks search the folder anyway.
    if (Timer1.isActive() && !tickingForName_)
        return;
    if (!waiting) {
        if (folderWatch_)
            folderWatch_->removePaths(folderWatch_->directories());
        if (tickingForName_)
            Timer1.stop();
        tickingForName_ = false;
        return;
    }
    // Without ticks, a name that is freed is learned from the folder.
    if (!folderWatch_) {
        folderWatch_ = new QFileSystemWatcher(this);
        connect(folderWatch_, &QFileSystemWatcher::directoryChanged, this, &Form1::runCaptureStep);
    }
    if (folderWatch_->directories().isEmpty() && !folderWatch_->addPath(folder_)
        && !tickingForName_) {
        tickingForName_ = true; // the folder cannot be watched: look every tick
        Timer1.start();
    }
}

void Form1::showSaved(const QString &fileName, const QImage &picture)
{
    showInLabel3(FileNameCaption, fileName);
    // Only what the view shows is kept: the picture stretched to the box in
    // device pixels, not the full-size picture.
    const qreal ratio = devicePixelRatioF();
    const QSize box = (QSizeF(Image1.size()) * ratio).toSize();
    // A large picture is sampled down to a few times the box first, which
    // reads only the pixels it keeps; smoothing all of it would first make a
    // full-size copy of another pixel format.
    const QSize sampled = box * 4;
    const QImage reduced = picture.width() > sampled.width() && picture.height() > sampled.height()
        ? picture.scaled(sampled, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        : picture;
    QImage shown = reduced.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(ratio);
    Image1.setPixmap(QPixmap::fromImage(std::move(shown)));
#ifdef __GLIBC__
    // The full-size picture and its transfer are gone: give their memory
    // back to the system instead of keeping it for a next picture.
    malloc_trim(0);
#endif
}

void Form1::showInLabel3(const QString &caption, const QString &text)
{
    Label2.setText(caption);
    Label2.setGeometry(Label2Place);
    widenToText(Label2);
    // Label3 keeps its place unless the caption reaches it; then it follows
    // the caption as closely as the layout puts it after "File name:".
    const int captionEnd = Label2.x() + Label2.width() + CaptionGap;
    Label3.move(std::max(Label3Place.x(), captionEnd), Label3Place.y());
    // As wide as the text needs, up to the window's right margin (as wide as
    // its left one); a longer text is cut, and shown whole as the tooltip.
    const int room = width() - Label3.x() - Label1.x();
    const QString shown = Label3.fontMetrics().elidedText(text, Qt::ElideRight, room);
    Label3.setText(shown);
    Label3.setToolTip(shown == text ? QString() : text);
    Label3.resize(std::min(std::max(Label3.sizeHint().width(), Label3Place.width()), room),
        Label3Place.height());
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
