/*
 * Edits and converts a 256-colour palette held in the swatches, from which a save refills its
 * table. Pointer, keyboard, menu and button input arrives as signals and ends in a few shared
 * handlers, above all Picture1Click, which selects a swatch and fixes the readout on it.
 * SelectionLocked and SelectedIndex change together: 0 and -1 while nothing is selected and the
 * readout follows the pointer, -1 and the swatch's index once one is. Loading runs from
 * openPaletteFile through LoadPalette to the swatches, and saving from cmdSaveAsClick through
 * SavePalette to the file.
 */
#include "frmMosswick.h"

#include "CaptionFrame.h"
#include "FileDrop.h"
#include "FixedFrame.h"
#include "PaletteReader.h"
#include "PaletteWriter.h"
#include "ProgramInfo.h"
#include "Readout.h"
#include "Shapes.h"
#include "Swatch.h"
#include "SwatchGrid.h"
#include "Twips.h"
#include "frmAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace mosswick {

namespace {

const QSize outerSize = kit::twipsSize(5700, 5880);
// The controls reach to 5535 × 5415 twips; the client area never gets smaller.
const QSize minimumClient = kit::twipsSize(5595, 5475);

// The marker is 20 twips larger than a swatch, which is 255 wide, so that its frame shows around
// it.
constexpr int MarkerSize = 275;
// The marker is hidden by moving it, not by hide(): this point lies outside the outer size of 5700
// × 5880 twips. A larger window would need larger values here.
constexpr int MarkerHiddenLeft = 5880;
constexpr int MarkerHiddenTop = 7200;

const QString messageTitle = QStringLiteral("Mosswick");

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent, int top)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    kit::placeTwips(button, 4080, top, 1455, 375);
    return button;
}

// Only the top left corner comes from twips. The size follows the text and the font, so the
// parent's font must be set before the label is made.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    const QRect place = kit::twipsRect(left, top, 0, 0);
    label->move(place.topLeft());
    label->adjustSize();
    return label;
}

QGroupBox *makeFrame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *frame = new CaptionFrame(caption, parent);
    frame->setObjectName(name);
    return frame;
}

QRadioButton *makeOption(const QString &name, const QString &caption, QWidget *parent, int top)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    kit::placeTwips(option, 240, top, 3495, 240);
    return option;
}

// The shortcut works throughout the window, but only once the action has been added to a widget
// there, which the constructor does.
QAction *makeItem(
    const QString &name, const QString &caption, const QKeySequence &shortcut, QWidget *parent)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    return action;
}

// No layout manages these labels, so each must be resized by hand, or a longer text would be cut
// off at the old width.
void setReadoutText(QLabel *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
}

} // namespace

