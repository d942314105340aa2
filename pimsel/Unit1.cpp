#include "Unit1.h"

#include "Dialogs.h"
#include "Fonts.h"
#include "KeyTable.h"
#include "Magnifier.h"
#include "ProgramFiles.h"
#include "Readout.h"
#include "SampleSwatch.h"
#include "WindowGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVarLengthArray>

#include <utility>

namespace pimsel {

namespace {

const QString PositionSection = QStringLiteral("position");
const QString ZoomSection = QStringLiteral("zoom");

// Where the magnified view is drawn: client pixels 3-50 in both directions.
const QRect MagnifierRect { 3, 3, ViewSide, ViewSide };

void setBackground(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

// The sampler as the colour bank sees it.
class TForm1::BankHost final : public ColorBankHost {
public:
    explicit BankHost(TForm1 &form)
        : form_(form)
    {
    }

    kit::IniFile &settings() override { return *form_.settings_; }
    const ColorScheme &colorScheme() const override { return form_.scheme_; }
    QString capturedHtmlCode() const override { return form_.capturedHtmlCode_; }
    std::optional<QString> setClipboardText(const QString &text) override
    {
        return form_.platform_.setClipboardText(text);
    }
    void showHelp(QWidget *over, int context) override { form_.showHelp(context, over); }
    void showError(QWidget *over, const QString &error) override { form_.showError(error, over); }

private:
    TForm1 &form_;
};

TForm1::TForm1(const Environment &environment, QWidget *parent)
    : QWidget(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , platform_(environment.platform)
    , dialogs_(environment.dialogs)
    , programFolder_(environment.programFolder)
    , userConfigFolder_(environment.userConfigFolder)
    , bankHost_(std::make_unique<BankHost>(*this))
    , sampling_(new SamplingState(this))
{
    buildControls();
    if (platform_.watchPointerMotion([this] { sampling_->pointerMoved(); }))
        sampling_->wakeOnMotion([this] { platform_.awaitPointerMotion(); },
            [this] { return platform_.takePointerMotion(); });
    FormCreate();
}

TForm1::~TForm1()
{
    // FormDestroy: the screen needs no release here; the picture and the
    // settings object go with the window.
    qApp->removeEventFilter(this);
}

ColorBankHost &TForm1::bankHost()
{
    return *bankHost_;
}

void TForm1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ApplicationTitle);
    setFont(kit::namedFont(QStringLiteral("MS Sans Serif"), 12));
    setBackground(this, kit::toQColor(ResolveColor(clBtnFace, scheme_)));
    setAccessibleName(ApplicationTitle);

    // The crosshair: four 1-pixel lines round the sampled client pixel
    // (27, 27), which stays uncovered. Black, as the window frame is on the
    // desktop the layout was made for: the desktop's own frame colour is a
    // mid grey on many themes and vanishes on grey pictures.
    const QColor frameColor = Qt::black;
    const struct {
        QFrame **member;
        const char *name;
        QRect geometry;
        const char *what;
    } crosshair[] = {
        { &crosshairAbove_, "StaticTextLodret", { 27, 23, 1, 4 }, "Crosshair above" },
        { &crosshairBelow_, "StaticTextLodret2", { 27, 28, 1, 4 }, "Crosshair below" },
        { &crosshairLeft_, "StaticTextVandret", { 23, 27, 4, 1 }, "Crosshair left" },
        { &crosshairRight_, "StaticTextVandret2", { 28, 27, 4, 1 }, "Crosshair right" },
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
        void (TForm1::*click)();
    } zooms[] = {
        { &zoom1xButton_, "RBut1x", "1x", 0, &TForm1::RBut1xClick },
        { &zoom2xButton_, "RBut2x", "2x", 20, &TForm1::RBut2xClick },
        { &zoom4xButton_, "RBut4x", "4x", 40, &TForm1::RBut4xClick },
        { &zoom8xButton_, "RBut8x", "8x", 60, &TForm1::RBut8xClick },
    };
    for (const auto &zoom : zooms) {
        auto *button = new QRadioButton(QLatin1String(zoom.caption), this);
        button->setObjectName(QLatin1String(zoom.name));
        button->setGeometry(62, zoom.top, 37, 17);
        button->setToolTip(QStringLiteral(" %1 zoom ").arg(QLatin1String(zoom.caption)));
        // A Click whenever the button becomes selected, also by program.
        connect(button, &QRadioButton::toggled, this, [this, click = zoom.click](bool on) {
            if (on)
                (this->*click)();
        });
        *zoom.member = button;
    }
    // Selected in the layout, which runs no Click.
    const QSignalBlocker layoutSelection(zoom4xButton_);
    zoom4xButton_->setChecked(true);

    sampleSwatch_ = new SampleSwatch(this);
    sampleSwatch_->setObjectName(QStringLiteral("LabelPixelFarve"));
    sampleSwatch_->setGeometry(2, 81, 63, 19);
    sampleSwatch_->setToolTip(QStringLiteral(" Color sample "));
    sampleSwatch_->setAccessibleName(QStringLiteral("Color sample"));
    setSwatchColor(0);

    helpButton_ = new QToolButton(this);
    helpButton_->setObjectName(QStringLiteral("SButHelp"));
    helpButton_->setText(QStringLiteral("?"));
    helpButton_->setAutoRaise(true);
    helpButton_->setFont(kit::namedFont(QStringLiteral("Arial"), 9));
    helpButton_->setGeometry(71, 81, 28, 19);
    helpButton_->setToolTip(QStringLiteral(" Help... "));
    helpButton_->setAccessibleName(QStringLiteral("Help"));
    connect(helpButton_, &QToolButton::clicked, this, &TForm1::SButHelpClick);

    readoutPanel_ = new QFrame(this);
    readoutPanel_->setObjectName(QStringLiteral("PanelData"));
    // Lowered outer and raised inner bevel.
    readoutPanel_->setFrameStyle(QFrame::Box | QFrame::Sunken);
    readoutPanel_->setLineWidth(1);
    readoutPanel_->setMidLineWidth(0);
    readoutPanel_->setGeometry(105, 2, 120, 102);
    readoutPanel_->setAccessibleName(QStringLiteral("Color readouts"));

    const QColor yellow = kit::toQColor(13172735); // red 255, green 255, blue 200
    const QColor lavender = kit::toQColor(16763080); // red 200, green 200, blue 255
    // Each readout with the caption of the key that copies it.
    const struct {
        Readout **readout;
        const char *readoutName;
        const char *hint;
        const char *initial;
        const char *keyName;
        const char *keyText;
        bool yellowReadout;
    } rows[] = {
        { &htmlCodeReadout_, "LabelHexFarve", " HTML code ", "000000", "Label1", "F1", true },
        { &colorNameReadout_, "LabelColorName", " Color name ", "clSilver", "Label2", "F2", false },
        { &decimalReadout_, "LabelDecimal", " RGB values ", "000,000,000", "Label3", "F3", true },
        { &tColorReadout_, "LabelTColor", " TColor ", "$00000000", "Label5", "F4", false },
        { &positionReadout_, "LabelPosition", " Cursor position ", "0, 0", "Label6", "F5", true },
    };
    int top = 6;
    for (const auto &row : rows) {
        auto *readout = new Readout(QLatin1String(row.initial), readoutPanel_);
        readout->setObjectName(QLatin1String(row.readoutName));
        readout->setGeometry(6, top, 89, 13);
        // A fixed size: a new text then asks for no new layout of the panel.
        readout->setFixedSize(readout->size());
        readout->setToolTip(QLatin1String(row.hint));
        readout->setAccessibleDescription(QLatin1String(row.hint).trimmed());
        setBackground(readout, row.yellowReadout ? yellow : lavender);
        *row.readout = readout;
        auto *key = new QLabel(QLatin1String(row.keyText), readoutPanel_);
        key->setObjectName(QLatin1String(row.keyName));
        key->setGeometry(97, top, 17, 13);
        key->setAlignment(Qt::AlignCenter);
        key->setAccessibleDescription(QStringLiteral("Key that copies the readout"));
        setBackground(key, row.yellowReadout ? lavender : yellow);
        top += 19;
    }

    connect(sampling_, &SamplingState::tick, this, &TForm1::Timer1Timer);
}

void TForm1::FormCreate()
{
    helpFilePath_ = pimsel::helpFilePath(programFolder_);
    settings_ = std::make_unique<kit::IniFile>(settingsFilePath(programFolder_, userConfigFolder_));
    const QPoint saved { settings_->readInteger(PositionSection, QStringLiteral("left"), 100),
        settings_->readInteger(PositionSection, QStringLiteral("top"), 50) };
    // Anywhere a window can be placed, on a screen or not.
    move(placeableWindowPosition(saved));
    // Sampling stays off while starting.
    sample_.magnified = QImage(ViewSide, ViewSide, QImage::Format_RGB32);
    sample_.magnified.fill(Qt::black);
    // Keys reach the window before the focused control.
    qApp->installEventFilter(this);
    lastSamplePos_ = QPoint(0, 0);
    halfSize_ = 6;
    RBut4xClick();
    // From here the zoom buttons sample at once. The timer runs from here on
    // too; its first tick comes from the event loop, after start-up.
    sampling_->handle(SamplingState::Event::StartUpDone);
    // Just large enough for the readout panel, with a small margin right
    // of and below it; never smaller, so that the panel always shows whole.
    setMinimumSize(panelExtent());
    resize(panelExtent());
    show();
    platform_.watchShading(this, [this](bool shaded) { shadingChangedByWindowManager(shaded); });
    lineBreak_ = QStringLiteral("\r\n");
    savedClientHeight_ = clientHeight();
    setZoomButtonState(
        zoom1xButton_, settings_->readBool(ZoomSection, QStringLiteral("RBut1x"), false));
    setZoomButtonState(
        zoom2xButton_, settings_->readBool(ZoomSection, QStringLiteral("RBut2x"), false));
    setZoomButtonState(
        zoom4xButton_, settings_->readBool(ZoomSection, QStringLiteral("RBut4x"), true));
    setZoomButtonState(
        zoom8xButton_, settings_->readBool(ZoomSection, QStringLiteral("RBut8x"), false));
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
    if (sampling_->frozen())
        return;
    cursorPos_ = platform_.pointerPos();
    UpdateSample(false);
}

void TForm1::UpdateSample(bool Force)
{
    if (cursorPos_ == lastSamplePos_ && !Force)
        return;
    const QImage screen = platform_.grabScreen(sourceRectFor(cursorPos_, halfSize_));
    // Over an even area the square often holds the pixels of the last one:
    // then only the position is new.
    if (!Force && !screen.isNull() && halfSize_ == lastScreenHalfSize_
        && sameView(screen, lastScreen_))
        present(samePixelsAt(sample_, cursorPos_, halfSize_));
    else
        present(takeSample(cursorPos_, halfSize_, screen, scheme_));
    lastScreen_ = screen;
    lastScreenHalfSize_ = halfSize_;
    lastSamplePos_ = cursorPos_;
}

void TForm1::present(const Sample &sample)
{
    // Only what changed is drawn again: while the pointer moves over an even
    // area the view and the colour stay as they were. (The labels skip a text
    // they already show.) A part that changed alone (over an even area, the
    // position) is drawn at once: a repaint asked for comes with a pass of
    // the event loop of its own. Several parts are asked for together and
    // drawn in one go.
    QVarLengthArray<std::pair<QWidget *, QRect>, 8> changed;
    if (!sameView(sample.magnified, sample_.magnified))
        changed.append({ this, MagnifierRect });
    if (sample.pixel != sample_.pixel) {
        const bool holdBack = sampleSwatch_->isVisible() && sampleSwatch_->updatesEnabled();
        if (holdBack)
            sampleSwatch_->setAttribute(Qt::WA_UpdatesDisabled);
        setSwatchColor(sample.pixel);
        if (holdBack) {
            sampleSwatch_->setAttribute(Qt::WA_UpdatesDisabled, false);
            changed.append({ sampleSwatch_, sampleSwatch_->rect() });
        }
    }
    sample_ = sample;
    const std::pair<Readout *, const QString &> readouts[] = {
        { htmlCodeReadout_, sample.htmlCode },
        { decimalReadout_, sample.decimal },
        { colorNameReadout_, sample.colorName },
        { tColorReadout_, sample.tColor },
        { positionReadout_, sample.position },
    };
    for (const auto &[readout, text] : readouts) {
        const QRect part = readout->setTextHeldBack(text);
        if (!part.isEmpty())
            changed.append({ readout, part });
    }
    if (changed.size() == 1) {
        changed.first().first->repaint(changed.first().second);
        return;
    }
    for (const auto &[widget, part] : changed)
        widget->update(part);
}

void TForm1::setSwatchColor(RawColor color)
{
    setBackground(sampleSwatch_, kit::toQColor(ResolveColor(color, scheme_)));
}

void TForm1::zoomClick(QRadioButton *button, int halfSize)
{
    if (!button->isChecked())
        return;
    halfSize_ = halfSize;
    if (!sampling_->frozen())
        UpdateSample(true);
}

void TForm1::RBut1xClick()
{
    zoomClick(zoom1xButton_, 24);
}
void TForm1::RBut2xClick()
{
    zoomClick(zoom2xButton_, 12);
}
void TForm1::RBut4xClick()
{
    zoomClick(zoom4xButton_, 6);
}
void TForm1::RBut8xClick()
{
    zoomClick(zoom8xButton_, 3);
}

void TForm1::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.drawImage(MagnifierRect.topLeft(), sample_.magnified);
    // The frame on the lines x = 2, x = 51, y = 2 and y = 51, drawn as four
    // filled one-pixel rectangles (cheaper than stroking lines), and only
    // when it is to be drawn: a sample redraws the view alone.
    if (!MagnifierRect.contains(event->rect()))
        drawBox(painter, QRect(2, 2, 50, 50), Qt::black);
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
            QTimer::singleShot(
                0, this, [this] { setWindowState(windowState() & ~Qt::WindowMaximized); });
    }
    QWidget::changeEvent(event);
}

