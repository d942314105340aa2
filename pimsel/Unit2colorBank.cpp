#include "Unit2colorBank.h"

#include "Fonts.h"
#include "IniFile.h"
#include "WindowGeometry.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace pimsel {

namespace {

const QString Section = QStringLiteral("form2");

// Client layout in pixels, as designed for a client area of 538 x 551.
constexpr int RowTop0 = 36;
constexpr int RowStep = 24;
constexpr int EditRightGap = 538 - (188 + 335);
constexpr int CapturedRightGap = 538 - (384 + 137);
constexpr int ButtonRightGap = 538 - (448 + 80);
constexpr int ButtonBottomGap = 551 - (512 + 25);

int rowTop(int row)
{
    return RowTop0 + RowStep * (row - 1);
}

// The size of the screens' area for windows, all screens together.
QSize screensAvailableSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableVirtualGeometry().size() : QSize();
}

} // namespace

ColorSwatch::ColorSwatch(const ColorScheme &scheme, QWidget *parent)
    : QLabel(parent)
    , scheme_(scheme)
{
    // A single-line border round the colour.
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    setColor(clBtnFace);
}

void ColorSwatch::setColor(RawColor color)
{
    color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, kit::toQColor(ResolveColor(color, scheme_)));
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
}

void ColorSwatch::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(event->button());
    QLabel::mousePressEvent(event);
}

TForm2::TForm2(ColorBankHost &host, QWidget *parent)
    : QDialog(parent)
    , host_(host)
{
    buildControls();
    FormCreate();
}

void TForm2::buildControls()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(
        QStringLiteral(" Color Bank - hit Cancel to close; right-click colors for menu"));
    // A window of its own, not a dialog, for the window manager: window
    // managers keep a dialog above the window it belongs to, and the sampler,
    // which stays on top of all windows, must stay above the bank too. The
    // bank is still modal to the sampler (see exec).
    setWindowFlags(
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(kit::namedFont(QStringLiteral("MS Sans Serif"), 12));
    QPalette background = palette();
    background.setColor(
        QPalette::Window, kit::toQColor(ResolveColor(clBtnFace, host_.colorScheme())));
    setPalette(background);
    setAutoFillBackground(true);

    auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    label("Label188", QStringLiteral("Color:"), 32, 12);
    label("Label411", QStringLiteral("HTML:"), 124, 12);
    label("Label245", QStringLiteral("Note:"), 188, 12);
    QLabel *captured = label("Label315", QStringLiteral("Captured color:"), 326, 4);
    captured->setWordWrap(true);
    captured->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Right-aligned at 372; where the desktop's font is wider than the designed
    // one, the label grows to the left so that no word is broken.
    const QFontMetrics metrics(captured->font());
    const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("Captured")),
        metrics.horizontalAdvance(QStringLiteral("color:")));
    const int capturedWidth = std::max(46, widest + 1);
    captured->setGeometry(372 - capturedWidth, 4, capturedWidth, 26);

    capturedSwatch_ = new ColorSwatch(host_.colorScheme(), this);
    capturedSwatch_->setObjectName(QStringLiteral("STextColorToSave"));
    capturedSwatch_->setAccessibleName(QStringLiteral("Captured color"));
    capturedSwatch_->setToolTip(QStringLiteral(" The color you can save now "));
    capturedSwatch_->setGeometry(384, 5, 137, 25);

    for (int i = 1; i <= RowCount; ++i) {
        const int y = rowTop(i);
        const QString n = QString::number(i);

        auto *number = new QLabel(n, this);
        number->setObjectName(QStringLiteral("Label%1").arg(20 + i));
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        number->setGeometry(5, y + 4, 19, 13);

        auto *swatch = new ColorSwatch(host_.colorScheme(), this);
        swatch->setObjectName(QStringLiteral("SText") + n);
        swatch->setAccessibleName(QStringLiteral("Color of row ") + n);
        swatch->setGeometry(32, y, 83, 21);
        swatch->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(swatch, &ColorSwatch::mousePressed, this,
            [this, swatch](Qt::MouseButton button) { SText1MouseDown(swatch, button); });
        connect(swatch, &QWidget::customContextMenuRequested, this,
            [this, swatch](const QPoint &at) { rowMenu_->popup(swatch->mapToGlobal(at)); });
        rowSwatches_[i] = swatch;

        auto *html = new QLabel(this);
        html->setObjectName(QStringLiteral("Label") + n);
        html->setAccessibleDescription(QStringLiteral("HTML code of row ") + n);
        // The text comes from the settings file, which a user may edit: show
        // its characters, never interpret them as markup.
        html->setTextFormat(Qt::PlainText);
        html->setGeometry(122, y + 4, 60, 13);
        rowHtmlCodes_[i] = html;

        auto *note = new QLineEdit(this);
        note->setObjectName(QStringLiteral("Edit") + n);
        note->setAccessibleDescription(QStringLiteral("Note of row ") + n);
        note->setGeometry(188, y, 335, 21);
        note->installEventFilter(this);
        rowNotes_[i] = note;
    }

    label("Label20", QStringLiteral("Press F1 for help"), 16, 516);

    closeButton_ = new QPushButton(QStringLiteral("&Close"), this);
    closeButton_->setObjectName(QStringLiteral("ButClose"));
    closeButton_->setGeometry(448, 512, 80, 25);
    // Enter in a note must not close the bank: the button is the cancel
    // button (Esc), never the default one.
    closeButton_->setAutoDefault(false);
    closeButton_->setDefault(false);
    closeButton_->installEventFilter(this);
    connect(closeButton_, &QPushButton::clicked, this, &TForm2::ButCloseClick);

    rowMenu_ = new QMenu(this);
    rowMenu_->setObjectName(QStringLiteral("mnuPopup"));
    const struct {
        const char *name;
        const char *caption;
        void (TForm2::*click)();
    } items[] = {
        { "mnuPopupSave", "&Save color", &TForm2::mnuPopupSaveClick },
        { "mnuPopupCopyHTMLCode", "Copy &HTML code", &TForm2::mnuPopupCopyHTMLCodeClick },
        { "mnuPopupCopyHTMLColorName", "Copy HTML color &name",
            &TForm2::mnuPopupCopyHTMLColorNameClick },
        { "mnuPopupCopyRGBvalues", "Copy &RGB values", &TForm2::mnuPopupCopyRGBvaluesClick },
        { "mnuPopupCopyTColor", "Copy &TColor", &TForm2::mnuPopupCopyTColorClick },
        { "mnuPopupRemoveColor", "&Remove color", &TForm2::mnuPopupRemoveColorClick },
    };
    for (const auto &item : items) {
        QAction *action = rowMenu_->addAction(QLatin1String(item.caption));
        action->setObjectName(QLatin1String(item.name));
        connect(action, &QAction::triggered, this, item.click);
    }
}