frmMosswick::frmMosswick(kit::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("frmMosswick"));
    setWindowTitle(programTitle());
    setWindowIcon(programIcon());
    // Without tracking, Qt sends moves only while a button is held, and the readout would not
    // clear when the pointer leaves the grid for the background.
    setMouseTracking(true);
    setAcceptDrops(true);

    // The grid measures no text: made before the first font look-up, it is
    // built while the program's font set-up may still be running.
    grid_ = new SwatchGrid(this);
    // These pointers are borrowed: the grid makes the swatches. They must be filled in before
    // FormLoad, which colours them.
    for (int i = 0; i < palfmt::PaletteSize; ++i)
        Picture1[i] = grid_->swatch(i);
    setFont(formFont());
    connect(grid_, &SwatchGrid::clicked, this, &frmMosswick::Picture1Click);
    connect(grid_, &SwatchGrid::doubleClicked, this, &frmMosswick::Picture1DblClick);
    connect(grid_, &SwatchGrid::mouseDown, this, &frmMosswick::Picture1MouseDown);
    connect(grid_, &SwatchGrid::mouseMoved, this, &frmMosswick::Picture1MouseMove);
    connect(grid_, &SwatchGrid::escapePressed, this, &frmMosswick::FormClick);

    Frame1 = makeFrame(QStringLiteral("Frame1"), QStringLiteral(" Color Info"), this);
    kit::placeTwips(Frame1, 4080, 120, 1455, 1815);
    lblRedLabel
        = makeLabel(QStringLiteral("lblRedLabel"), QStringLiteral("Red:"), Frame1, 120, 240);
    lblGreenLabel
        = makeLabel(QStringLiteral("lblGreenLabel"), QStringLiteral("Green:"), Frame1, 120, 480);
    lblBlueLabel
        = makeLabel(QStringLiteral("lblBlueLabel"), QStringLiteral("Blue:"), Frame1, 120, 720);
    lblIndexLabel
        = makeLabel(QStringLiteral("lblIndexLabel"), QStringLiteral("Index:"), Frame1, 120, 960);
    lblHexLabel
        = makeLabel(QStringLiteral("lblHexLabel"), QStringLiteral("Hex:"), Frame1, 120, 1200);
    lblRed = makeLabel(QStringLiteral("lblRed"), {}, Frame1, 720, 240);
    lblGreen = makeLabel(QStringLiteral("lblGreen"), {}, Frame1, 720, 480);
    lblBlue = makeLabel(QStringLiteral("lblBlue"), {}, Frame1, 720, 720);
    lblIndex = makeLabel(QStringLiteral("lblIndex"), {}, Frame1, 720, 960);
    lblHex = makeLabel(QStringLiteral("lblHex"), {}, Frame1, 720, 1200);
    // The values stand at 720 twips where the captions leave room; with a
    // wider font, two blanks after the widest caption's text.
    const QFontMetrics metrics = lblRedLabel->fontMetrics();
    // The right edge of the widest caption, in pixels from the frame's left edge.
    int captionsRight = 0;
    for (QLabel *caption : { lblRedLabel, lblGreenLabel, lblBlueLabel, lblIndexLabel, lblHexLabel })
        captionsRight
            = std::max(captionsRight, caption->x() + metrics.horizontalAdvance(caption->text()));
    // At 15 twips to a pixel the values start at 48. If the widest caption ended at 52 and a blank
    // were 4 wide, they would all move to 52 + 8 = 60; if it ended at 36, they would stay at 48.
    const int valueLeft
        = std::max(lblRed->x(), captionsRight + 2 * metrics.horizontalAdvance(QLatin1Char(' ')));
    for (QLabel *value : { lblRed, lblGreen, lblBlue, lblIndex, lblHex })
        value->move(valueLeft, value->y());
    lblRed->setAccessibleDescription(QStringLiteral("Red component of the shown colour"));
    lblGreen->setAccessibleDescription(QStringLiteral("Green component of the shown colour"));
    lblBlue->setAccessibleDescription(QStringLiteral("Blue component of the shown colour"));
    lblIndex->setAccessibleDescription(QStringLiteral("Palette index of the shown colour"));
    lblHex->setAccessibleDescription(QStringLiteral("Hexadecimal code of the shown colour"));

    cmdCopy = makeButton(QStringLiteral("cmdCopy"), QStringLiteral("&Copy Color"), this, 2040);
    cmdPaste = makeButton(QStringLiteral("cmdPaste"), QStringLiteral("&Paste Color"), this, 2400);
    connect(cmdCopy, &QPushButton::clicked, this, &frmMosswick::cmdCopyClick);
    connect(cmdPaste, &QPushButton::clicked, this, &frmMosswick::cmdPasteClick);

    Frame2 = makeFrame(QStringLiteral("Frame2"), QStringLiteral(" Save format: "), this);
    kit::placeTwips(Frame2, 120, 4080, 3855, 1335);
    // The four options share Frame2 as their parent, which makes them exclude each other. None is
    // checked at first, matching a SaveFormat that holds nothing.
    JASC = makeOption(QStringLiteral("JASC"), QStringLiteral("JASC (Paintshop Pro)"), Frame2, 300);
    MS = makeOption(QStringLiteral("MS"), QStringLiteral("RIFF (Microsoft)"), Frame2, 540);
    SC = makeOption(QStringLiteral("SC"), QStringLiteral("StarCraft (Animation)"), Frame2, 780);
    SC2 = makeOption(
        QStringLiteral("SC2"), QStringLiteral("StarCraft (Tileset) - WPE Files"), Frame2, 1020);
    // toggled, not clicked: arrow keys and LoadPalette select an option too.
    const auto onChecked = [this](void (frmMosswick::*handler)()) {
        // The inner lambda copies the handler pointer, so it stays valid after the constructor
        // returns. It ignores the toggle of the option that loses its check; otherwise that
        // option's handler could overwrite the format just chosen.
        return [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        };
    };
    connect(JASC, &QRadioButton::toggled, this, onChecked(&frmMosswick::JASCClick));
    connect(MS, &QRadioButton::toggled, this, onChecked(&frmMosswick::MSClick));
    connect(SC, &QRadioButton::toggled, this, onChecked(&frmMosswick::SCClick));
    connect(SC2, &QRadioButton::toggled, this, onChecked(&frmMosswick::SC2Click));

    cmdLoad = makeButton(QStringLiteral("cmdLoad"), QStringLiteral("&Load Palette"), this, 4200);
    cmdSaveAs
        = makeButton(QStringLiteral("cmdSaveAs"), QStringLiteral("&Save Palette"), this, 4560);
    Command1 = makeButton(QStringLiteral("Command1"), QStringLiteral("&About"), this, 5040);
    connect(cmdLoad, &QPushButton::clicked, this, &frmMosswick::cmdLoadClick);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmMosswick::cmdSaveAsClick);
    connect(Command1, &QPushButton::clicked, this, &frmMosswick::Command1Click);

    Shape1 = new RectangleShape(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAccessibleName(QStringLiteral("Selected swatch marker"));
    kit::placeTwips(Shape1, MarkerHiddenLeft, MarkerHiddenTop, MarkerSize, MarkerSize);

    // Only the submenu mnuMenu is ever popped up, by Picture1MouseDown.
    mnuRightClick = new QMenu(QStringLiteral("RightClickMenu"), this);
    mnuRightClick->setObjectName(QStringLiteral("mnuRightClick"));
    mnuMenu = mnuRightClick->addMenu(QStringLiteral("Menu"));
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuEdit = makeItem(QStringLiteral("mnuEdit"), QStringLiteral("&Edit Color"),
        QKeySequence(Qt::CTRL | Qt::Key_E), this);
    mnuCopy = makeItem(QStringLiteral("mnuCopy"), QStringLiteral("&Copy Color"),
        QKeySequence(Qt::CTRL | Qt::Key_C), this);
    mnuPaste = makeItem(QStringLiteral("mnuPaste"), QStringLiteral("&Paste Color"),
        QKeySequence(Qt::CTRL | Qt::Key_V), this);
    for (QAction *item : { mnuEdit, mnuCopy, mnuPaste }) {
        mnuMenu->addAction(item);
        // Also on the window, so that the shortcuts work while the menu is closed.
        addAction(item);
    }
    connect(mnuEdit, &QAction::triggered, this, &frmMosswick::mnuEditClick);
    connect(mnuCopy, &QAction::triggered, this, &frmMosswick::mnuCopyClick);
    connect(mnuPaste, &QAction::triggered, this, &frmMosswick::mnuPasteClick);

    // FormLoad needs the swatches, and the centring comes last, after the size has been set.
    FormLoad();
    FormResize();
    centreOnScreen(this, outerSize);
}

