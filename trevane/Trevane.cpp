#include "Trevane.h"

#include "BatchHandOver.h"
#include "CopyFrameEdit.h"
#include "Dialogs.h"
#include "MultiHSL.h"
#include "MultiRGB.h"
#include "PictureView.h"
#include "Swatch.h"
#include "Twips.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

// The icon lives in this library; a static library needs its resources
// registered by hand.
static void initTrevaneResources()
{
    Q_INIT_RESOURCE(trevane);
}

namespace {

const QString programTitle = QStringLiteral("Trevane");
const QString errorTitle = QStringLiteral("Error");

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int left, int top,
    int width, int height, bool bordered, bool centred)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    if (bordered) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    label->setAlignment(centred ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    kit::placeTwips(label, left, top, width, height);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, int left,
    int top, int width, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    kit::placeTwips(button, left, top, width, height);
    return button;
}

kit::FileRequest paletteRequest(const QString &title, bool save)
{
    kit::FileRequest request;
    request.title = title;
    request.filters = {{QStringLiteral("palette files (*.pal)"), {QStringLiteral("*.pal")}}};
    if (save)
        request.defaultSuffix = QStringLiteral("pal");
    request.confirmOverwrite = true;
    return request;
}

kit::FileRequest bitmapRequest(const QString &title, bool save)
{
    kit::FileRequest request;
    request.title = title;
    request.filters = {{QStringLiteral("bitmap files (*.bmp)"), {QStringLiteral("*.bmp")}}};
    if (save)
        request.defaultSuffix = QStringLiteral("bmp");
    request.confirmOverwrite = true;
    return request;
}

QString shownPath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

