#pragma once

#include "ColorReadouts.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;

namespace kit {
class IniFile;
}

namespace pimsel {

// What the colour bank uses of the sampler window.
class ColorBankHost {
public:
    virtual ~ColorBankHost() = default;

    [[nodiscard]] virtual kit::IniFile &settings() = 0;
    [[nodiscard]] virtual const ColorScheme &colorScheme() const = 0;
    // The HTML code of the colour handed over by the last F12.
    [[nodiscard]] virtual QString capturedHtmlCode() const = 0;
    // Replaces the whole clipboard with text; the error when that fails.
    virtual std::optional<QString> setClipboardText(const QString &text) = 0;
    // The help topic with that context number, or the missing-help message,
    // shown over the given window.
    virtual void showHelp(QWidget *over, int context) = 0;
    // The program's general error display, over the given window.
    virtual void showError(QWidget *over, const QString &error) = 0;
};

// A box filled with a stored colour: a colour value or a scheme reference,
// shown resolved. Reports every mouse press.
class ColorSwatch final : public QLabel {
    Q_OBJECT
public:
    ColorSwatch(const ColorScheme &scheme, QWidget *parent);

    [[nodiscard]] RawColor color() const { return color_; }
    void setColor(RawColor color);

signals:
    void mousePressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    const ColorScheme &scheme_;
    RawColor color_ = clBtnFace;
};

// The colour bank: nineteen saved colours with their HTML codes and notes,
// kept in section "form2" of the settings file.
class TForm2 final : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 19;
    static constexpr int MinWidth = 420; // outer size, frame included
    static constexpr int MinHeight = 578;

    // Reads the settings and stays hidden.
    explicit TForm2(ColorBankHost &host, QWidget *parent = nullptr);

    // Row i, 1 <= i <= 19 (index 0 unused): swatch SText<i>, HTML label
    // Label<i>, note Edit<i>, row number Label<20 + i>.
    std::array<ColorSwatch *, RowCount + 1> SText {};
    std::array<QLabel *, RowCount + 1> Label {};
    std::array<QLineEdit *, RowCount + 1> Edit {};
    std::array<QLabel *, RowCount + 1> RowNumber {};

    QLabel *Label188 = nullptr;
    QLabel *Label411 = nullptr;
    QLabel *Label245 = nullptr;
    QLabel *Label315 = nullptr;
    ColorSwatch *STextColorToSave = nullptr;
    QLabel *Label20 = nullptr;
    QPushButton *ButClose = nullptr;

    QMenu *mnuPopup = nullptr;
    QAction *mnuPopupSave = nullptr;
    QAction *mnuPopupCopyHTMLCode = nullptr;
    QAction *mnuPopupCopyHTMLColorName = nullptr;
    QAction *mnuPopupCopyRGBvalues = nullptr;
    QAction *mnuPopupCopyTColor = nullptr;
    QAction *mnuPopupRemoveColor = nullptr;

    // The swatch a mouse button was last pressed on; none at start.
    ColorSwatch *CurrentSwatch = nullptr;

    void SText1MouseDown(ColorSwatch *sender, Qt::MouseButton button);
    void mnuPopupSaveClick();
    void mnuPopupCopyHTMLCodeClick();
    void mnuPopupCopyHTMLColorNameClick();
    void mnuPopupCopyRGBvaluesClick();
    void mnuPopupCopyTColorClick();
    void mnuPopupRemoveColorClick();
    void ButCloseClick();
    // A key press seen before the focused control; true when it is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);

    [[nodiscard]] QLabel *CurrentHtmlLabel() const;
    [[nodiscard]] QLineEdit *CurrentNoteEdit() const;

    // Closing by the button or Esc gives Accepted, by the frame Rejected;
    // every way saves the rows and the bounds first.
    void done(int result) override;
    // Shows the bank modally to its parent, the sampler window; returns when
    // it has been closed.
    int exec() override;
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void buildControls();
    [[nodiscard]] int currentRow() const;
    void copy(const QString &text);
    [[nodiscard]] QMargins frameExtents() const;
    void applyOuterSize();

    ColorBankHost &host_;
    QSize outerSize_; // as read from the settings, applied at the first showing
    bool outerSizeApplied_ = false;
};

} // namespace pimsel
