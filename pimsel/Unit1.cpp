#include "Unit1.h"

#include "Dialogs.h"
#include "Fonts.h"
#include "KeyTable.h"
#include "Magnifier.h"
#include "ProgramFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace pimsel {

namespace {

const QString PositionSection = QStringLiteral("position");
const QString ZoomSection = QStringLiteral("zoom");

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A static text box with a single-line border.
QFrame *singleLineBox(QWidget *parent, const char *name, QRect geometry)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QLatin1String(name));
    box->setFrameStyle(QFrame::Box | QFrame::Plain);
    box->setLineWidth(1);
    box->setGeometry(geometry);
    return box;
}

} // namespace

// The sampler as the colour bank sees it.
class SamplerBankHost final : public ColorBankHost {
public:
    explicit SamplerBankHost(TForm1 &form) : form_(form) {}

    kit::IniFile &settings() override { return *form_.Settings; }
    const ColorScheme &colorScheme() const override { return form_.colorScheme(); }
    QString capturedHtmlCode() const override { return form_.CapturedHtmlCode; }
    std::optional<QString> setClipboardText(const QString &text) override
    {
        return form_.platform().setClipboardText(text);
    }
    void showHelp(QWidget *over, int context) override { form_.showHelp(context, over); }
    void showError(QWidget *over, const QString &error) override { form_.showError(error, over); }

private:
    TForm1 &form_;
};

TForm1::TForm1(const Environment &environment, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                  | Qt::WindowStaysOnTopHint)
    , platform_(environment.platform)
    , dialogs_(environment.dialogs)
    , programFolder_(environment.programFolder)
    , userConfigFolder_(environment.userConfigFolder)
    , bankHost_(std::make_unique<SamplerBankHost>(*this))
{
    buildControls();
    FormCreate();
}

TForm1::~TForm1()
{
    // FormDestroy: the screen needs no release here; the picture and the
    // settings object go with the window.
    qApp->removeEventFilter(this);
}