void TForm1::AppMinimize()
{
    sampling_->handle(SamplingState::Event::Minimise);
}

void TForm1::AppRestore()
{
    sampling_->handle(SamplingState::Event::Restore);
    update();
}

QSize TForm1::panelExtent() const
{
    const QRect panel = readoutPanel_->geometry();
    return { panel.right() + 1 + 4, panel.bottom() + 1 + 4 };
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
    // The steps of rolling go below the window's minimum height, which
    // holds again once the window is down.
    setMinimumHeight(0);
    if (clientHeight() != 0) {
        savedClientHeight_ = clientHeight();
        sampling_->handle(SamplingState::Event::RollUp);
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
        while (h < savedClientHeight_) {
            h += 20;
            if (h > savedClientHeight_) {
                h = savedClientHeight_;
                platform_.waitProcessingEvents(14);
            }
            setClientHeight(h);
            sampling_->handle(SamplingState::Event::RollDown);
            update();
            QCoreApplication::processEvents();
        }
        setMinimumHeight(panelExtent().height());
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
        savedClientHeight_ = height();
        sampling_->handle(SamplingState::Event::RollUp);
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
    case KeyCommand::TogglePause: sampling_->handle(SamplingState::Event::TogglePause); break;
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
    case KeyCommand::CopyHtmlCode: copyText(htmlCodeReadout_); break;
    case KeyCommand::CopyColorName: copyText(colorNameReadout_); break;
    case KeyCommand::CopyDecimal: copyText(decimalReadout_); break;
    case KeyCommand::CopyTColor: copyText(tColorReadout_); break;
    case KeyCommand::CopyPosition: copyText(positionReadout_); break;
    case KeyCommand::CopyPicture: CopyMagnifiedPicture(); break;
    case KeyCommand::ColorBank: openColorBank(); break;
    }
    return isArrow(command);
}