Trevane::Trevane(kit::Dialogs &dialogs, QString workingFolder, QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), workingFolder_(std::move(workingFolder))
{
    initTrevaneResources();
    setObjectName(QStringLiteral("Trevane"));
    setWindowTitle(programTitle);
    setWindowIcon(QIcon(QStringLiteral(":/trevane/trevane.png")));
    QFont font(QStringLiteral("Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    buildControls();
    // The window opens maximised. Restored, it keeps its design place and
    // size but grows to hold every control: the design width of 9255 twips
    // would cut off the right-hand picture and panel.
    QRect extent;
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        extent |= child->geometry();
    const QRect design = kit::twipsRect(1350, 1455, 9255, 8595);
    const QSize margin = kit::twipsSize(360, 60);
    setGeometry(QRect(design.topLeft(),
        design.size().expandedTo(QSize(extent.right() + 1, extent.bottom() + 1) + margin)));
    FormLoad();
}

Trevane::~Trevane() = default;

void Trevane::buildControls()
{
    Picture1 = new PictureView(1, this);
    kit::placeTwips(Picture1, 360, 60, 4860, 3660);
    Picture2 = new PictureView(2, this);
    kit::placeTwips(Picture2, 6720, 60, 4860, 3660);

    Label1 = makeLabel(this, "Label1", QStringLiteral("Pic1"), 5280, 60, 675, 255, true, true);
    LoadPic1 = makeButton(this, "LoadPic1", QStringLiteral("Load"), 5280, 360, 675, 255);
    GetPal1 = makeButton(this, "GetPal1", QStringLiteral("Palette"), 5280, 660, 675, 255);
    DrawPic1 = makeButton(this, "DrawPic1", QStringLiteral("Draw"), 5280, 960, 675, 255);
    SavePic1 = makeButton(this, "SavePic1", QStringLiteral("Save"), 5280, 1260, 675, 255);
    Zoom1In = makeButton(this, "Zoom1In", QStringLiteral("+"), 5280, 1560, 255, 255);
    Zoom1Out = makeButton(this, "Zoom1Out", QStringLiteral("-"), 5580, 1560, 255, 255);
    Label3 = makeLabel(this, "Label3", QStringLiteral("Pic2"), 6000, 60, 675, 255, true, true);
    LoadPic2 = makeButton(this, "LoadPic2", QStringLiteral("Load"), 6000, 360, 675, 255);
    GetPal2 = makeButton(this, "GetPal2", QStringLiteral("Palette"), 6000, 660, 675, 255);
    DrawPic2 = makeButton(this, "DrawPic2", QStringLiteral("Draw"), 6000, 960, 675, 255);
    SavePic2 = makeButton(this, "SavePic2", QStringLiteral("Save"), 6000, 1260, 675, 255);
    Zoom2In = makeButton(this, "Zoom2In", QStringLiteral("+"), 6120, 1560, 255, 255);
    Zoom2Out = makeButton(this, "Zoom2Out", QStringLiteral("-"), 6420, 1560, 255, 255);
    for (QPushButton *minus : {Zoom1Out, Zoom2Out}) {
        QFont bold = font();
        bold.setBold(true);
        minus->setFont(bold);
    }
    Zoom1In->setAccessibleName(QStringLiteral("Zoom picture 1 in"));
    Zoom1Out->setAccessibleName(QStringLiteral("Zoom picture 1 out"));
    Zoom2In->setAccessibleName(QStringLiteral("Zoom picture 2 in"));
    Zoom2Out->setAccessibleName(QStringLiteral("Zoom picture 2 out"));

    Description1 = makeLabel(
        this, "Description1", QStringLiteral("Description"), 360, 3780, 5295, 255, true, false);
    DIndex1 = makeLabel(this, "DIndex1", QStringLiteral("0"), 360, 4080, 5295, 255, false, false);
    Description2 = makeLabel(
        this, "Description2", QStringLiteral("Description"), 6300, 3780, 5295, 255, true, false);
    DIndex2 = makeLabel(this, "DIndex2", QStringLiteral("0"), 6300, 4080, 5295, 255, false, false);
    Description1->setAccessibleDescription(QStringLiteral("Palette 1 entry last clicked"));
    DIndex1->setAccessibleDescription(QStringLiteral("Palette 1 entry under the pointer"));
    Description2->setAccessibleDescription(QStringLiteral("Palette 2 entry last clicked"));
    DIndex2->setAccessibleDescription(QStringLiteral("Palette 2 entry under the pointer"));

    for (int i = 0; i < 256; ++i) {
        const int column = i % 16;
        const int row = i / 16;
        Pal1[i] = new Swatch(1, i, this);
        kit::placeTwips(Pal1[i], 360 + 240 * column, 4380 + 240 * row, 230, 230);
        connect(Pal1[i], &Swatch::pressed, this, &Trevane::Pal1MouseDown);
        connect(Pal1[i], &Swatch::hovered, this, &Trevane::Pal1MouseMove);
        Pal2[i] = new Swatch(2, i, this);
        kit::placeTwips(Pal2[i], 7800 + 240 * column, 4380 + 240 * row, 230, 230);
        connect(Pal2[i], &Swatch::pressed, this, &Trevane::Pal2MouseDown);
        connect(Pal2[i], &Swatch::hovered, this, &Trevane::Pal2MouseMove);
    }

    Label2
        = makeLabel(this, "Label2", QStringLiteral("Palette1"), 4320, 4560, 855, 255, true, true);
    LoadPal1 = makeButton(this, "LoadPal1", QStringLiteral("Load"), 4440, 4860, 615, 255);
    SavePal1 = makeButton(this, "SavePal1", QStringLiteral("Save"), 4440, 5160, 615, 255);
    HSL = makeButton(this, "HSL", QStringLiteral("HSL"), 5700, 4860, 555, 255);
    RGB_Button = makeButton(this, "RGB_Button", QStringLiteral("RGB"), 5700, 5160, 555, 255);
    Label8
        = makeLabel(this, "Label8", QStringLiteral("Palette2"), 6780, 4560, 855, 255, true, true);
    LoadPal2 = makeButton(this, "LoadPal2", QStringLiteral("Load"), 6900, 4860, 615, 255);
    SavePal2 = makeButton(this, "SavePal2", QStringLiteral("Save"), 6900, 5160, 615, 255);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAccessibleName(QStringLiteral("Copy palette range"));
    kit::placeTwips(Frame1, 4380, 5520, 3135, 3015);
    const QString rowCaption = QStringLiteral("Palette     Index   to  Index  ");
    Label7 = makeLabel(
        Frame1, "Label7", QStringLiteral("Copy From"), 960, 240, 1335, 255, false, true);
    Label9 = makeLabel(Frame1, "Label9", rowCaption, 120, 480, 2895, 255, false, true);
    CopyPal1 = new CopyFrameEdit(QStringLiteral("CopyPal1"), QStringLiteral("1"),
        QStringLiteral("Copy from palette"), Frame1);
    CopyPal1From = new CopyFrameEdit(QStringLiteral("CopyPal1From"), QStringLiteral("0"),
        QStringLiteral("Copy from first index"), Frame1);
    CopyPal1To = new CopyFrameEdit(QStringLiteral("CopyPal1To"), QStringLiteral("255"),
        QStringLiteral("Copy from last index"), Frame1);
    Label10 = makeLabel(
        Frame1, "Label10", QStringLiteral("Copy To"), 960, 1200, 1335, 255, false, true);
    Label11 = makeLabel(Frame1, "Label11", rowCaption, 120, 1440, 2895, 255, false, true);
    CopyPal2 = new CopyFrameEdit(
        QStringLiteral("CopyPal2"), QStringLiteral("2"), QStringLiteral("Copy to palette"), Frame1);
    CopyPal2From = new CopyFrameEdit(QStringLiteral("CopyPal2From"), QStringLiteral("0"),
        QStringLiteral("Copy to first index"), Frame1);
    CopyPal2To = new CopyFrameEdit(QStringLiteral("CopyPal2To"), QStringLiteral("255"),
        QStringLiteral("Copy to last index"), Frame1);
    kit::placeTwips(CopyPal1, 600, 720, 495, 285);
    kit::placeTwips(CopyPal1From, 1320, 720, 495, 285);
    kit::placeTwips(CopyPal1To, 2040, 720, 495, 285);
    kit::placeTwips(CopyPal2, 600, 1680, 495, 285);
    kit::placeTwips(CopyPal2From, 1320, 1680, 495, 285);
    kit::placeTwips(CopyPal2To, 2040, 1680, 495, 285);
    CopyPal = makeButton(Frame1, "CopyPal", QStringLiteral("Copy"), 1200, 2160, 735, 375);

    Palette1Name = makeLabel(this, "Palette1Name", QString(), 300, 8280, 3855, 255, false, true);
    Palette2Name = makeLabel(this, "Palette2Name", QString(), 7740, 8280, 3855, 255, false, true);
    Palette1Name->setAccessibleDescription(QStringLiteral("Palette 1 file"));
    Palette2Name->setAccessibleDescription(QStringLiteral("Palette 2 file"));
    pal1File_.nameLabel = Palette1Name;
    pal2File_.nameLabel = Palette2Name;

    pic1_.view = Picture1;
    pic1_.getPal = GetPal1;
    pic1_.draw = DrawPic1;
    pic1_.save = SavePic1;
    pic1_.zoomIn = Zoom1In;
    pic1_.zoomOut = Zoom1Out;
    pic2_.view = Picture2;
    pic2_.getPal = GetPal2;
    pic2_.draw = DrawPic2;
    pic2_.save = SavePic2;
    pic2_.zoomIn = Zoom2In;
    pic2_.zoomOut = Zoom2Out;

    connect(LoadPal1, &QPushButton::clicked, this, &Trevane::LoadPal1Click);
    connect(SavePal1, &QPushButton::clicked, this, &Trevane::SavePal1Click);
    connect(LoadPal2, &QPushButton::clicked, this, &Trevane::LoadPal2Click);
    connect(SavePal2, &QPushButton::clicked, this, &Trevane::SavePal2Click);
    connect(HSL, &QPushButton::clicked, this, &Trevane::HSLClick);
    connect(RGB_Button, &QPushButton::clicked, this, &Trevane::RGB_ButtonClick);
    connect(CopyPal, &QPushButton::clicked, this, &Trevane::CopyPalClick);
    connect(LoadPic1, &QPushButton::clicked, this, &Trevane::LoadPic1Click);
    connect(GetPal1, &QPushButton::clicked, this, &Trevane::GetPal1Click);
    connect(DrawPic1, &QPushButton::clicked, this, &Trevane::DrawPic1Click);
    connect(SavePic1, &QPushButton::clicked, this, &Trevane::SavePic1Click);
    connect(Zoom1In, &QPushButton::clicked, this, &Trevane::Zoom1InClick);
    connect(Zoom1Out, &QPushButton::clicked, this, &Trevane::Zoom1OutClick);
    connect(LoadPic2, &QPushButton::clicked, this, &Trevane::LoadPic2Click);
    connect(GetPal2, &QPushButton::clicked, this, &Trevane::GetPal2Click);
    connect(DrawPic2, &QPushButton::clicked, this, &Trevane::DrawPic2Click);
    connect(SavePic2, &QPushButton::clicked, this, &Trevane::SavePic2Click);
    connect(Zoom2In, &QPushButton::clicked, this, &Trevane::Zoom2InClick);
    connect(Zoom2Out, &QPushButton::clicked, this, &Trevane::Zoom2OutClick);
    connect(Picture1, &PictureView::pressed, this, &Trevane::Picture1MouseDown);
    connect(Picture1, &PictureView::moved, this, &Trevane::Picture1MouseMove);
    connect(Picture1, &PictureView::released, this, &Trevane::Picture1MouseUp);
    connect(Picture2, &PictureView::pressed, this, &Trevane::Picture2MouseDown);
    connect(Picture2, &PictureView::moved, this, &Trevane::Picture2MouseMove);
    connect(Picture2, &PictureView::released, this, &Trevane::Picture2MouseUp);
}

void Trevane::FormLoad()
{
    // Pictures come first: without one, its view and buttons but Load are off.
    for (QWidget *w : std::initializer_list<QWidget *>{DrawPic1, GetPal1, DrawPic2, GetPal2,
             Picture1, Picture2, Zoom1In, Zoom1Out, Zoom2In, Zoom2Out, SavePic1, SavePic2})
        w->setEnabled(false);
    for (int i = 0; i < 256; ++i) {
        Pal1[i]->setColor(kit::makeColor(i, i, i));
        Pal2[i]->setColor(kit::makeColor(255 - i, 255 - i, 255 - i));
    }
    SurfaceDesc = makeSurfaceDesc();
}

// ---- panel access

std::array<Swatch *, 256> &Trevane::panel(int p)
{
    return p == 1 ? Pal1 : Pal2;
}

const std::array<Swatch *, 256> &Trevane::panel(int p) const
{
    return p == 1 ? Pal1 : Pal2;
}

kit::ColorValue Trevane::swatchColor(int p, int index) const
{
    return panel(p)[size_t(index)]->color();
}

void Trevane::setSwatchColor(int p, int index, kit::ColorValue color)
{
    panel(p)[size_t(index)]->setColor(color);
}

bool Trevane::swatchMarked(int p, int index) const
{
    return panel(p)[size_t(index)]->marked();
}

Swatch *Trevane::swatch(int p, int index) const
{
    return panel(p)[size_t(index)];
}

void Trevane::clearMarks(int p)
{
    for (Swatch *s : panel(p))
        s->setMarked(false);
}

palfmt::Palette Trevane::panelPalette(int p) const
{
    palfmt::Palette palette;
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = palfmt::rgbOf(swatchColor(p, i));
    return palette;
}

// ---- hover, clicks and selection

void Trevane::Pal1MouseMove(int index)
{
    DIndex1->setText(indexReadout(SurfaceDesc, index));
}

void Trevane::Pal2MouseMove(int index)
{
    DIndex2->setText(indexReadout(SurfaceDesc, index));
}

void Trevane::Pal1MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    panelMouseDown(1, index, button, modifiers);
}

void Trevane::Pal2MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    panelMouseDown(2, index, button, modifiers);
}

