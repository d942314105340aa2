/*
 * Builds a window with two like sides, each a picture view over a palette panel, and a copy frame
 * between the panels, and carries out what the user does there. The slots for side 1 and side 2
 * pass their Side to shared methods that do the work. The swatches hold the current colours, while
 * the copy frame's text boxes hold the selection as text that is parsed at each use. A picture's
 * file supplies an image and a stored table; Palette moves that table into the swatches, and Draw
 * puts the swatch colours into the image and repaints the view.
 */
#include "Trevane.h"

#include "BatchHandOver.h"
#include "CopyFrameEdit.h"
#include "Dialogs.h"
#include "FileDrop.h"
#include "MultiHSL.h"
#include "MultiRGB.h"
#include "PaletteGrid.h"
#include "PictureView.h"
#include "ProgramIcon.h"
#include "Swatch.h"
#include "Twips.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

namespace trevane {

namespace {

const QString programTitle = QStringLiteral("Trevane");
const QString errorTitle = QStringLiteral("Error");

// Where one side's controls stand, in twips. The two sides differ only in
// these places and in the names of their two captions.
struct SideLayout {
    int pictureLeft;
    // Shared by the picture caption and the Load, Palette, Draw and Save buttons, which stand in
    // one column.
    int pictureButtonsLeft;
    int zoomInLeft;
    int zoomOutLeft;
    const char *pictureCaptionName;
    // Shared by the click readout and the hover readout below it.
    int readoutsLeft;
    int panelLeft;
    const char *panelCaptionName;
    int panelCaptionLeft;
    // Shared by the panel's Load button and the Save button below it.
    int fileButtonsLeft;
    int fileNameLeft;
};

// clang-format off
constexpr std::array<SideLayout, 2> sideLayouts{{
    // picture  buttons  +     -     caption   readouts  panel  caption   at    files  file name
    {360,       5280,    5280, 5580, "Label1", 360,      360,   "Label2", 4320, 4440,  300},
    {6720,      6000,    6120, 6420, "Label3", 6720,     7800,  "Label8", 6780, 6900,  7740},
}};
// clang-format on

// The readouts of each side are wider than the form has them (5295), so that
// the longest surface text (index 172-175) shows whole in the fallback font;
// the right side's therefore start under picture 2, not 420 twips left of it.
constexpr int readoutWidth = 6315;

// The place is in twips relative to the parent, which also owns the label. A label that is not
// centred is set left but still centred vertically.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
    int width, int height, bool bordered, bool centred)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    if (bordered) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    kit::placeTwips(label, left, top, width, height);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption, int left,
    int top, int width, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    kit::placeTwips(button, left, top, width, height);
    return button;
}

// One filter serves opening and saving; a save request also carries the default suffix.
kit::FileRequest paletteRequest(const QString &title, bool save)
{
    kit::FileRequest request;
    request.title = title;
    request.filters = { { QStringLiteral("palette files (*.pal)"), { QStringLiteral("*.pal") } } };
    if (save)
        request.defaultSuffix = QStringLiteral("pal");
    request.confirmOverwrite = true;
    return request;
}

kit::FileRequest bitmapRequest(const QString &title, bool save)
{
    kit::FileRequest request;
    request.title = title;
    request.filters = { { QStringLiteral("bitmap files (*.bmp)"), { QStringLiteral("*.bmp") } } };
    if (save)
        request.defaultSuffix = QStringLiteral("bmp");
    request.confirmOverwrite = true;
    return request;
}