frmMosswick::~frmMosswick() = default;

// Starts with a grey ramp, so swatch 200 gets (200, 200, 200). Only the swatches are filled;
// palette_ catches up when a palette is saved.
void frmMosswick::FormLoad()
{
    SelectedIndex = -1;
    for (int i = 0; i < palfmt::PaletteSize; ++i)
        Picture1[i]->setColor(palfmt::GetColor(i, i, i));
}

void frmMosswick::FormResize()
{
    keepOuterSize(this, outerSize, minimumClient);
}

// The About box is a window of its own, so it is closed along with this one. The pointer is null
// until Command1Click has run once.
void frmMosswick::FormUnload()
{
    if (about_)
        about_->close();
}

// The base class goes first, so that FormResize corrects the state the event has left behind.
bool frmMosswick::event(QEvent *event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange: FormResize(); break;
    default: break;
    }
    return result;
}

// The rect test is needed as well: while a button is held, moves and releases also arrive from
// outside the window, where childAt finds no child either.
bool frmMosswick::isBackground(QPointF position) const
{
    // Events over labels and frames reach the window too; only the bare
    // client area counts as the background.
    return rect().contains(position.toPoint()) && childAt(position.toPoint()) == nullptr;
}

void frmMosswick::mouseMoveEvent(QMouseEvent *event)
{
    if (isBackground(event->position()))
        FormMouseMove();
}