void TForm1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);
    setFont(kit::namedFont(QStringLiteral("MS Sans Serif"), 12));
    setBackground(this, kit::toQColor(ResolveColor(clBtnFace, scheme_)));
    setAccessibleName(ApplicationTitle);

    // The crosshair: four 1-pixel lines in the window-frame colour round the
    // sampled client pixel (27, 27), which stays uncovered.
    const QColor frameColor = kit::toQColor(ResolveColor(static_cast<RawColor>(0x80000006u), scheme_));
    const struct {
        QFrame **member;
        const char *name;
        QRect geometry;
        const char *what;
    } crosshair[] = {
        {&StaticTextLodret, "StaticTextLodret", {27, 23, 1, 4}, "Crosshair above"},
        {&StaticTextLodret2, "StaticTextLodret2", {27, 28, 1, 4}, "Crosshair below"},
        {&StaticTextVandret, "StaticTextVandret", {23, 27, 4, 1}, "Crosshair left"},
        {&StaticTextVandret2, "StaticTextVandret2", {28, 27, 4, 1}, "Crosshair right"},
    };
    for (const auto &line : crosshair) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(line.name));
        frame->setGeometry(line.geometry);
        frame->setAccessibleName(QLatin1String(line.what));
        setBackground(frame, frameColor);
        *line.member = frame;
    }

    const struct {
        QRadioButton **member;
        const char *name;
        const char *caption;
        int top;
    } zooms[] = {
        {&RBut1x, "RBut1x", "1x", 0},
        {&RBut2x, "RBut2x", "2x", 20},
        {&RBut4x, "RBut4x", "4x", 40},
        {&RBut8x, "RBut8x", "8x", 60},
    };
    for (const auto &zoom : zooms) {
        auto *button = new QRadioButton(QLatin1String(zoom.caption), this);
        button->setObjectName(QLatin1String(zoom.name));
        button->setGeometry(62, zoom.top, 37, 17);
        button->setToolTip(QStringLiteral(" %1 zoom ").arg(QLatin1String(zoom.caption)));
        *zoom.member = button;
    }
    RBut4x->setChecked(true);
    connect(RBut1x, &QRadioButton::toggled, this, [this](bool on) { if (on) RBut1xClick(); });
    connect(RBut2x, &QRadioButton::toggled, this, [this](bool on) { if (on) RBut2xClick(); });
    connect(RBut4x, &QRadioButton::toggled, this, [this](bool on) { if (on) RBut4xClick(); });
    connect(RBut8x, &QRadioButton::toggled, this, [this](bool on) { if (on) RBut8xClick(); });

    LabelPixelFarve = static_cast<QLabel *>(singleLineBox(this, "LabelPixelFarve", {2, 81, 63, 19}));
    LabelPixelFarve->setToolTip(QStringLiteral(" Color sample "));
    LabelPixelFarve->setAccessibleName(QStringLiteral("Color sample"));
    setSwatchColor(0);

    SButHelp = new QToolButton(this);
    SButHelp->setObjectName(QStringLiteral("SButHelp"));
    SButHelp->setText(QStringLiteral("?"));
    SButHelp->setAutoRaise(true);
    SButHelp->setFont(kit::namedFont(QStringLiteral("Arial"), 9));
    SButHelp->setGeometry(71, 81, 28, 19);
    SButHelp->setToolTip(QStringLiteral(" Help... "));
    SButHelp->setAccessibleName(QStringLiteral("Help"));
    connect(SButHelp, &QToolButton::clicked, this, &TForm1::SButHelpClick);

    PanelData = new QFrame(this);
    PanelData->setObjectName(QStringLiteral("PanelData"));
    // Lowered outer and raised inner bevel.
    PanelData->setFrameStyle(QFrame::Box | QFrame::Sunken);
    PanelData->setLineWidth(1);
    PanelData->setMidLineWidth(0);
    PanelData->setGeometry(105, 2, 120, 102);
    PanelData->setAccessibleName(QStringLiteral("Color readouts"));

    const QColor yellow = kit::toQColor(13172735); // red 255, green 255, blue 200
    const QColor lavender = kit::toQColor(16763080); // red 200, green 200, blue 255
    const struct {
        QLabel **readout;
        const char *readoutName;
        const char *hint;
        const char *initial;
        QLabel **key;
        const char *keyName;
        const char *keyText;
        bool yellowReadout;
    } rows[] = {
        {&LabelHexFarve, "LabelHexFarve", " HTML code ", "000000", &Label1, "Label1", "F1", true},
        {&LabelColorName, "LabelColorName", " Color name ", "clSilver", &Label2, "Label2", "F2",
         false},
        {&LabelDecimal, "LabelDecimal", " RGB values ", "000,000,000", &Label3, "Label3", "F3",
         true},
        {&LabelTColor, "LabelTColor", " TColor ", "$00000000", &Label5, "Label5", "F4", false},
        {&LabelPosition, "LabelPosition", " Cursor position ", "0, 0", &Label6, "Label6", "F5",
         true},
    };
    int top = 6;
    for (const auto &row : rows) {
        auto *readout = new QLabel(QLatin1String(row.initial), PanelData);
        readout->setObjectName(QLatin1String(row.readoutName));
        readout->setGeometry(6, top, 89, 13);
        readout->setToolTip(QLatin1String(row.hint));
        readout->setAccessibleDescription(QLatin1String(row.hint).trimmed());
        setBackground(readout, row.yellowReadout ? yellow : lavender);
        *row.readout = readout;
        auto *key = new QLabel(QLatin1String(row.keyText), PanelData);
        key->setObjectName(QLatin1String(row.keyName));
        key->setGeometry(97, top, 17, 13);
        key->setAlignment(Qt::AlignCenter);
        key->setAccessibleDescription(QStringLiteral("Key that copies the readout"));
        setBackground(key, row.yellowReadout ? lavender : yellow);
        *row.key = key;
        top += 19;
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
}