// For messages only: the paths kept in a Side stay as they came, and on Windows the shown text has
// backslashes where Qt uses forward slashes.
QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// The order of the steps matters: the side numbers and the font are set before buildControls,
// which uses both, the window is sized from the finished controls, and FormLoad comes last because
// it switches buttons and colours swatches that must exist by then. The dialogs are held by
// reference and have to outlive the window.
Trevane::Trevane(kit::Dialogs &dialogs, QString workingFolder, QWidget *parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , workingFolder_(std::move(workingFolder))
{
    setObjectName(QStringLiteral("Trevane"));
    setAcceptDrops(true);
    setWindowTitle(programTitle);
    // The 48-pixel rendering: a window icon needs no more, and the larger one
    // costs a noticeable part of the start to decode.
    setWindowIcon(kit::pngIcon(QStringLiteral(":/trevane/org.palettekit.Trevane-48.png")));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    // The building methods pick a side's row of sideLayouts as number - 1, so the numbers must be
    // in place first.
    sides_[0].number = 1;
    sides_[1].number = 2;
    buildControls();
    // The window opens maximised. Restored, it keeps its design place and
    // size but grows to hold every control: the design width of 9255 twips
    // would cut off the right-hand picture and panel.
    QRect extent;
    // Direct children only: the copy frame's own controls are placed relative to the frame, and
    // their geometry would mean nothing in window coordinates.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        extent |= child->geometry();
    const QRect design = kit::twipsRect(1350, 1455, 9255, 8595);
    const QSize margin = kit::twipsSize(360, 60);
    // QRect::right() and bottom() name the last pixel inside, hence the + 1: a control at 100 that
    // is 50 wide has right() 149 and needs 150 pixels. The margin is added to the controls' extent
    // before the comparison, so a design size that is already larger stays as it is.
    setGeometry(QRect(design.topLeft(),
        design.size().expandedTo(QSize(extent.right() + 1, extent.bottom() + 1) + margin)));
    FormLoad();
}

Trevane::~Trevane() = default;

// ---- building

void Trevane::buildControls()
{
    // Built in the form's order.
    for (Side &side : sides_)
        buildPicture(side);
    buildPanel(sides_[0]);
    auto *hsl
        = makeButton(this, QStringLiteral("HSL"), QStringLiteral("HSL"), 5700, 4860, 555, 255);
    auto *rgb = makeButton(
        this, QStringLiteral("RGB_Button"), QStringLiteral("RGB"), 5700, 5160, 555, 255);
    buildPanel(sides_[1]);
    buildCopyFrame();

    // The designated initialisers must stand in the order in which SideHandlers declares its
    // members. A slot of the wrong side given here would make a control work on the other side's
    // picture or palette.
    connectSide(sides_[0],
        { .swatchMouseDown = &Trevane::Pal1MouseDown,
            .swatchMouseMove = &Trevane::Pal1MouseMove,
            .loadPaletteClick = &Trevane::LoadPal1Click,
            .savePaletteClick = &Trevane::SavePal1Click,
            .loadPictureClick = &Trevane::LoadPic1Click,
            .takePaletteClick = &Trevane::GetPal1Click,
            .drawClick = &Trevane::DrawPic1Click,
            .savePictureClick = &Trevane::SavePic1Click,
            .zoomInClick = &Trevane::Zoom1InClick,
            .zoomOutClick = &Trevane::Zoom1OutClick,
            .pictureMouseDown = &Trevane::Picture1MouseDown,
            .pictureMouseMove = &Trevane::Picture1MouseMove,
            .pictureMouseUp = &Trevane::Picture1MouseUp,
            .pictureKeyPan = &Trevane::Picture1KeyPan });
    connectSide(sides_[1],
        { .swatchMouseDown = &Trevane::Pal2MouseDown,
            .swatchMouseMove = &Trevane::Pal2MouseMove,
            .loadPaletteClick = &Trevane::LoadPal2Click,
            .savePaletteClick = &Trevane::SavePal2Click,
            .loadPictureClick = &Trevane::LoadPic2Click,
            .takePaletteClick = &Trevane::GetPal2Click,
            .drawClick = &Trevane::DrawPic2Click,
            .savePictureClick = &Trevane::SavePic2Click,
            .zoomInClick = &Trevane::Zoom2InClick,
            .zoomOutClick = &Trevane::Zoom2OutClick,
            .pictureMouseDown = &Trevane::Picture2MouseDown,
            .pictureMouseMove = &Trevane::Picture2MouseMove,
            .pictureMouseUp = &Trevane::Picture2MouseUp,
            .pictureKeyPan = &Trevane::Picture2KeyPan });
    connect(hsl, &QPushButton::clicked, this, &Trevane::HSLClick);
    connect(rgb, &QPushButton::clicked, this, &Trevane::RGB_ButtonClick);

    // The Tab key goes in reading order: the top row (picture 1, the picture
    // buttons column by column, picture 2), the panel row (panel 1, its file
    // buttons, the batch buttons, panel 2's file buttons, panel 2), then the
    // copy frame. Each panel is one stop; the arrows move inside it.
    const Side &left = sides_[0];
    const Side &right = sides_[1];
    // The buttons, grids and boxes named here must all have been created, so this comes after the
    // build calls.
    const std::initializer_list<QWidget *> order { left.view, left.loadPictureButton,
        left.takePaletteButton, left.drawButton, left.savePictureButton, left.zoomInButton,
        left.zoomOutButton, right.loadPictureButton, right.takePaletteButton, right.drawButton,
        right.savePictureButton, right.zoomInButton, right.zoomOutButton, right.view, left.grid,
        left.loadPaletteButton, left.savePaletteButton, hsl, rgb, right.loadPaletteButton,
        right.savePaletteButton, right.grid, sourcePanelBox_, sourceFirstBox_, sourceLastBox_,
        destPanelBox_, destFirstBox_, destLastBox_, copyButton_ };
    QWidget *previous = nullptr;
    for (QWidget *stop : order) {
        // setTabOrder puts its second widget right after its first, so the pairs are chained from
        // the front: A-B, then B-C. The first stop has no predecessor and is skipped.
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

// Creates the view, caption and buttons of one side and leaves the pointers in the Side, where
// connectSide and FormLoad pick them up. The window is the parent of each control and deletes it.
void Trevane::buildPicture(Side &side)
{
    const SideLayout &at = sideLayouts[size_t(side.number - 1)];
    const QString n = QString::number(side.number);
    const int left = at.pictureButtonsLeft;
    side.view = new PictureView(side.number, this);
    // At 15 twips to the pixel this is 324 x 244 pixels: the 320 x 240 canvas with the 2-pixel
    // frame on each side. Another size would cut the canvas off or leave a strip beside it.
    kit::placeTwips(side.view, at.pictureLeft, 60, 4860, 3660);
    makeLabel(this, QString::fromLatin1(at.pictureCaptionName), QStringLiteral("Pic") + n, left, 60,
        675, 255, true, true);
    side.loadPictureButton = makeButton(
        this, QStringLiteral("LoadPic") + n, QStringLiteral("Load"), left, 360, 675, 255);
    side.takePaletteButton = makeButton(
        this, QStringLiteral("GetPal") + n, QStringLiteral("Palette"), left, 660, 675, 255);
    side.drawButton = makeButton(
        this, QStringLiteral("DrawPic") + n, QStringLiteral("Draw"), left, 960, 675, 255);
    side.savePictureButton = makeButton(
        this, QStringLiteral("SavePic") + n, QStringLiteral("Save"), left, 1260, 675, 255);
    side.zoomInButton = makeButton(this, QStringLiteral("Zoom%1In").arg(n), QStringLiteral("+"),
        at.zoomInLeft, 1560, 255, 255);
    side.zoomOutButton = makeButton(this, QStringLiteral("Zoom%1Out").arg(n), QStringLiteral("-"),
        at.zoomOutLeft, 1560, 255, 255);
    QFont bold = font();
    bold.setBold(true);
    side.zoomOutButton->setFont(bold);
    // The captions are bare signs, so a screen reader gets a name that says which picture is
    // zoomed and which way.
    side.zoomInButton->setAccessibleName(QStringLiteral("Zoom picture %1 in").arg(n));
    side.zoomOutButton->setAccessibleName(QStringLiteral("Zoom picture %1 out").arg(n));
}

// Creates the readouts, the grid, its caption and file buttons, and the label for the palette file
// of one side. It must run before anything calls the Side's colour or mark methods, which go
// through the swatch pointers stored here.
void Trevane::buildPanel(Side &side)
{
    const SideLayout &at = sideLayouts[size_t(side.number - 1)];
    const QString n = QString::number(side.number);
    // The left readouts end at 360 + 6315 = 6675 twips, just short of the right ones at 6720, so
    // the two sides do not overlap.
    side.clickReadout = makeLabel(this, QStringLiteral("Description") + n,
        QStringLiteral("Description"), at.readoutsLeft, 3780, readoutWidth, 255, true, false);
    side.hoverReadout = makeLabel(this, QStringLiteral("DIndex") + n, QStringLiteral("0"),
        at.readoutsLeft, 4080, readoutWidth, 255, false, false);
    side.clickReadout->setAccessibleDescription(
        QStringLiteral("Palette %1 entry last clicked").arg(n));
    side.hoverReadout->setAccessibleDescription(
        QStringLiteral("Palette %1 entry under the pointer").arg(n));

    // The swatches belong to the grid, which is their QObject parent. The Side keeps plain
    // pointers by index, valid as long as the grid lives.
    side.grid = new PaletteGrid(side.number, at.panelLeft, 4380, this);
    for (int i = 0; i < 256; ++i)
        side.swatches[size_t(i)] = side.grid->swatch(i);

    makeLabel(this, QString::fromLatin1(at.panelCaptionName), QStringLiteral("Palette") + n,
        at.panelCaptionLeft, 4560, 855, 255, true, true);
    side.loadPaletteButton = makeButton(this, QStringLiteral("LoadPal") + n, QStringLiteral("Load"),
        at.fileButtonsLeft, 4860, 615, 255);
    side.savePaletteButton = makeButton(this, QStringLiteral("SavePal") + n, QStringLiteral("Save"),
        at.fileButtonsLeft, 5160, 615, 255);
    side.fileName = makeLabel(this, QStringLiteral("Palette%1Name").arg(n), QString(),
        at.fileNameLeft, 8280, 3855, 255, false, true);
    side.fileName->setAccessibleDescription(QStringLiteral("Palette %1 file").arg(n));
}

// The boxes and captions are children of the frame, so their places count from the frame's corner.
// The starting texts name the whole of panel 1 as the source, 0 to 255, and the whole of panel 2
// as the destination.
void Trevane::buildCopyFrame()
{
    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setAccessibleName(QStringLiteral("Copy palette range"));
    kit::placeTwips(frame, 4380, 5520, 3135, 3015);
    const QString rowCaption = QStringLiteral("Palette     Index   to  Index  ");
    // Makes one of the six number boxes, which differ in name, starting text, description and
    // place but share a size of 495 x 285 twips.
    const auto box
        = [frame](const char *name, const char *text, const char *description, int left, int top) {
              auto *edit = new CopyFrameEdit(QString::fromLatin1(name), QString::fromLatin1(text),
                  QString::fromLatin1(description), frame);
              kit::placeTwips(edit, left, top, 495, 285);
              return edit;
          };
    makeLabel(frame, QStringLiteral("Label7"), QStringLiteral("Copy From"), 960, 240, 1335, 255,
        false, true);
    makeLabel(frame, QStringLiteral("Label9"), rowCaption, 120, 480, 2895, 255, false, true);
    sourcePanelBox_ = box("CopyPal1", "1", "Copy from palette", 600, 720);
    sourceFirstBox_ = box("CopyPal1From", "0", "Copy from first index", 1320, 720);
    sourceLastBox_ = box("CopyPal1To", "255", "Copy from last index", 2040, 720);
    sourcePanelBox_->setAccessibleName(QStringLiteral("Source panel"));
    sourceFirstBox_->setAccessibleName(QStringLiteral("Source first index"));
    sourceLastBox_->setAccessibleName(QStringLiteral("Source last index"));
    makeLabel(frame, QStringLiteral("Label10"), QStringLiteral("Copy To"), 960, 1200, 1335, 255,
        false, true);
    makeLabel(frame, QStringLiteral("Label11"), rowCaption, 120, 1440, 2895, 255, false, true);
    destPanelBox_ = box("CopyPal2", "2", "Copy to palette", 600, 1680);
    destFirstBox_ = box("CopyPal2From", "0", "Copy to first index", 1320, 1680);
    destLastBox_ = box("CopyPal2To", "255", "Copy to last index", 2040, 1680);
    destPanelBox_->setAccessibleName(QStringLiteral("Destination panel"));
    destFirstBox_->setAccessibleName(QStringLiteral("Destination first index"));
    destLastBox_->setAccessibleName(QStringLiteral("Destination last index"));
    copyButton_ = makeButton(
        frame, QStringLiteral("CopyPal"), QStringLiteral("Copy"), 1200, 2160, 735, 375);
    connect(copyButton_, &QPushButton::clicked, this, &Trevane::CopyPalClick);
}

// Joins one side's widgets to the slots named for it; the window is the receiver throughout. The
// same handler set serves both the mouse and the keyboard.
void Trevane::connectSide(const Side &side, const SideHandlers &handlers)
{
    connect(side.grid, &PaletteGrid::pressed, this, handlers.swatchMouseDown);
    connect(side.grid, &PaletteGrid::hovered, this, handlers.swatchMouseMove);
    connect(side.loadPaletteButton, &QPushButton::clicked, this, handlers.loadPaletteClick);
    connect(side.savePaletteButton, &QPushButton::clicked, this, handlers.savePaletteClick);
    connect(side.loadPictureButton, &QPushButton::clicked, this, handlers.loadPictureClick);
    connect(side.takePaletteButton, &QPushButton::clicked, this, handlers.takePaletteClick);
    connect(side.drawButton, &QPushButton::clicked, this, handlers.drawClick);
    connect(side.savePictureButton, &QPushButton::clicked, this, handlers.savePictureClick);
    connect(side.zoomInButton, &QPushButton::clicked, this, handlers.zoomInClick);
    connect(side.zoomOutButton, &QPushButton::clicked, this, handlers.zoomOutClick);
    connect(side.view, &PictureView::pressed, this, handlers.pictureMouseDown);
    connect(side.view, &PictureView::moved, this, handlers.pictureMouseMove);
    connect(side.view, &PictureView::released, this, handlers.pictureMouseUp);
    connect(side.view, &PictureView::panKey, this, handlers.pictureKeyPan);
    // The view's + and - keys run the same slots as the zoom buttons, so a change to zooming needs
    // to be made in one place.
    connect(side.view, &PictureView::zoomInKey, this, handlers.zoomInClick);
    connect(side.view, &PictureView::zoomOutKey, this, handlers.zoomOutClick);
}

// Sets the starting state once the controls exist. openPicture is the counterpart that switches
// the picture controls on.
void Trevane::FormLoad()
{
    for (const Side &side : sides_) {
        // Without a picture, its view and its buttons but Load are off.
        for (QWidget *w :
            std::initializer_list<QWidget *> { side.drawButton, side.takePaletteButton, side.view,
                side.zoomInButton, side.zoomOutButton, side.savePictureButton })
            w->setEnabled(false);
        // Panel 1 a grey ramp from black to white, panel 2 the reverse.
        for (int i = 0; i < 256; ++i) {
            // Index 10, for example, becomes level 10 on panel 1 and level 245 on panel 2.
            const int level = side.number == 1 ? i : 255 - i;
            side.setColor(i, kit::makeColor(level, level, level));
        }
    }
    // Filled before the grids are given its address below. They get a pointer to this member, not
    // a copy, so both panels read the same table.
    surfaceTable_ = makeSurfaceTable();
    for (const Side &side : sides_)
        side.grid->setSurfaceTable(&surfaceTable_);
}

// ---- the sides

kit::ColorValue Trevane::Side::color(int index) const
{
    // The index must lie in 0-255, as the array access does not check it; the same holds for
    // setColor.
    return swatches[size_t(index)]->color();
}

// Const because it changes the swatch pointed to and not the Side itself, so code that holds a
// const Side can still colour its panel. The swatch tells the grid about the change.
void Trevane::Side::setColor(int index, kit::ColorValue color) const
{
    swatches[size_t(index)]->setColor(color);
}

// Covers this side alone; marks on the other panel stay.
void Trevane::Side::clearMarks() const
{
    for (Swatch *s : swatches)
        s->setMarked(false);
}

// Takes a copy of the 256 colours as they stand now, in the form the palette file writer takes.
palfmt::Palette Trevane::Side::palette() const
{
    palfmt::Palette palette;
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = palfmt::rgbOf(color(i));
    return palette;
}

// A bitmap stores its height as a negative number when its rows run from top to bottom, so a
// stored -200 is a picture 200 rows high. The zoom and pan calculations are given this positive
// height.
int Trevane::Side::pictureHeight() const
{
    const std::int32_t h = pictureHeaders.info.height;
    return h < 0 ? -h : h;
}

// Turns the number shown to the user, 1 or 2, into the array place 0 or 1. Nothing is checked
// here, so a number that comes from a text box must be tested first, as copyOneColour does.
Trevane::Side &Trevane::sideNumbered(int number)
{
    return sides_[size_t(number - 1)];
}

const Trevane::Side &Trevane::sideNumbered(int number) const
{
    return sides_[size_t(number - 1)];
}

// ---- hover, clicks and selection

void Trevane::Pal1MouseMove(int index)
{
    showHoverReadout(sides_[0], index);
}

void Trevane::Pal2MouseMove(int index)
{
    showHoverReadout(sides_[1], index);
}

void Trevane::Pal1MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    panelMouseDown(sides_[0], index, button, modifiers);
}

void Trevane::Pal2MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    panelMouseDown(sides_[1], index, button, modifiers);
}

// Chooses the action for a press on a swatch. The modifiers are compared as a whole, so Shift and
// Ctrl held together match none of the single-key cases and start a new selection like a plain
// click. The right and middle buttons act the same whatever keys are held.
void Trevane::panelMouseDown(
    Side &side, int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers keys
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (button) {
    case Qt::LeftButton:
        if (keys == Qt::ShiftModifier)
            markRange(side, index);
        else if (keys == Qt::ControlModifier)
            setDestinationStart(side, index);
        else if (keys == Qt::AltModifier)
            copyOneColour(side, index);
        else
            startSelection(side, index);
        break;
    case Qt::RightButton: editColour(side, index); break;
    // The middle button copies one colour as an Alt-click does, for desktops
    // whose window manager takes Alt with the left button for itself.
    case Qt::MiddleButton: copyOneColour(side, index); break;
    default: break;
    }
}

// Takes a snapshot of the six boxes. The selection methods put the clicked index into such a copy
// and try it out before they write to the boxes.
FrameTexts Trevane::frameTexts() const
{
    return { sourcePanelBox_->text(), sourceFirstBox_->text(), sourceLastBox_->text(),
        destPanelBox_->text(), destFirstBox_->text(), destLastBox_->text() };
}

void Trevane::frameError(const QString &message)
{
    dialogs_.message(this, kit::MessageIcon::Exclamation, errorTitle, message);
}

void Trevane::showClickReadout(const Side &side, int index)
{
    side.clickReadout->setText(indexReadout(surfaceTable_, index));
}

void Trevane::showHoverReadout(const Side &side, int index)
{
    side.hoverReadout->setText(indexReadout(surfaceTable_, index));
}

// Writes CopyPal2To from the current texts; false (after a message, with
// nothing changed) when a box it needs holds no number.
bool Trevane::recomputeDestinationEnd()
{
    // Works from what the boxes hold at this moment, so callers write their new texts first and
    // call this afterwards.
    const auto end = destinationEnd(frameTexts());
    if (!end) {
        frameError(kit::describe(end.error()));
        return false;
    }
    destLastBox_->setText(*end);
    return true;
}

// A plain click: makes the clicked entry the sole mark on its panel and the start of the source
// range. The source's last index is left as it was.
void Trevane::startSelection(Side &side, int index)
{
    // The boxes the destination end needs are checked before anything changes.
    FrameTexts texts = frameTexts();
    // The trial uses the index the box is about to receive, so a text elsewhere that is no number
    // is reported while marks and boxes are still untouched.
    texts.sourceFrom = QString::number(index);
    const auto end = destinationEnd(texts);
    if (!end) {
        frameError(kit::describe(end.error()));
        return;
    }
    // Cleared before the new mark is set, or the clicked entry would lose its mark again.
    side.clearMarks();
    side.swatches[size_t(index)]->setMarked(true);
    sourcePanelBox_->setText(QString::number(side.number));
    sourceFirstBox_->setText(QString::number(index));
    recomputeDestinationEnd();
    showClickReadout(side, index);
}

// A Shift-click: marks from the source's first index to the clicked one and makes the clicked one
// the source's last. Marks already on the panel stay, so ranges can add up.
void Trevane::markRange(Side &side, int index)
{
    const auto from = indexIn(sourceFirstBox_->text(), QStringLiteral("Copy From first index"));
    FrameTexts texts = frameTexts();
    texts.sourceTo = QString::number(index);
    const auto end = destinationEnd(texts);
    if (!from || !end) {
        // When both checks fail, the first index is reported, as it is the box the range starts
        // from.
        frameError(kit::describe(!from ? from.error() : end.error()));
        return;
    }
    const int first = *from;
    const int step = first > index ? -1 : 1;
    // Runs in either direction and tests after marking, so both ends are marked. With a first
    // index of 40 and a click on 37 the step is -1 and 40, 39, 38 and 37 are marked; a click on 40
    // itself marks that one entry and stops.
    for (int i = first;; i += step) {
        side.swatches[size_t(i)]->setMarked(true);
        if (i == index)
            break;
    }
    sourceLastBox_->setText(QString::number(index));
    recomputeDestinationEnd();
    showClickReadout(side, index);
}

// A Ctrl-click: makes the clicked entry the start of the destination and its panel the destination
// panel. It adds its mark without clearing others, so the marked source stays visible.
void Trevane::setDestinationStart(Side &side, int index)
{
    FrameTexts texts = frameTexts();
    texts.destFrom = QString::number(index);
    const auto end = destinationEnd(texts);
    if (!end) {
        frameError(kit::describe(end.error()));
        return;
    }
    side.swatches[size_t(index)]->setMarked(true);
    destPanelBox_->setText(QString::number(side.number));
    destFirstBox_->setText(QString::number(index));
    recomputeDestinationEnd();
    showClickReadout(side, index);
}

// An Alt-click or middle click: copies the colour at the source's first index to the clicked
// entry. The copy frame's boxes are read but not changed, so one source colour can be put on many
// entries in turn.
void Trevane::copyOneColour(Side &side, int index)
{
    const auto source = numberIn(sourcePanelBox_->text(), QStringLiteral("Copy From palette"));
    if (!source) {
        frameError(kit::describe(source.error()));
        return;
    }
    const double sourcePanel = *source;
    // The number is a double because the box may hold a fraction. A value such as 1.5 matches
    // neither panel, so no colour is copied, but the entry is still marked and read out. The
    // conversion to int below is exact for 1 and 2.
    if (sourcePanel == 1 || sourcePanel == 2) {
        const auto from = indexIn(sourceFirstBox_->text(), QStringLiteral("Copy From first index"));
        if (!from) {
            frameError(kit::describe(from.error()));
            return;
        }
        side.setColor(index, sideNumbered(int(sourcePanel)).color(*from));
    }
    side.swatches[size_t(index)]->setMarked(true);
    showClickReadout(side, index);
}

// A right click: offers the entry's present colour for editing. The entry is marked before the
// dialog opens; if the dialog is cancelled the mark stays, while the colour and the click readout
// keep their former values.
void Trevane::editColour(Side &side, int index)
{
    // Panel 2 clears its marks first; panel 1 keeps them.
    if (side.number == 2)
        side.clearMarks();
    side.swatches[size_t(index)]->setMarked(true);
    const auto chosen = dialogs_.chooseColor(this, side.color(index), true);
    if (!chosen)
        return;
    side.setColor(index, *chosen);
    showClickReadout(side, index);
}

// Clears the marks on both panels but leaves the copy frame's boxes alone, so a range typed or
// chosen there can still be copied.
void Trevane::FormClick()
{
    for (const Side &side : sides_)
        side.clearMarks();
}

void Trevane::mousePressEvent(QMouseEvent *event)
{
    // Presses on a control that ignores them (a label, the frame) come here
    // too; only the window's own surface counts.
    pressOnForm_ = event->button() == Qt::LeftButton && onForm(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void Trevane::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The release counts when the press began on the bare window as well. The rect() test is
    // needed because the window keeps the mouse while a button is down: a release outside it has
    // no child under it, and onForm would take that for the window's surface.
    if (pressOnForm_ && event->button() == Qt::LeftButton && rect().contains(at) && onForm(at))
        FormClick();
    pressOnForm_ = false;
    QWidget::mouseReleaseEvent(event);
}

// Tells whether a position in window coordinates is bare window. The spaces between swatches count
// as bare too: there childAt finds the grid, but indexAt gives a negative index. Other controls,
// labels included, do not count.
bool Trevane::onForm(QPoint position) const
{
    const QWidget *control = childAt(position);
    if (!control)
        return true;
    // The position is mapped into the grid's own coordinates, in which indexAt works.
    for (const Side &side : sides_)
        if (control == side.grid)
            return side.grid->indexAt(side.grid->mapFrom(this, position)) < 0;
    return false;
}

void Trevane::keyPressEvent(QKeyEvent *event)
{
    // Escape, from wherever the focus is: as a click on the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        FormClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- palette files

void Trevane::LoadPal1Click()
{
    loadPalette(sides_[0]);
}

void Trevane::LoadPal2Click()
{
    loadPalette(sides_[1]);
}

void Trevane::SavePal1Click()
{
    savePalette(sides_[0]);
}

void Trevane::SavePal2Click()
{
    savePalette(sides_[1]);
}

// Asks for a file and hands it on; a dropped file skips the dialog and joins at the same
// openPalette, with its file name as the title.
void Trevane::loadPalette(Side &side)
{
    const auto choice = dialogs_.openFile(this, paletteRequest(QStringLiteral("Open"), false));
    if (!choice)
        return;
    openPalette(side, choice->path, choice->title);
}

void Trevane::openPalette(int panel, const QString &path)
{
    openPalette(sideNumbered(panel), path, QFileInfo(path).fileName());
}

// Reads a palette file into one panel. The path and the name label are set first; the swatches
// change once the file has been read and its header check is Ok, so a failed read leaves the
// panel's colours as they were.
void Trevane::openPalette(Side &side, const QString &path, const QString &title)
{
    side.palettePath = path;
    side.fileName->setText(title);
    const auto read = palfmt::readTrackPaletteFile(side.palettePath, side.paletteHeader);
    if (!read) {
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("Cannot read %1. %2")
                .arg(shownPath(side.palettePath), kit::describe(read.error())));
        return;
    }
    // A file that could be read but has the wrong kind of header gets a plain message without path
    // or system error.
    if (read->check != palfmt::TrackHeaderCheck::Ok) {
        dialogs_.message(this, kit::MessageIcon::None, programTitle,
            QStringLiteral("Not a compatible palette."));
        return;
    }
    // A short file changes only the entries it holds in full.
    for (int i = 0; i < read->entries.count; ++i)
        side.setColor(i, palfmt::colorOf(read->entries.entries[size_t(i)]));
}

void Trevane::savePalette(Side &side)
{
    const auto choice = dialogs_.saveFile(this, paletteRequest(QStringLiteral("Save As"), true));
    if (!choice)
        return;
    side.palettePath = choice->path;
    side.paletteHeader = palfmt::RiffPalHeader::written();
    // The entries are gathered from the swatches at this moment, so edits, copies and batch
    // changes made since the last load are included.
    if (const auto saved = palfmt::writeTrackPaletteFile(side.palettePath, side.palette());
        !saved) {
        // The name label keeps naming the file the panel was last read from
        // or written to.
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("The palette was not saved to %1. %2")
                .arg(shownPath(side.palettePath), kit::describe(saved.error())));
        return;
    }
    side.fileName->setText(choice->title);
}

// ---- batch hand-over

// The swatches of both sides and the source fields of the copy frame.
class Trevane::PanelsForBatch final : public batch::BatchPanels {
public:
    // Gives the batch code access to the panels without showing it the window. It holds a
    // reference and no data of its own, so each call sees the present colours and texts.
    explicit PanelsForBatch(Trevane &window)
        : window_(window)
    {
    }
    kit::ColorValue swatchColour(int panel, int index) const override
    {
        return window_.sideNumbered(panel).color(index);
    }
    // Goes through the Side, so the grid hears of the change as it does for an edit by hand. The
    // panel must be 1 or 2 and the index 0-255.
    void setSwatchColour(int panel, int index, kit::ColorValue colour) override
    {
        window_.sideNumbered(panel).setColor(index, colour);
    }
    // The source fields are passed on as typed; whoever receives them has to parse them.
    QString sourcePanelText() const override { return window_.sourcePanelBox_->text(); }
    QString sourceFirstText() const override { return window_.sourceFirstBox_->text(); }
    QString sourceLastText() const override { return window_.sourceLastBox_->text(); }

private:
    Trevane &window_;
};

void Trevane::HSLClick()
{
    // The adapter lives on this call's stack, so it may be used until handOverBatch returns and no
    // longer.
    PanelsForBatch panels(*this);
    // Both batch buttons hand over the same batch_ and differ in the show function alone.
    batch::handOverBatch(this, panels, dialogs_, batch_, batch::showMultiHSL);
}

void Trevane::RGB_ButtonClick()
{
    PanelsForBatch panels(*this);
    batch::handOverBatch(this, panels, dialogs_, batch_, batch::showMultiRGB);
}

// ---- range copy

void Trevane::CopyPalClick()
{
    // planCopy has three outcomes: an error to show, a plan without a run, and a CopyRun with
    // checked panels and indexes. No swatch is touched before the outcome is known.
    const auto plan = planCopy(frameTexts());
    if (!plan) {
        frameError(kit::describe(plan.error()));
        return;
    }
    const auto *run = std::get_if<CopyRun>(&*plan);
    if (!run)
        return; // a panel number such as 1.5: nothing to copy
    const Side &source = sideNumbered(run->sourcePanel);
    const Side &dest = sideNumbered(run->destPanel);
    // One entry at a time, each source read just before it is copied, so an
    // overlapping run on one panel repeats colours already copied.
    int at = run->destFrom;
    // Copying 0-9 to 1-10 on one panel with both steps 1 sets entry 1 to colour 0, then reads
    // entry 1 for entry 2, and so on, until entries 1 to 10 all hold colour 0. The test follows
    // the copy, so the last entry is included and a run of one entry copies once. The loop ends by
    // meeting sourceTo exactly, so the step has to lead there.
    for (int i = run->sourceFrom;; i += run->sourceStep) {
        dest.setColor(at, source.color(i));
        at += run->destStep;
        if (i == run->sourceTo)
            break;
    }
}

// ---- pictures

float Trevane::pictureZoom(int picture) const
{
    // Unlike sideNumbered, at() checks the place and throws std::out_of_range for a picture other
    // than 1 or 2; 0 becomes a huge size_t and is caught the same way.
    return sides_.at(size_t(picture - 1)).zoom;
}

Pan Trevane::picturePan(int picture) const
{
    return sides_.at(size_t(picture - 1)).pan;
}

const QImage &Trevane::pictureImage(int picture) const
{
    return sides_.at(size_t(picture - 1)).image;
}

// Renders the side's image into the view's canvas at the present zoom and pan, then asks for the
// repaint. Callers change zoom, pan or colour table first. Redrawing and zooming out clear the
// canvas beforehand; zooming in and panning paint over what is there.
void Trevane::paintView(Side &side, bool clearFirst)
{
    if (clearFirst)
        clearInto(side.view->canvas(), side.image, palette().color(QPalette::Window).rgb());
    stretchInto(side.view->canvas(), side.image, side.zoom, side.pan);
    side.view->canvasChanged();
}

void Trevane::LoadPic1Click()
{
    loadPicture(sides_[0]);
}

void Trevane::LoadPic2Click()
{
    loadPicture(sides_[1]);
}

void Trevane::GetPal1Click()
{
    takePalette(sides_[0]);
}

void Trevane::GetPal2Click()
{
    takePalette(sides_[1]);
}

void Trevane::DrawPic1Click()
{
    drawPicture(sides_[0]);
}

void Trevane::DrawPic2Click()
{
    drawPicture(sides_[1]);
}

void Trevane::SavePic1Click()
{
    savePicture(sides_[0]);
}

void Trevane::SavePic2Click()
{
    savePicture(sides_[1]);
}

void Trevane::Zoom1InClick()
{
    zoomIn(sides_[0]);
}

void Trevane::Zoom2InClick()
{
    zoomIn(sides_[1]);
}

void Trevane::Zoom1OutClick()
{
    zoomOut(sides_[0]);
}

void Trevane::Zoom2OutClick()
{
    zoomOut(sides_[1]);
}

// Shares openPicture with dropped files, so both ways in give the same checks and messages.
void Trevane::loadPicture(Side &side)
{
    const auto choice = dialogs_.openFile(this, bitmapRequest(QStringLiteral("Open"), false));
    if (!choice)
        return;
    openPicture(side, choice->path);
}

void Trevane::openPicture(int picture, const QString &path)
{
    openPicture(sideNumbered(picture), path);
}

// Reads a bitmap file into one side. The result is held apart until the read has succeeded, and
// then headers, image and stored table are replaced together, because zooming and panning combine
// the image with the size from the headers.
void Trevane::openPicture(Side &side, const QString &path)
{
    side.picturePath = path;
    auto read = kit::readBmp8File(side.picturePath);
    if (!read) {
        const kit::ErrorCode code = read.error().code;
        // Trouble with the file itself names the path and the cause; other errors mean that the
        // contents do not suit and get the plain message.
        if (code == kit::ErrorCode::CannotOpen || code == kit::ErrorCode::ReadFailed)
            dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
                QStringLiteral("Cannot read %1. %2")
                    .arg(shownPath(side.picturePath), kit::describe(read.error())));
        else
            dialogs_.message(this, kit::MessageIcon::None, programTitle,
                QStringLiteral("Not a compatible bitmap."));
        return; // the view keeps its former picture, with its sizes
    }
    kit::Bmp8Picture &loaded = *read;
    side.pictureHeaders = loaded.headers;
    side.image = std::move(loaded.image);
    // Kept apart from the image's own table, which Draw replaces, so that the Palette button can
    // still fetch the colours the file came with.
    side.storedTable = loaded.table;
    // Zoom and pan belonged to the former picture and its size, so both start afresh.
    side.zoom = 1.0f;
    for (QWidget *w :
        std::initializer_list<QWidget *> { side.drawButton, side.view, side.zoomInButton,
            side.zoomOutButton, side.savePictureButton, side.takePaletteButton })
        w->setEnabled(true);
    side.pan = Pan {};
    clearInto(side.view->canvas(), side.image, palette().color(QPalette::Window).rgb());
    side.view->canvasChanged();
}