void Trevane::panelMouseDown(
    int p, int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers keys
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (button) {
    case Qt::LeftButton:
        if (keys == Qt::ShiftModifier)
            markRange(p, index);
        else if (keys == Qt::ControlModifier)
            setDestinationStart(p, index);
        else if (keys == Qt::AltModifier)
            copyOneColour(p, index);
        else
            startSelection(p, index);
        break;
    case Qt::RightButton: editColour(p, index); break;
    case Qt::MiddleButton: showClickReadout(p, index); break;
    default: break;
    }
}

FrameTexts Trevane::frameTexts() const
{
    return {CopyPal1->text(), CopyPal1From->text(), CopyPal1To->text(), CopyPal2->text(),
        CopyPal2From->text(), CopyPal2To->text()};
}

void Trevane::frameError(const QString &message)
{
    dialogs_.message(this, kit::MessageIcon::Exclamation, errorTitle, message);
}

void Trevane::showClickReadout(int p, int index)
{
    (p == 1 ? Description1 : Description2)->setText(indexReadout(SurfaceDesc, index));
}

// Writes CopyPal2To from the current texts; false (after a message, with
// nothing changed) when a box it needs holds no number.
bool Trevane::recomputeDestinationEnd()
{
    const auto end = destinationEnd(frameTexts());
    if (auto *error = std::get_if<FrameError>(&end)) {
        frameError(error->message);
        return false;
    }
    CopyPal2To->setText(std::get<QString>(end));
    return true;
}