void TForm1::FormCreate()
{
    HelpFilePath = fileInFolder(programFolder_, QStringLiteral("pimsel.hlp"));
    Settings = std::make_unique<kit::IniFile>(settingsFilePath(programFolder_, userConfigFolder_));
    move(Settings->readInteger(PositionSection, QStringLiteral("left"), 100),
         Settings->readInteger(PositionSection, QStringLiteral("top"), 50));
    Frozen = true;
    SamplingWanted = false;
    MagnifiedImage = QImage(ViewSide, ViewSide, QImage::Format_RGB32);
    MagnifiedImage.fill(Qt::black);
    // Keys reach the window before the focused control.
    qApp->installEventFilter(this);
    LastSamplePos = QPoint(0, 0);
    HalfSize = 6;
    RBut4xClick();
    Frozen = false;
    SamplingWanted = true;
    // Just large enough for the readout panel, with a small margin right
    // of and below it.
    resize(PanelData->geometry().right() + 1 + 4, PanelData->geometry().bottom() + 1 + 4);
    show();
    platform_.watchShading(this, [this](bool shaded) { shadingChangedByWindowManager(shaded); });
    LineBreak = QStringLiteral("\r\n");
    SavedClientHeight = clientHeight();
    setZoomButtonState(RBut1x, Settings->readBool(ZoomSection, QStringLiteral("RBut1x"), false));
    setZoomButtonState(RBut2x, Settings->readBool(ZoomSection, QStringLiteral("RBut2x"), false));
    setZoomButtonState(RBut4x, Settings->readBool(ZoomSection, QStringLiteral("RBut4x"), true));
    setZoomButtonState(RBut8x, Settings->readBool(ZoomSection, QStringLiteral("RBut8x"), false));
    Timer1->start();
}

void TForm1::setZoomButtonState(QRadioButton *button, bool selected)
{
    if (button->isChecked() == selected)
        return;
    if (selected) {
        button->setChecked(true); // deselects the others and runs its Click
        return;
    }
    // A selected radio button only lets go of its mark outside its group.
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
}

void TForm1::Timer1Timer()
{
    if (Frozen)
        return;
    CursorPos = platform_.pointerPos();
    UpdateSample(false);
}

void TForm1::UpdateSample(bool Force)
{
    if (CursorPos == LastSamplePos && !Force)
        return;
    SourceRect = sourceRectFor(CursorPos, HalfSize);
    const QImage capture = platform_.grabScreen(SourceRect);
    RawColor sample = -1; // all bits set: the screen could not be read
    if (!capture.isNull() && magnifyInto(capture, HalfSize, MagnifiedImage))
        sample = static_cast<RawColor>(kit::fromQRgb(MagnifiedImage.pixel(24, 24)));
    else
        MagnifiedImage.fill(Qt::black);
    update(MagnifierRect);

    setSwatchColor(sample);
    SampleRGB = ResolveColor(sample, scheme_);
    LabelHexFarve->setText(HtmlCodeText(SampleRGB));
    LabelDecimal->setText(DecimalText(SampleRGB));
    LabelColorName->setText(ColorNameText(SampleRGB));
    LastSamplePos = CursorPos;
    LabelTColor->setText(TColorText(pixelColor_));
    LabelPosition->setText(PositionText(CursorPos.x(), CursorPos.y()));
}

void TForm1::setSwatchColor(RawColor color)
{
    pixelColor_ = color;
    setBackground(LabelPixelFarve, kit::toQColor(ResolveColor(color, scheme_)));
}

void TForm1::zoomClick(QRadioButton *button, int halfSize)
{
    if (!button->isChecked())
        return;
    HalfSize = halfSize;
    if (!Frozen)
        UpdateSample(true);
}

void TForm1::RBut1xClick() { zoomClick(RBut1x, 24); }
void TForm1::RBut2xClick() { zoomClick(RBut2x, 12); }
void TForm1::RBut4xClick() { zoomClick(RBut4x, 6); }
void TForm1::RBut8xClick() { zoomClick(RBut8x, 3); }

void TForm1::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(MagnifierRect.topLeft(), MagnifiedImage);
    painter.setPen(QPen(Qt::black, 0));
    // The frame on the lines x = 2, x = 51, y = 2 and y = 51.
    painter.drawRect(2, 2, 49, 49);
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto old = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        if (isMinimized() && !(old & Qt::WindowMinimized))
            AppMinimize();
        else if (!isMinimized() && (old & Qt::WindowMinimized))
            AppRestore();
        // The window has no maximise box; a window manager that maximises it
        // anyway (some do on a double-click on the caption) is turned back.
        if (windowState() & Qt::WindowMaximized)
            QTimer::singleShot(0, this, [this] {
                setWindowState(windowState() & ~Qt::WindowMaximized);
            });
    }
    QWidget::changeEvent(event);
}