// Puts the colours stored in the picture's file into the panel. This changes the swatches and not
// the view; the picture takes them on at the next Draw.
void Trevane::takePalette(Side &side)
{
    for (int i = 0; i < 256; ++i)
        side.setColor(i, side.storedTable[size_t(i)]);
    side.drawButton->setEnabled(true);
    // The panel's colours no longer come from a palette file, so the label must not name one.
    side.fileName->clear();
}

// Recolours the picture with the panel's colours. It collects the swatches into a table, writes a
// bitmap with that table to the working folder, and once that has succeeded gives the image the
// same table and repaints the view.
void Trevane::drawPicture(Side &side)
{
    if (side.image.isNull())
        return;
    QList<QRgb> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[i] = kit::toQRgb(side.color(i));
    // The side's number is part of the name, so drawing picture 2 does not overwrite the file of
    // picture 1.
    const QString name = QStringLiteral("TVNEtmp%1.bmp").arg(side.number);
    // An empty working folder means the process's current directory, looked up at each Draw.
    const QString folder = workingFolder_.isEmpty() ? QDir::currentPath() : workingFolder_;
    const QString path = QDir(folder).filePath(name);
    // The file on disk and the picture shown get the same table; the picture
    // is not read back from the file it was just written to. A link planted
    // under the fixed name is replaced, never written through.
    if (const auto written = kit::writeBmp8File(path, side.image, colors, kit::LinkPolicy::Replace);
        !written) {
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("Cannot draw the picture: %1 cannot be written. %2")
                .arg(shownPath(path), kit::describe(written.error())));
        return;
    }
    // The pixels are palette indexes, so a new table recolours the picture without touching them.
    // Since a failed write returns above, the view and the file do not drift apart.
    side.image.setColorTable(colors);
    paintView(side, true);
}

