#pragma once

#include "ColorReadouts.h"

#include <QDialog>
#include <QLabel>

#include <array>
#include <optional>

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
// kept in section "form2" of the settings file. Its controls are found by
// their object names: row i has the swatch "SText<i>", the HTML label
// "Label<i>", the note "Edit<i>" and the row number "Label<20 + i>".
class TForm2 final : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 19;
    static constexpr int MinWidth = 420; // outer size, frame included
    static constexpr int MinHeight = 578;

    // Reads the settings and stays hidden.
    explicit TForm2(ColorBankHost &host, QWidget *parent = nullptr);

    // The colour the menu's Save puts into a row, shown in "STextColorToSave".
    void setCapturedColor(RawColor color);
    // Before an opening: moves the bank beside the sampler window (outer
    // rectangle sampler, on the screen area screen) when its place would
    // cover it.
    void keepClearOf(const QRect &sampler, const QRect &screen);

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

    // The swatch a mouse button was last pressed on; none at start.
    [[nodiscard]] const ColorSwatch *currentSwatch() const { return currentSwatch_; }
    // The HTML label and the note of the current swatch's row; none without one.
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

    // Row i, 1 <= i <= 19 (index 0 unused).
    std::array<ColorSwatch *, RowCount + 1> rowSwatches_ {};
    std::array<QLabel *, RowCount + 1> rowHtmlCodes_ {};
    std::array<QLineEdit *, RowCount + 1> rowNotes_ {};
    ColorSwatch *capturedSwatch_ = nullptr;
    QPushButton *closeButton_ = nullptr;
    QMenu *rowMenu_ = nullptr;

    ColorSwatch *currentSwatch_ = nullptr;
    QSize outerSize_; // as read from the settings, applied at the first showing
    bool outerSizeApplied_ = false;
};

} // namespace pimsel
