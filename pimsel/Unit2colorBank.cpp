#include "Unit2colorBank.h"

#include "Fonts.h"
#include "IniFile.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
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
    setWindowFlags(
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(kit::namedFont(QStringLiteral("MS Sans Serif"), 12));
    QPalette background = palette();
    background.setColor(QPalette::Window, kit::toQColor(ResolveColor(clBtnFace, host_.colorScheme())));
    setPalette(background);
    setAutoFillBackground(true);

    auto label = [this](const char *name, const QString &text, int x, int y) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    Label188 = label("Label188", QStringLiteral("Color:"), 32, 12);
    Label411 = label("Label411", QStringLiteral("HTML:"), 124, 12);
    Label245 = label("Label245", QStringLiteral("Note:"), 188, 12);
    Label315 = label("Label315", QStringLiteral("Captured color:"), 326, 4);
    Label315->setWordWrap(true);
    Label315->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // Right-aligned at 372; where the desktop's font is wider than the designed
    // one, the label grows to the left so that no word is broken.
    const QFontMetrics metrics(Label315->font());
    const int widest = std::max(metrics.horizontalAdvance(QStringLiteral("Captured")),
        metrics.horizontalAdvance(QStringLiteral("color:")));
    const int width315 = std::max(46, widest + 1);
    Label315->setGeometry(372 - width315, 4, width315, 26);

    STextColorToSave = new ColorSwatch(host_.colorScheme(), this);
    STextColorToSave->setObjectName(QStringLiteral("STextColorToSave"));
    STextColorToSave->setAccessibleName(QStringLiteral("Captured color"));
    STextColorToSave->setToolTip(QStringLiteral(" The color you can save now "));
    STextColorToSave->setGeometry(384, 5, 137, 25);

    for (int i = 1; i <= RowCount; ++i) {
        const int y = rowTop(i);
        const QString n = QString::number(i);

        RowNumber[i] = new QLabel(n, this);
        RowNumber[i]->setObjectName(QStringLiteral("Label%1").arg(20 + i));
        RowNumber[i]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        RowNumber[i]->setGeometry(5, y + 4, 19, 13);

        SText[i] = new ColorSwatch(host_.colorScheme(), this);
        SText[i]->setObjectName(QStringLiteral("SText") + n);
        SText[i]->setAccessibleName(QStringLiteral("Color of row ") + n);
        SText[i]->setGeometry(32, y, 83, 21);
        SText[i]->setContextMenuPolicy(Qt::CustomContextMenu);
        ColorSwatch *swatch = SText[i];
        connect(swatch, &ColorSwatch::mousePressed, this,
            [this, swatch](Qt::MouseButton button) { SText1MouseDown(swatch, button); });
        connect(swatch, &QWidget::customContextMenuRequested, this,
            [this, swatch](const QPoint &at) { mnuPopup->popup(swatch->mapToGlobal(at)); });

        Label[i] = new QLabel(this);
        Label[i]->setObjectName(QStringLiteral("Label") + n);
        Label[i]->setAccessibleDescription(QStringLiteral("HTML code of row ") + n);
        // The text comes from the settings file, which a user may edit: show
        // its characters, never interpret them as markup.
        Label[i]->setTextFormat(Qt::PlainText);
        Label[i]->setGeometry(122, y + 4, 60, 13);

        Edit[i] = new QLineEdit(this);
        Edit[i]->setObjectName(QStringLiteral("Edit") + n);
        Edit[i]->setAccessibleDescription(QStringLiteral("Note of row ") + n);
        Edit[i]->setGeometry(188, y, 335, 21);
        Edit[i]->installEventFilter(this);
    }

    Label20 = label("Label20", QStringLiteral("Press F1 for help"), 16, 516);

    ButClose = new QPushButton(QStringLiteral("&Close"), this);
    ButClose->setObjectName(QStringLiteral("ButClose"));
    ButClose->setGeometry(448, 512, 80, 25);
    // Enter in a note must not close the bank: the button is the cancel
    // button (Esc), never the default one.
    ButClose->setAutoDefault(false);
    ButClose->setDefault(false);
    ButClose->installEventFilter(this);
    connect(ButClose, &QPushButton::clicked, this, &TForm2::ButCloseClick);

    mnuPopup = new QMenu(this);
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    auto item = [this](const char *name, const QString &caption, void (TForm2::*click)()) {
        QAction *action = mnuPopup->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, click);
        return action;
    };
    mnuPopupSave = item("mnuPopupSave", QStringLiteral("&Save color"), &TForm2::mnuPopupSaveClick);
    mnuPopupCopyHTMLCode = item("mnuPopupCopyHTMLCode", QStringLiteral("Copy &HTML code"),
        &TForm2::mnuPopupCopyHTMLCodeClick);
    mnuPopupCopyHTMLColorName = item("mnuPopupCopyHTMLColorName",
        QStringLiteral("Copy HTML color &name"), &TForm2::mnuPopupCopyHTMLColorNameClick);
    mnuPopupCopyRGBvalues = item("mnuPopupCopyRGBvalues", QStringLiteral("Copy &RGB values"),
        &TForm2::mnuPopupCopyRGBvaluesClick);
    mnuPopupCopyTColor = item(
        "mnuPopupCopyTColor", QStringLiteral("Copy &TColor"), &TForm2::mnuPopupCopyTColorClick);
    mnuPopupRemoveColor = item(
        "mnuPopupRemoveColor", QStringLiteral("&Remove color"), &TForm2::mnuPopupRemoveColorClick);
}