void TForm1::ZoomIn()
{
    QRadioButton *const order[] = { zoom1xButton_, zoom2xButton_, zoom4xButton_, zoom8xButton_ };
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
    QRadioButton *const order[] = { zoom1xButton_, zoom2xButton_, zoom4xButton_, zoom8xButton_ };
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
    // No device moved the pointer, so no motion is reported: the sampler is
    // told here, and follows at its next tick.
    sampling_->pointerMoved();
}

void TForm1::copyText(const QLabel *readout)
{
    if (const auto error = platform_.setClipboardText(readout->text()))
        showError(*error);
}

void TForm1::CopyMagnifiedPicture()
{
    QFrame *const crosshair[]
        = { crosshairRight_, crosshairLeft_, crosshairBelow_, crosshairAbove_ };
    for (QFrame *line : crosshair)
        line->hide();
    UpdateSample(true);
    const auto error = platform_.setClipboardImage(sample_.magnified);
    QCoreApplication::processEvents();
    for (QFrame *line : crosshair)
        line->show();
    if (error)
        showError(*error);
}

void TForm1::openColorBank()
{
    if (!colorBank_ && makeColorBank_)
        colorBank_ = std::exchange(makeColorBank_, {})();
    if (!colorBank_ || colorBank_->isVisible())
        return;
    colorBank_->setCapturedColor(sample_.pixel);
    capturedHtmlCode_ = htmlCodeReadout_->text();
    // The sampler keeps following the pointer while the bank is open, so the
    // bank never opens over it.
    colorBank_->keepClearOf(frameGeometry(), screen() ? screen()->availableGeometry() : QRect());
    // The bank blocks this window's input while it is open; the timer goes on
    // ticking in the bank's event loop, so the readouts keep following the
    // pointer.
    colorBank_->exec();
    activateWindow();
}