void Trevane::startSelection(int p, int index)
{
    // The boxes the destination end needs are checked before anything changes.
    FrameTexts texts = frameTexts();
    texts.sourceFrom = QString::number(index);
    const auto end = destinationEnd(texts);
    if (auto *error = std::get_if<FrameError>(&end)) {
        frameError(error->message);
        return;
    }
    clearMarks(p);
    swatch(p, index)->setMarked(true);
    CopyPal1->setText(QString::number(p));
    CopyPal1From->setText(QString::number(index));
    recomputeDestinationEnd();
    showClickReadout(p, index);
}

void Trevane::markRange(int p, int index)
{
    const auto from = indexIn(CopyPal1From->text(), QStringLiteral("Copy From first index"));
    FrameTexts texts = frameTexts();
    texts.sourceTo = QString::number(index);
    const auto end = destinationEnd(texts);
    for (const FrameError *error : {std::get_if<FrameError>(&from), std::get_if<FrameError>(&end)})
        if (error) {
            frameError(error->message);
            return;
        }
    const int first = std::get<int>(from);
    const int step = first > index ? -1 : 1;
    for (int i = first;; i += step) {
        swatch(p, i)->setMarked(true);
        if (i == index)
            break;
    }
    CopyPal1To->setText(QString::number(index));
    recomputeDestinationEnd();
    showClickReadout(p, index);
}