// A press with another button clears the flag too, so a left press followed by a right press no
// longer ends in a background click.
void frmMosswick::mousePressEvent(QMouseEvent *event)
{
    backgroundPressed_ = event->button() == Qt::LeftButton && isBackground(event->position());
}

// Both press and release must hit the background; dragging off a control and letting go here does
// not drop the selection.
void frmMosswick::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !backgroundPressed_)
        return;
    backgroundPressed_ = false;
    if (isBackground(event->position()))
        FormClick();
}

void frmMosswick::closeEvent(QCloseEvent *event)
{
    FormUnload();
    event->accept();
}

// Drops the selection, from a background click or Escape. With nothing locked it returns at once.
// The readout keeps its values until the next pointer move, which the released lock lets through
// again.
void frmMosswick::FormClick()
{
    if (SelectionLocked != -1)
        return;
    SelectionLocked = 0;
    SelectedIndex = -1;
    grid_->setSelected(SelectedIndex);
    kit::placeTwips(Shape1, MarkerHiddenLeft, MarkerHiddenTop, MarkerSize, MarkerSize);
}

// While a swatch is locked its values stay on show, wherever the pointer goes.
void frmMosswick::FormMouseMove()
{
    if (SelectionLocked == 0)
        clearReadout();
}

// Reads the colour from the swatch, not from palette_, so a caller that changes a colour must set
// the swatch first.
void frmMosswick::showReadout(int index)
{
    const Readout readout = readoutOf(Picture1[index]->color(), index);
    setReadoutText(lblRed, readout.red);
    setReadoutText(lblGreen, readout.green);
    setReadoutText(lblBlue, readout.blue);
    setReadoutText(lblIndex, readout.index);
    setReadoutText(lblHex, readout.hex);
}

void frmMosswick::clearReadout()
{
    for (QLabel *label : { lblRed, lblGreen, lblBlue, lblIndex, lblHex })
        setReadoutText(label, {});
}

// Also reached from the keyboard, since the grid reports a focus move as a pointer move.
void frmMosswick::Picture1MouseMove(int index)
{
    if (SelectionLocked == 0)
        showReadout(index);
}

// Selects a swatch and locks the readout. Paste and load call it again for the selected swatch:
// the lock is then already set, so the readout is refreshed from the new colour.
void frmMosswick::Picture1Click(int index)
{
    // The first click keeps the readout the pointer has already put there.
    if (SelectionLocked == -1)
        showReadout(index);
    else
        SelectionLocked = -1;
    const QRect swatch = swatchTwips(index);
    // Swatch 17 is in column 1, row 1, so it starts at 120 + 240 = 360 twips both ways and ends at
    // 615. The marker starts at 345 and ends at 620, enclosing it.
    kit::placeTwips(Shape1, swatch.left() - 15, swatch.top() - 15, MarkerSize, MarkerSize);
    // The marker overlaps the grid and must be above it to be seen.
    Shape1->raise();
    SelectedIndex = static_cast<qint16>(index);
    grid_->setSelected(SelectedIndex);
}

// A right press selects the swatch first, because the menu's actions take no index and work on
// SelectedIndex.
void frmMosswick::Picture1MouseDown(int index, Qt::MouseButton button, QPoint globalPos)
{
    if (button != Qt::RightButton)
        return;
    SelectedIndex = static_cast<qint16>(index);
    grid_->setSelected(SelectedIndex);
    Picture1Click(index);
    // popup returns at once; the chosen action arrives later through its triggered signal.
    mnuMenu->popup(globalPos);
}