void TForm1::showHelp(int context, QWidget *over)
{
    QWidget *parent = over ? over : this;
    if (QFileInfo::exists(helpFilePath_)) {
        if (context == 0)
            platform_.showHelpContents(parent, helpFilePath_);
        else
            platform_.showHelpTopic(parent, helpFilePath_, context);
        return;
    }
    dialogs_.message(parent, kit::MessageIcon::Exclamation, QStringLiteral(" Help file missing"),
        QStringLiteral("Can't find the help file:") + lineBreak_ + helpFilePath_);
}

void TForm1::SButHelpClick()
{
    showHelp(0);
}

void TForm1::showError(const QString &error, QWidget *over)
{
    dialogs_.message(
        over ? over : this, kit::MessageIcon::Critical, ApplicationTitle, errorDisplayText(error));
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
        if (!settings_->writeInteger(PositionSection, QStringLiteral("left"), outer.x()))
            return settings_->writeErrorText();
        if (!settings_->writeInteger(PositionSection, QStringLiteral("top"), outer.y()))
            return settings_->writeErrorText();
        const std::pair<const char *, QRadioButton *> zooms[] = {
            { "RBut1x", zoom1xButton_ },
            { "RBut2x", zoom2xButton_ },
            { "RBut4x", zoom4xButton_ },
            { "RBut8x", zoom8xButton_ },
        };
        for (const auto &[key, button] : zooms)
            if (!settings_->writeBool(ZoomSection, QLatin1String(key), button->isChecked()))
                return settings_->writeErrorText();
        return std::nullopt;
    }();
    if (failed)
        showError(*failed);
}

} // namespace pimsel