void TForm2::FormCreate()
{
    // One reading of the file for all the bank's keys.
    const kit::IniBatch settings(host_.settings());
    const int left = settings.readInteger(Section, QStringLiteral("left"), 30);
    const int top = settings.readInteger(Section, QStringLiteral("top"), 30);
    const int width = settings.readInteger(Section, QStringLiteral("width"), 546);
    const int height = settings.readInteger(Section, QStringLiteral("height"), 578);
    move(left, top);
    outerSize_ = QSize(std::max(width, MinWidth), std::max(height, MinHeight));
    applyOuterSize();

    for (int i = 1; i <= RowCount; ++i) {
        const QString n = QString::number(i);
        SText[i]->setColor(settings.readInteger(Section, n, clBtnFace));
        Label[i]->setText(settings.readString(Section, n + u'h', QString()));
        Edit[i]->setText(settings.readString(Section, n + u'n', QString()));
        Edit[i]->setCursorPosition(0);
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
    STextColorToSave->resize(
        w - CapturedRightGap - STextColorToSave->x(), STextColorToSave->height());
    for (int i = 1; i <= RowCount; ++i)
        Edit[i]->resize(w - EditRightGap - Edit[i]->x(), Edit[i]->height());
    ButClose->move(
        w - ButtonRightGap - ButClose->width(), h - ButtonBottomGap - ButClose->height());
    QDialog::resizeEvent(event);
}

void TForm2::SText1MouseDown(ColorSwatch *sender, Qt::MouseButton)
{
    CurrentSwatch = sender;
}

int TForm2::currentRow() const
{
    for (int i = 1; i <= RowCount; ++i) {
        if (SText[i] == CurrentSwatch)
            return i;
    }
    return 0;
}

QLabel *TForm2::CurrentHtmlLabel() const
{
    const int row = currentRow();
    return row ? Label[row] : nullptr;
}

QLineEdit *TForm2::CurrentNoteEdit() const
{
    const int row = currentRow();
    return row ? Edit[row] : nullptr;
}

void TForm2::copy(const QString &text)
{
    if (const std::optional<QString> error = host_.setClipboardText(text))
        host_.showError(this, *error);
}

void TForm2::mnuPopupSaveClick()
{
    if (!CurrentSwatch)
        return;
    CurrentSwatch->setColor(STextColorToSave->color());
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
    if (CurrentSwatch)
        copy(ColorNameText(ResolveColor(CurrentSwatch->color(), host_.colorScheme())));
}

void TForm2::mnuPopupCopyRGBvaluesClick()
{
    if (CurrentSwatch)
        copy(DecimalText(ResolveColor(CurrentSwatch->color(), host_.colorScheme())));
}

void TForm2::mnuPopupCopyTColorClick()
{
    if (CurrentHtmlLabel())
        copy(TColorText(CurrentSwatch->color()));
}

void TForm2::mnuPopupRemoveColorClick()
{
    if (!CurrentSwatch)
        return;
    CurrentSwatch->setColor(clBtnFace);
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
        ButClose->click(); // the cancel button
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
    std::optional<QString> failed
        = settings.writeInteger(Section, QStringLiteral("left"), bounds.x());
    if (!failed)
        failed = settings.writeInteger(Section, QStringLiteral("top"), bounds.y());
    if (!failed)
        failed = settings.writeInteger(Section, QStringLiteral("width"), bounds.width());
    if (!failed)
        failed = settings.writeInteger(Section, QStringLiteral("height"), bounds.height());
    for (int i = 1; i <= RowCount && !failed; ++i) {
        const QString n = QString::number(i);
        failed = settings.writeInteger(Section, n, SText[i]->color());
        if (!failed)
            failed = settings.writeString(Section, n + u'h', Label[i]->text());
        if (!failed)
            failed = settings.writeString(Section, n + u'n', Edit[i]->text());
    }
    if (!failed)
        failed = settings.commit();
    // The bank closes in any case; its rows stay as they are and are written
    // again at the next closing.
    if (failed)
        host_.showError(this, settings.writeErrorText());
}

} // namespace pimsel