void Trevane::setDestinationStart(int p, int index)
{
    FrameTexts texts = frameTexts();
    texts.destFrom = QString::number(index);
    const auto end = destinationEnd(texts);
    if (auto *error = std::get_if<FrameError>(&end)) {
        frameError(error->message);
        return;
    }
    swatch(p, index)->setMarked(true);
    CopyPal2->setText(QString::number(p));
    CopyPal2From->setText(QString::number(index));
    recomputeDestinationEnd();
    showClickReadout(p, index);
}

void Trevane::copyOneColour(int p, int index)
{
    const auto source = numberIn(CopyPal1->text(), QStringLiteral("Copy From palette"));
    if (auto *error = std::get_if<FrameError>(&source)) {
        frameError(error->message);
        return;
    }
    const double sourcePanel = std::get<double>(source);
    if (sourcePanel == 1 || sourcePanel == 2) {
        const auto from = indexIn(CopyPal1From->text(), QStringLiteral("Copy From first index"));
        if (auto *error = std::get_if<FrameError>(&from)) {
            frameError(error->message);
            return;
        }
        setSwatchColor(p, index, swatchColor(int(sourcePanel), std::get<int>(from)));
    }
    swatch(p, index)->setMarked(true);
    showClickReadout(p, index);
}

void Trevane::editColour(int p, int index)
{
    if (p == 2)
        clearMarks(2);
    swatch(p, index)->setMarked(true);
    const auto chosen = dialogs_.chooseColor(this, swatchColor(p, index), true);
    if (!chosen)
        return;
    setSwatchColor(p, index, *chosen);
    showClickReadout(p, index);
}