void TForm1::AppMinimize()
{
    Frozen = true;
    Timer1->stop();
}

void TForm1::AppRestore()
{
    if (SamplingWanted) {
        Frozen = false;
        Timer1->start();
    }
    update();
}

int TForm1::clientHeight() const
{
    return shaded_ ? 0 : height();
}

void TForm1::setClientHeight(int height)
{
    // Qt unmaps a window of client height 0, so the last step of rolling up
    // asks the window manager to shade the window instead.
    if (height == 0) {
        shaded_ = true;
        platform_.setShaded(this, true);
        return;
    }
    if (shaded_) {
        shaded_ = false;
        platform_.setShaded(this, false);
    }
    resize(width(), height);
}

void TForm1::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The window manager owns the caption bar, so a double-click on the
    // window's background stands in for a double-click on the caption.
    if (event->button() == Qt::LeftButton)
        WMNCLButtonDblClk(2);
}

void TForm1::WMNCLButtonDblClk(int hitTest)
{
    if (hitTest != 2 || rolling_)
        return;
    rolling_ = true;
    if (clientHeight() != 0) {
        SavedClientHeight = clientHeight();
        Frozen = true;
        Timer1->stop();
        int h = clientHeight();
        while (h > 0) {
            h -= 20;
            if (h < 10)
                h = 0;
            setClientHeight(h);
            platform_.waitProcessingEvents(14);
        }
        QCoreApplication::processEvents();
    } else {
        int h = 0;
        while (h < SavedClientHeight) {
            h += 20;
            if (h > SavedClientHeight) {
                h = SavedClientHeight;
                platform_.waitProcessingEvents(14);
            }
            setClientHeight(h);
            if (SamplingWanted) {
                Frozen = false;
                Timer1->start();
            }
            update();
            QCoreApplication::processEvents();
        }
    }
    rolling_ = false;
}

void TForm1::shadingChangedByWindowManager(bool shaded)
{
    if (rolling_ || shaded == shaded_)
        return;
    if (shaded) {
        // Shaded from the window manager's own menu or caption: the same
        // state as after rolling up.
        SavedClientHeight = height();
        Frozen = true;
        Timer1->stop();
        shaded_ = true;
    } else {
        // Unshaded by the window manager: roll down from the caption.
        WMNCLButtonDblClk(2);
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        keyInHand_ = nullptr; // every press begins with one
    // A key the focused control leaves alone travels on to its parents; the
    // window acts on its first delivery only, the one to the focused control.
    QWidget *first = QApplication::focusWidget();
    if (!first || first->window() != this)
        first = this;
    if (widget != first)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (keyCommandFor(key->key()) == KeyCommand::None)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Table keys are the window's own; no shortcut may take them.
        event->accept();
        return true;
    }
    // A command that opens a modal window (the colour bank, a message) moves
    // the focus away and back meanwhile, so the test above cannot tell this
    // event's later deliveries from its first: the event is remembered too,
    // until the next press in this window.
    if (key == keyInHand_)
        return false;
    keyInHand_ = key;
    return FormKeyDown(key->key(), key->modifiers());
}

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    const KeyCommand command = keyCommandFor(key);
    const bool alt = shift.testFlag(Qt::AltModifier);
    switch (command) {
    case KeyCommand::None: return false;
    case KeyCommand::TogglePause:
        Frozen = !Frozen;
        if (Frozen)
            Timer1->stop();
        else
            Timer1->start();
        SamplingWanted = !Frozen;
        break;
    case KeyCommand::Close: close(); break;
    case KeyCommand::PointerLeft:
        if (alt)
            MovePointer(-1, 0);
        break;
    case KeyCommand::PointerUp:
        if (alt)
            MovePointer(0, -1);
        break;
    case KeyCommand::PointerRight:
        if (alt)
            MovePointer(1, 0);
        break;
    case KeyCommand::PointerDown:
        if (alt)
            MovePointer(0, 1);
        break;
    case KeyCommand::ZoomIn: ZoomIn(); break;
    case KeyCommand::ZoomOut: ZoomOut(); break;
    case KeyCommand::CopyHtmlCode: copyText(LabelHexFarve); break;
    case KeyCommand::CopyColorName: copyText(LabelColorName); break;
    case KeyCommand::CopyDecimal: copyText(LabelDecimal); break;
    case KeyCommand::CopyTColor: copyText(LabelTColor); break;
    case KeyCommand::CopyPosition: copyText(LabelPosition); break;
    case KeyCommand::CopyPicture: CopyMagnifiedPicture(); break;
    case KeyCommand::ColorBank: gemFarve(); break;
    }
    return isArrow(command);
}