void TForm2::setCapturedColor(RawColor color)
{
    capturedSwatch_->setColor(color);
}

void TForm2::keepClearOf(const QRect &sampler, const QRect &screen)
{
    // Until the first showing the frame is unknown; the place then means the
    // frame's corner and the saved size is the outer one.
    const QRect outer = outerSizeApplied_ ? frameGeometry() : QRect(pos(), outerSize_);
    const QPoint place = placeClearOf(outer, sampler, screen);
    if (place != outer.topLeft())
        move(place);
}

void TForm2::FormCreate()
{
    // One reading of the file for all the bank's keys.
    const kit::IniBatch settings(host_.settings());
    const int left = settings.readInteger(Section, QStringLiteral("left"), 30);
    const int top = settings.readInteger(Section, QStringLiteral("top"), 30);
    const int width = settings.readInteger(Section, QStringLiteral("width"), 546);
    const int height = settings.readInteger(Section, QStringLiteral("height"), 578);
    // Bounded to where a window can be placed and to what the screens can
    // show, so that an edited file cannot make a window no screen holds.
    move(placeableWindowPosition({ left, top }));
    outerSize_
        = showableWindowSize({ width, height }, { MinWidth, MinHeight }, screensAvailableSize());
    applyOuterSize();

    for (int i = 1; i <= RowCount; ++i) {
        const QString n = QString::number(i);
        rowSwatches_[i]->setColor(settings.readInteger(Section, n, clBtnFace));
        rowHtmlCodes_[i]->setText(settings.readString(Section, n + u'h', QString()));
        rowNotes_[i]->setText(settings.readString(Section, n + u'n', QString()));
        rowNotes_[i]->setCursorPosition(0);
    }
}

QMargins TForm2::frameExtents() const
{
    // The window manager's frame is known once a window has been shown; until
    // the bank has been, the sampler window's frame is the best guess.
    if (const QWindow *own = windowHandle();
        own && own->isVisible() && !own->frameMargins().isNull())
        return own->frameMargins();
    if (const QWidget *p = parentWidget(); p && p->window()->windowHandle())
        return p->window()->windowHandle()->frameMargins();
    if (const QWindow *own = windowHandle())
        return own->frameMargins();
    return {};
}

void TForm2::applyOuterSize()
{
    const QMargins frame = frameExtents();
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    setMinimumSize(QSize(MinWidth, MinHeight) - frameSize);
    resize(outerSize_ - frameSize);
}

void TForm2::setVisible(bool visible)
{
    // The frame is known best just before the first showing. Sizing the window
    // then, before it is created, keeps the position meaning the frame's corner.
    if (visible && !outerSizeApplied_ && !isVisible()) {
        outerSizeApplied_ = true;
        applyOuterSize();
    }
    QDialog::setVisible(visible);
}