void Trevane::savePicture(Side &side)
{
    const auto choice = dialogs_.saveFile(this, bitmapRequest(QStringLiteral("Save As"), true));
    if (!choice)
        return;
    side.picturePath = choice->path;
    // No table is passed here, unlike in drawPicture: the image is saved as it stands, so swatch
    // changes made since the last Draw are not in the file.
    if (const auto written = kit::writeBmp8File(side.picturePath, side.image); !written)
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("The picture was not saved to %1. %2")
                .arg(shownPath(side.picturePath), kit::describe(written.error())));
}

void Trevane::zoomIn(Side &side)
{
    side.zoom = zoomedIn(side.zoom);
    paintView(side, false);
}

void Trevane::zoomOut(Side &side)
{
    side.zoom = zoomedOut(side.zoom, side.pictureHeaders.info.width, side.pictureHeight());
    // A smaller picture can cover less of the canvas than before, so the canvas is cleared first,
    // or the old edges would remain around it.
    paintView(side, true);
}

void Trevane::Picture1MouseDown(Qt::MouseButtons, QPoint)
{
    pictureMouseDown(sides_[0]);
}

void Trevane::Picture2MouseDown(Qt::MouseButtons, QPoint)
{
    pictureMouseDown(sides_[1]);
}

void Trevane::Picture1MouseMove(Qt::MouseButtons buttons, QPoint position)
{
    pictureMouseMove(sides_[0], buttons, position);
}