// No selecting is needed here: the grid has already sent a click for the same swatch.
void frmMosswick::Picture1DblClick(int index)
{
    editColor(index);
}

// Shared by the double click and the Edit item. A cancelled dialog returns nothing and leaves both
// swatch and table as they were.
void frmMosswick::editColor(int index)
{
    const std::optional<kit::ColorValue> chosen
        = dialogs_.chooseColor(this, Picture1[index]->color(), true);
    if (!chosen)
        return;
    Picture1[index]->setColor(*chosen);
    // The readout keeps the old values until the swatch is clicked again.
    palette_[index] = palfmt::rgbOf(*chosen);
}

// The shortcut works with the menu closed, so it can arrive while nothing is selected and -1 must
// not reach the array.
void frmMosswick::mnuEditClick()
{
    if (SelectedIndex >= 0)
        editColor(SelectedIndex);
}

// The colour is kept in this window, not on the system clipboard. Without a selection the earlier
// copy stays.
void frmMosswick::cmdCopyClick()
{
    if (SelectedIndex >= 0)
        CopiedColor = Picture1[SelectedIndex]->color();
}

// The swatch is coloured before the click is repeated, because the click reads the new values from
// it. palette_ is not updated here; cmdSaveAsClick collects the change.
void frmMosswick::cmdPasteClick()
{
    if (SelectedIndex < 0)
        return;
    Picture1[SelectedIndex]->setColor(CopiedColor);
    Picture1Click(SelectedIndex);
}

void frmMosswick::mnuCopyClick()
{
    cmdCopyClick();
}

void frmMosswick::mnuPasteClick()
{
    cmdPasteClick();
}

// Only picks the file; openPaletteFile does the loading, so that dropped files take the same path
// and report the same errors.
void frmMosswick::cmdLoadClick()
{
    kit::FileRequest request;
    request.title = QStringLiteral("Choose source palette filename");
    request.filters = {
        { QStringLiteral("Palette files (*.pal,*.wpe)"),
            { QStringLiteral("*.pal"), QStringLiteral("*.wpe") } },
        { QStringLiteral("Bitmap files (*.bmp)"), { QStringLiteral("*.bmp") } },
        { QStringLiteral("Gif files (*.gif)"), { QStringLiteral("*.gif") } },
        { QStringLiteral("All files (*.*)"), { QStringLiteral("*") } },
    };
    request.defaultSuffix = QStringLiteral("pal");
    request.initialPath = lastFileName_;
    request.confirmOverwrite = false;
    const std::optional<kit::FileChoice> choice = dialogs_.openFile(this, request);
    if (!choice)
        return;
    openPaletteFile(choice->path);
}

// Both names are stored before the read, so after a failed load the next file dialog still starts
// at that file.
void frmMosswick::openPaletteFile(const QString &path)
{
    lastFileName_ = path;
    SourceFileName = path;
    // A file that cannot be read changes nothing, and a message names it and
    // the reason, so that no load fails unseen.
    if (const kit::Result<void> loaded = LoadPalette(); !loaded) {
        dialogs_.message(this, kit::MessageIcon::Exclamation, messageTitle,
            QStringLiteral("The palette could not be loaded from %1.\n%2")
                .arg(QDir::toNativeSeparators(SourceFileName), kit::describe(loaded.error())));
        return;
    }
    // Selected swatches keep their place across a load; repeating the click shows the new colour
    // under the old index.
    if (SelectedIndex < 0)
        FormClick();
    else
        Picture1Click(SelectedIndex);
}

// The error return comes before the first assignment, so a failed read leaves table, swatches and
// save format untouched. The caller must set SourceFileName first.
kit::Result<void> frmMosswick::LoadPalette()
{
    const kit::Result<palfmt::LoadedPalette> loaded = palfmt::loadPaletteFile(SourceFileName);
    if (!loaded)
        return loaded.error();
    palette_ = loaded->palette;
    // The save format changes only with a read that succeeded, so that the
    // option buttons always show the format a save will use.
    checkSaveFormatButton(palfmt::saveFormatAfterReading(loaded->kind));
    for (int i = 0; i < palfmt::PaletteSize; ++i)
        Picture1[i]->setColor(palfmt::colorOf(palette_[i]));
    return {};
}