void TForm1::ZoomIn()
{
    QRadioButton *const order[] = {RBut1x, RBut2x, RBut4x, RBut8x};
    for (int i = 0; i < 3; ++i) {
        if (order[i]->isChecked()) {
            order[i + 1]->setFocus();
            order[i + 1]->setChecked(true);
            return;
        }
    }
}

void TForm1::ZoomOut()
{
    QRadioButton *const order[] = {RBut1x, RBut2x, RBut4x, RBut8x};
    for (int i = 3; i > 0; --i) {
        if (order[i]->isChecked()) {
            order[i - 1]->setFocus();
            order[i - 1]->setChecked(true);
            return;
        }
    }
}

void TForm1::MovePointer(int dx, int dy)
{
    const QPoint pos = platform_.pointerPos();
    platform_.setPointerPos(pos + QPoint(dx, dy));
}

void TForm1::copyText(const QLabel *readout)
{
    if (const auto error = platform_.setClipboardText(readout->text()))
        showError(*error);
}

void TForm1::CopyMagnifiedPicture()
{
    QFrame *const crosshair[] = {StaticTextVandret2, StaticTextVandret, StaticTextLodret2,
                                 StaticTextLodret};
    for (QFrame *line : crosshair)
        line->hide();
    UpdateSample(true);
    const auto error = platform_.setClipboardImage(MagnifiedImage);
    QCoreApplication::processEvents();
    for (QFrame *line : crosshair)
        line->show();
    if (error)
        showError(*error);
}

void TForm1::gemFarve()
{
    if (!Form2 || Form2->isVisible())
        return;
    Form2->STextColorToSave->setColor(pixelColor_);
    CapturedHtmlCode = LabelHexFarve->text();
    // The bank blocks this window's input while it is open; the timer goes on
    // ticking in the bank's event loop, so the readouts keep following the
    // pointer.
    Form2->exec();
    activateWindow();
}

void TForm1::showHelp(int context, QWidget *over)
{
    QWidget *parent = over ? over : this;
    if (QFileInfo::exists(HelpFilePath)) {
        if (context == 0)
            platform_.showHelpContents(parent, HelpFilePath);
        else
            platform_.showHelpTopic(parent, HelpFilePath, context);
        return;
    }
    dialogs_.message(parent, kit::MessageIcon::Exclamation, QStringLiteral(" Help file missing"),
                     QStringLiteral("Can't find the help file:") + LineBreak + HelpFilePath);
}

void TForm1::SButHelpClick()
{
    showHelp(0);
}

void TForm1::showError(const QString &error, QWidget *over)
{
    dialogs_.message(over ? over : this, kit::MessageIcon::Critical, ApplicationTitle,
                     errorDisplayText(error));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    FormClose();
    // The window closes even when the settings could not be written; the
    // error has been shown.
    event->accept();
}

void TForm1::FormClose()
{
    const QPoint outer = frameGeometry().topLeft();
    const std::optional<QString> failed = [&]() -> std::optional<QString> {
        if (!Settings->writeInteger(PositionSection, QStringLiteral("left"), outer.x()))
            return Settings->writeErrorText();
        if (!Settings->writeInteger(PositionSection, QStringLiteral("top"), outer.y()))
            return Settings->writeErrorText();
        const std::pair<const char *, QRadioButton *> zooms[] = {
            {"RBut1x", RBut1x}, {"RBut2x", RBut2x}, {"RBut4x", RBut4x}, {"RBut8x", RBut8x}};
        for (const auto &[key, button] : zooms)
            if (!Settings->writeBool(ZoomSection, QLatin1String(key), button->isChecked()))
                return Settings->writeErrorText();
        return std::nullopt;
    }();
    if (failed)
        showError(*failed);
}

} // namespace pimsel