void Trevane::FormClick()
{
    clearMarks(1);
    clearMarks(2);
}

void Trevane::mousePressEvent(QMouseEvent *event)
{
    // Presses on a control that ignores them (a label, the frame) come here
    // too; only the window's own surface counts.
    pressOnForm_ = event->button() == Qt::LeftButton && !childAt(event->position().toPoint());
    QWidget::mousePressEvent(event);
}

void Trevane::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (pressOnForm_ && event->button() == Qt::LeftButton && rect().contains(at) && !childAt(at))
        FormClick();
    pressOnForm_ = false;
    QWidget::mouseReleaseEvent(event);
}

// ---- palette files

void Trevane::LoadPal1Click()
{
    loadPalette(1);
}

void Trevane::LoadPal2Click()
{
    loadPalette(2);
}

void Trevane::SavePal1Click()
{
    savePalette(1);
}

void Trevane::SavePal2Click()
{
    savePalette(2);
}

void Trevane::loadPalette(int p)
{
    const auto choice = dialogs_.openFile(this, paletteRequest(QStringLiteral("Open"), false));
    if (!choice)
        return;
    PanelFile &file = p == 1 ? pal1File_ : pal2File_;
    file.path = choice->path;
    file.nameLabel->setText(choice->title);
    const auto read = palfmt::readTrackPaletteFile(file.path, file.header);
    if (!read) {
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("Cannot read %1. %2")
                .arg(shownPath(file.path), palfmt::describe(read.error())));
        return;
    }
    if (read->check != palfmt::TrackHeaderCheck::Ok) {
        dialogs_.message(this, kit::MessageIcon::None, programTitle,
            QStringLiteral("Not a compatible palette."));
        return;
    }
    // A short file changes only the entries it holds in full.
    for (int i = 0; i < read->entries.count; ++i)
        setSwatchColor(p, i, palfmt::colorOf(read->entries.entries[size_t(i)]));
}

void Trevane::savePalette(int p)
{
    const auto choice = dialogs_.saveFile(this, paletteRequest(QStringLiteral("Save As"), true));
    if (!choice)
        return;
    PanelFile &file = p == 1 ? pal1File_ : pal2File_;
    file.path = choice->path;
    file.header = palfmt::RiffPalHeader::written();
    if (const auto error = palfmt::writeTrackPaletteFile(file.path, panelPalette(p))) {
        // The name label keeps naming the file the panel was last read from
        // or written to.
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("The palette was not saved to %1. %2")
                .arg(shownPath(file.path), palfmt::describe(*error)));
        return;
    }
    file.nameLabel->setText(choice->title);
}

// ---- batch hand-over

namespace {

// The main window as the batch hand-over sees it: its panels and the source
// fields of its copy frame.
class TrevanePanels final : public trevane::BatchPanels {
public:
    explicit TrevanePanels(Trevane &window) : window_(window) {}
    kit::ColorValue swatchColour(int panel, int index) const override
    {
        return window_.swatchColor(panel, index);
    }
    void setSwatchColour(int panel, int index, kit::ColorValue colour) override
    {
        window_.setSwatchColor(panel, index, colour);
    }
    QString copyPal1Text() const override { return window_.CopyPal1->text(); }
    QString copyPal1FromText() const override { return window_.CopyPal1From->text(); }
    QString copyPal1ToText() const override { return window_.CopyPal1To->text(); }

private:
    Trevane &window_;
};

} // namespace