// setChecked runs the option's toggled handler before it returns, and that handler stores the same
// format. A new format needs its own case here, or option would still be null when used.
void frmMosswick::checkSaveFormatButton(palfmt::SaveFormat format)
{
    QRadioButton *option = nullptr;
    switch (format) {
    case palfmt::SaveFormat::Jasc: option = JASC; break;
    case palfmt::SaveFormat::Riff: option = MS; break;
    case palfmt::SaveFormat::Animation: option = SC; break;
    case palfmt::SaveFormat::Tileset: option = SC2; break;
    }
    option->setChecked(true);
    // An option that was checked already sends no toggle.
    SaveFormat = format;
}

void frmMosswick::JASCClick()
{
    SaveFormat = palfmt::SaveFormat::Jasc;
}

void frmMosswick::MSClick()
{
    SaveFormat = palfmt::SaveFormat::Riff;
}

void frmMosswick::SCClick()
{
    SaveFormat = palfmt::SaveFormat::Animation;
}

void frmMosswick::SC2Click()
{
    SaveFormat = palfmt::SaveFormat::Tileset;
}

// The format is asked for before the file dialog opens. Once set, SaveFormat is never emptied
// again, so it can be dereferenced after the dialog.
void frmMosswick::cmdSaveAsClick()
{
    if (!SaveFormat) {
        dialogs_.message(this, kit::MessageIcon::Exclamation, messageTitle,
            QStringLiteral("Please select a save palette format"));
        return;
    }
    // The swatches hold the current colours, including pasted ones and the grey ramp from the
    // start. Cancelling after this loses nothing, since the table only repeats what they hold.
    for (int i = 0; i < palfmt::PaletteSize; ++i)
        palette_[i] = palfmt::rgbOf(Picture1[i]->color());
    kit::FileRequest request;
    request.title = QStringLiteral("Choose destination palette filename");
    request.filters = {
        { QStringLiteral("Palette files (*.pal,*.wpe)"),
            { QStringLiteral("*.pal"), QStringLiteral("*.wpe") } },
        { QStringLiteral("All files (*.*)"), { QStringLiteral("*") } },
    };
    request.defaultSuffix.clear(); // the name is used as typed
    request.initialPath = lastFileName_;
    request.confirmOverwrite = true;
    const std::optional<kit::FileChoice> choice = dialogs_.saveFile(this, request);
    if (!choice)
        return;
    lastFileName_ = choice->path;
    // SavePalette takes its target from this member, so it must be set before the call.
    DestFileName = choice->path;
    if (const kit::Result<void> saved = SavePalette(*SaveFormat); !saved) {
        // A failed save is reported: the user must not believe the palette was saved.
        dialogs_.message(this, kit::MessageIcon::Exclamation, messageTitle,
            QStringLiteral("The palette could not be saved to %1.\n%2")
                .arg(QDir::toNativeSeparators(DestFileName), kit::describe(saved.error())));
    }
}

// Writes palette_ as it stands, so the caller must have refilled it from the swatches.
kit::Result<void> frmMosswick::SavePalette(palfmt::SaveFormat format)
{
    return palfmt::writePaletteFile(DestFileName, palette_, format);
}

// The box is made on first use and then reused, with this window as its owner. When it is already
// open, show changes nothing; raise and activateWindow bring it to the front.
void frmMosswick::Command1Click()
{
    if (!about_)
        about_ = new frmAbout(this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

// A palette or picture file dropped anywhere on the window loads as Load
// Palette loads it.
void frmMosswick::dragEnterEvent(QDragEnterEvent *event)
{
    // Unless the drag is accepted here, Qt sends no drop for it.
    if (kit::droppedFile(event->mimeData()))
        event->acceptProposedAction();
}

void frmMosswick::dropEvent(QDropEvent *event)
{
    // The drop brings its own data, so the path is taken from this event and nothing is remembered
    // from the drag's entry.
    const std::optional<QString> path = kit::droppedFile(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    openPaletteFile(*path);
}

} // namespace mosswick