void Trevane::Picture2MouseMove(Qt::MouseButtons buttons, QPoint position)
{
    pictureMouseMove(sides_[1], buttons, position);
}

void Trevane::Picture1KeyPan(int dx, int dy)
{
    pictureKeyPan(sides_[0], dx, dy);
}

void Trevane::Picture2KeyPan(int dx, int dy)
{
    pictureKeyPan(sides_[1], dx, dy);
}

void Trevane::Picture1MouseUp(Qt::MouseButtons, QPoint)
{
    pictureMouseUp(sides_[0]);
}

void Trevane::Picture2MouseUp(Qt::MouseButtons, QPoint)
{
    pictureMouseUp(sides_[1]);
}

// A press changes just the cursor, whichever button it was; the panning is done in
// pictureMouseMove, and pictureMouseUp gives the view its normal cursor back.
void Trevane::pictureMouseDown(Side &side)
{
    side.view->setCursor(Qt::SizeAllCursor);
}

void Trevane::pictureMouseUp(Side &side)
{
    side.view->unsetCursor();
}

void Trevane::pictureMouseMove(Side &side, Qt::MouseButtons buttons, QPoint position)
{
    // The left button must be the sole one held: with the right button down as well the two values
    // differ and the picture stays put.
    if (buttons != Qt::LeftButton)
        return;
    // The pan moves by the distance from the last drag position: from (100, 80) to (103, 78),
    // dragged is given 3 and -2. It also takes the zoom and the picture's size.
    side.pan = dragged(side.pan, position.x() - side.lastDrag.x(), position.y() - side.lastDrag.y(),
        side.zoom, side.pictureHeaders.info.width, side.pictureHeight());
    paintView(side, false);
    side.lastDrag = position;
}