void TForm2::resizeEvent(QResizeEvent *event)
{
    const int w = width();
    const int h = height();
    capturedSwatch_->resize(w - CapturedRightGap - capturedSwatch_->x(), capturedSwatch_->height());
    for (int i = 1; i <= RowCount; ++i)
        rowNotes_[i]->resize(w - EditRightGap - rowNotes_[i]->x(), rowNotes_[i]->height());
    closeButton_->move(
        w - ButtonRightGap - closeButton_->width(), h - ButtonBottomGap - closeButton_->height());
    QDialog::resizeEvent(event);
}

void TForm2::SText1MouseDown(ColorSwatch *sender, Qt::MouseButton)
{
    currentSwatch_ = sender;
}

int TForm2::currentRow() const
{
    for (int i = 1; i <= RowCount; ++i) {
        if (rowSwatches_[i] == currentSwatch_)
            return i;
    }
    return 0;
}

QLabel *TForm2::CurrentHtmlLabel() const
{
    const int row = currentRow();
    return row ? rowHtmlCodes_[row] : nullptr;
}

QLineEdit *TForm2::CurrentNoteEdit() const
{
    const int row = currentRow();
    return row ? rowNotes_[row] : nullptr;
}

void TForm2::copy(const QString &text)
{
    if (const std::optional<QString> error = host_.setClipboardText(text))
        host_.showError(this, *error);
}

void TForm2::mnuPopupSaveClick()
{
    if (!currentSwatch_)
        return;
    currentSwatch_->setColor(capturedSwatch_->color());
    if (QLabel *html = CurrentHtmlLabel())
        html->setText(host_.capturedHtmlCode());
}

void TForm2::mnuPopupCopyHTMLCodeClick()
{
    if (QLabel *html = CurrentHtmlLabel())
        copy(html->text());
}

void TForm2::mnuPopupCopyHTMLColorNameClick()
{
    if (currentSwatch_)
        copy(ColorNameText(ResolveColor(currentSwatch_->color(), host_.colorScheme())));
}

void TForm2::mnuPopupCopyRGBvaluesClick()
{
    if (currentSwatch_)
        copy(DecimalText(ResolveColor(currentSwatch_->color(), host_.colorScheme())));
}

void TForm2::mnuPopupCopyTColorClick()
{
    if (CurrentHtmlLabel())
        copy(TColorText(currentSwatch_->color()));
}

void TForm2::mnuPopupRemoveColorClick()
{
    if (!currentSwatch_)
        return;
    currentSwatch_->setColor(clBtnFace);
    if (QLabel *html = CurrentHtmlLabel())
        html->clear();
    if (QLineEdit *note = CurrentNoteEdit())
        note->clear();
}

void TForm2::ButCloseClick()
{
    done(QDialog::Accepted);
}

bool TForm2::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_F1) {
        host_.showHelp(this, 2);
        return true;
    }
    return false;
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Keys reach the window before the focused control.
    if (event->type() == QEvent::KeyPress && watched != this) {
        auto *key = static_cast<QKeyEvent *>(event);
        return FormKeyDown(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, event);
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // Keys of the window itself, and those the focused control left alone.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        closeButton_->click(); // the cancel button
        return;
    }
    if (FormKeyDown(event->key(), event->modifiers()))
        return;
    QDialog::keyPressEvent(event);
}

int TForm2::exec()
{
    // Modal to the sampler window (its parent) only, so that a help window
    // opened from the bank stays usable. Set anew each time: the end of a modal
    // showing resets it.
    setWindowModality(Qt::WindowModal);
    return QDialog::exec();
}

void TForm2::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TForm2::FormClose()
{
    // One writing of the file for all the bank's keys, at the commit.
    kit::IniBatch settings(host_.settings());
    const QRect bounds = frameGeometry();
    kit::Result<void> written = settings.writeInteger(Section, QStringLiteral("left"), bounds.x());
    if (written)
        written = settings.writeInteger(Section, QStringLiteral("top"), bounds.y());
    if (written)
        written = settings.writeInteger(Section, QStringLiteral("width"), bounds.width());
    if (written)
        written = settings.writeInteger(Section, QStringLiteral("height"), bounds.height());
    for (int i = 1; i <= RowCount && written; ++i) {
        const QString n = QString::number(i);
        written = settings.writeInteger(Section, n, rowSwatches_[i]->color());
        if (written)
            written = settings.writeString(Section, n + u'h', rowHtmlCodes_[i]->text());
        if (written)
            written = settings.writeString(Section, n + u'n', rowNotes_[i]->text());
    }
    if (written)
        written = settings.commit();
    // The bank closes in any case; its rows stay as they are and are written
    // again at the next closing.
    if (!written)
        host_.showError(this, settings.writeErrorText());
}

} // namespace pimsel