void Trevane::HSLClick()
{
    TrevanePanels panels(*this);
    trevane::handOverBatch(this, panels, dialogs_, batch_, trevane::showMultiHSL);
}

void Trevane::RGB_ButtonClick()
{
    TrevanePanels panels(*this);
    trevane::handOverBatch(this, panels, dialogs_, batch_, trevane::showMultiRGB);
}

// ---- range copy

void Trevane::CopyPalClick()
{
    const auto plan = planCopy(frameTexts());
    if (auto *error = std::get_if<FrameError>(&plan)) {
        frameError(error->message);
        return;
    }
    const auto *run = std::get_if<CopyRun>(&plan);
    if (!run)
        return; // a panel number such as 1.5: nothing to copy
    // One entry at a time, each source read just before it is copied, so an
    // overlapping run on one panel repeats colours already copied.
    int dest = run->destFrom;
    for (int i = run->sourceFrom;; i += run->sourceStep) {
        setSwatchColor(run->destPanel, dest, swatchColor(run->sourcePanel, i));
        dest += run->destStep;
        if (i == run->sourceTo)
            break;
    }
}

// ---- pictures

float Trevane::pictureZoom(int p) const
{
    return picture(p).zoom;
}

Pan Trevane::picturePan(int p) const
{
    return picture(p).pan;
}

const QImage &Trevane::pictureImage(int p) const
{
    return picture(p).image;
}

int Trevane::pictureHeight(int p) const
{
    const std::int32_t h = picture(p).headers.info.height;
    return h < 0 ? -h : h;
}

void Trevane::paintView(int p, bool clearFirst)
{
    Picture &pic = picture(p);
    if (clearFirst)
        clearInto(pic.view->canvas(), pic.image, palette().color(QPalette::Window).rgb());
    stretchInto(pic.view->canvas(), pic.image, pic.zoom, pic.pan);
    pic.view->canvasChanged();
}

void Trevane::LoadPic1Click()
{
    loadPicture(1);
}

void Trevane::LoadPic2Click()
{
    loadPicture(2);
}

void Trevane::GetPal1Click()
{
    takePalette(1);
}

void Trevane::GetPal2Click()
{
    takePalette(2);
}

void Trevane::DrawPic1Click()
{
    drawPicture(1);
}

void Trevane::DrawPic2Click()
{
    drawPicture(2);
}

void Trevane::SavePic1Click()
{
    savePicture(1);
}

void Trevane::SavePic2Click()
{
    savePicture(2);
}

void Trevane::Zoom1InClick()
{
    zoomIn(1);
}

void Trevane::Zoom2InClick()
{
    zoomIn(2);
}

void Trevane::Zoom1OutClick()
{
    zoomOut(1);
}

void Trevane::Zoom2OutClick()
{
    zoomOut(2);
}

void Trevane::loadPicture(int p)
{
    const auto choice = dialogs_.openFile(this, bitmapRequest(QStringLiteral("Open"), false));
    if (!choice)
        return;
    Picture &pic = picture(p);
    pic.path = choice->path;
    auto read = kit::readBmp8File(pic.path);
    if (auto *failure = std::get_if<kit::BmpFailure>(&read)) {
        if (failure->code == kit::BmpError::CannotOpen
            || failure->code == kit::BmpError::ReadFailed)
            dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
                QStringLiteral("Cannot read %1. %2")
                    .arg(shownPath(pic.path), kit::describe(*failure)));
        else
            dialogs_.message(this, kit::MessageIcon::None, programTitle,
                QStringLiteral("Not a compatible bitmap."));
        return; // the view keeps its former picture, with its sizes
    }
    kit::Bmp8Picture &loaded = std::get<kit::Bmp8Picture>(read);
    pic.headers = loaded.headers;
    pic.image = std::move(loaded.image);
    pic.storedPal = loaded.table;
    pic.zoom = 1.0f;
    for (QWidget *w : std::initializer_list<QWidget *>{
             pic.draw, pic.view, pic.zoomIn, pic.zoomOut, pic.save, pic.getPal})
        w->setEnabled(true);
    pic.pan = Pan{};
    clearInto(pic.view->canvas(), pic.image, palette().color(QPalette::Window).rgb());
    pic.view->canvasChanged();
}