// The distances come from the view's keys in view pixels: Right arrives as 16, 0 and Page Up as 0,
// -240.
void Trevane::pictureKeyPan(Side &side, int dx, int dy)
{
    // Painted as a drag move paints, without clearing the view first.
    side.pan
        = panned(side.pan, dx, dy, side.zoom, side.pictureHeaders.info.width, side.pictureHeight());
    paintView(side, false);
}

// ---- dropped files

std::optional<DropTarget> Trevane::dropTarget(QPoint position) const
{
    // The views and grids are direct children of the window, so their geometry is in the same
    // coordinates as the drop position. The arrays are ordered by side number, with side 1 at
    // place 0. A view that is still disabled is included, so a first picture can be dropped on it.
    std::array<QRect, 2> views;
    std::array<QRect, 2> panels;
    for (const Side &side : sides_) {
        const size_t i = size_t(side.number - 1);
        views[i] = side.view->geometry();
        panels[i] = side.grid->geometry();
    }
    return dropTargetAt(position, views, panels);
}

void Trevane::dragEnterEvent(QDragEnterEvent *event)
{
    // A move event follows at once and tells whether the place takes it.
    if (kit::droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void Trevane::dragMoveEvent(QDragMoveEvent *event)
{
    // Decided anew at each move, so the pointer shows a refusal as soon as it leaves the views and
    // panels.
    if (kit::droppedFile(event->mimeData()) && dropTarget(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void Trevane::dropEvent(QDropEvent *event)
{
    const std::optional<QString> path = kit::droppedFile(event->mimeData());
    const std::optional<DropTarget> target = dropTarget(event->position().toPoint());
    if (!path || !target) {
        event->ignore();
        return;
    }
    // Acceptance depends on there being a file and a target, not on the contents: a file that
    // turns out unsuitable is reported by the open method.
    event->acceptProposedAction();
    // The place decides how the file is read, not its name: a palette file dropped on a view goes
    // to openPicture.
    if (target->kind == DropTarget::Kind::Picture)
        openPicture(target->number, *path);
    else
        openPalette(target->number, *path);
}

} // namespace trevane