void Trevane::takePalette(int p)
{
    const Picture &pic = picture(p);
    for (int i = 0; i < 256; ++i)
        setSwatchColor(p, i, pic.storedPal[size_t(i)]);
    pic.draw->setEnabled(true);
    (p == 1 ? Palette1Name : Palette2Name)->clear();
}

void Trevane::drawPicture(int p)
{
    Picture &pic = picture(p);
    if (pic.image.isNull())
        return;
    QList<QRgb> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[i] = kit::toQRgb(swatchColor(p, i));
    const QString name = p == 1 ? QStringLiteral("TVNEtmp1.bmp") : QStringLiteral("TVNEtmp2.bmp");
    const QString folder = workingFolder_.isEmpty() ? QDir::currentPath() : workingFolder_;
    const QString path = QDir(folder).filePath(name);
    // The file on disk and the picture shown get the same table; the picture
    // is not read back from the file it was just written to. A link planted
    // under the fixed name is replaced, never written through.
    if (const auto failure
        = kit::writeBmp8File(path, pic.image, colors, kit::LinkPolicy::Replace)) {
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("Cannot draw the picture: %1 cannot be written. %2")
                .arg(shownPath(path), kit::describe(*failure)));
        return;
    }
    pic.image.setColorTable(colors);
    paintView(p, true);
}

void Trevane::savePicture(int p)
{
    const auto choice = dialogs_.saveFile(this, bitmapRequest(QStringLiteral("Save As"), true));
    if (!choice)
        return;
    Picture &pic = picture(p);
    pic.path = choice->path;
    if (const auto failure = kit::writeBmp8File(pic.path, pic.image))
        dialogs_.message(this, kit::MessageIcon::Exclamation, programTitle,
            QStringLiteral("The picture was not saved to %1. %2")
                .arg(shownPath(pic.path), kit::describe(*failure)));
}

void Trevane::zoomIn(int p)
{
    Picture &pic = picture(p);
    pic.zoom = zoomedIn(pic.zoom);
    paintView(p, false);
}

void Trevane::zoomOut(int p)
{
    Picture &pic = picture(p);
    pic.zoom = zoomedOut(pic.zoom, pic.headers.info.width, pictureHeight(p));
    paintView(p, true);
}

void Trevane::Picture1MouseDown(Qt::MouseButtons, QPoint)
{
    pictureMouseDown(1);
}

void Trevane::Picture2MouseDown(Qt::MouseButtons, QPoint)
{
    pictureMouseDown(2);
}

void Trevane::Picture1MouseMove(Qt::MouseButtons buttons, QPoint position)
{
    pictureMouseMove(1, buttons, position);
}

void Trevane::Picture2MouseMove(Qt::MouseButtons buttons, QPoint position)
{
    pictureMouseMove(2, buttons, position);
}

void Trevane::Picture1MouseUp(Qt::MouseButtons, QPoint)
{
    pictureMouseUp(1);
}

void Trevane::Picture2MouseUp(Qt::MouseButtons, QPoint)
{
    pictureMouseUp(2);
}

void Trevane::pictureMouseDown(int p)
{
    picture(p).view->setCursor(Qt::SizeAllCursor);
}

void Trevane::pictureMouseUp(int p)
{
    picture(p).view->unsetCursor();
}

void Trevane::pictureMouseMove(int p, Qt::MouseButtons buttons, QPoint position)
{
    if (buttons != Qt::LeftButton)
        return;
    Picture &pic = picture(p);
    pic.pan = dragged(pic.pan, position.x() - pic.last.x(), position.y() - pic.last.y(), pic.zoom,
        pic.headers.info.width, pictureHeight(p));
    paintView(p, false);
    pic.last = position;
}
