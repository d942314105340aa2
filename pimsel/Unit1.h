#pragma once

#include "ColorReadouts.h"
#include "IniFile.h"
#include "PaletteColorScheme.h"
#include "SamplerPlatform.h"
#include "Unit2colorBank.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class QFrame;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QTimer;
class QToolButton;

namespace kit {
class Dialogs;
}

namespace pimsel {

// The program's title, also the caption of the general error display.
inline const QString ApplicationTitle = QStringLiteral("Pimsel v1.4");

// The sampler window: follows the pointer, magnifies the screen round it and
// shows the colour under it in five readouts.
class TForm1 final : public QWidget {
    Q_OBJECT
public:
    struct Environment {
        SamplerPlatform &platform;
        kit::Dialogs &dialogs;
        QString programFolder;    // holds pimsel.hlp, and pimsel.ini when writable
        QString userConfigFolder; // pimsel.ini goes to its "pimsel" folder otherwise
    };

    // Runs the whole start-up and shows the window.
    explicit TForm1(const Environment &environment, QWidget *parent = nullptr);
    ~TForm1() override;

    // Controls.
    QFrame *StaticTextLodret = nullptr;
    QFrame *StaticTextLodret2 = nullptr;
    QFrame *StaticTextVandret = nullptr;
    QFrame *StaticTextVandret2 = nullptr;
    QRadioButton *RBut1x = nullptr;
    QRadioButton *RBut2x = nullptr;
    QRadioButton *RBut4x = nullptr;
    QRadioButton *RBut8x = nullptr;
    QLabel *LabelPixelFarve = nullptr;
    QToolButton *SButHelp = nullptr;
    QFrame *PanelData = nullptr;
    QLabel *LabelHexFarve = nullptr;
    QLabel *LabelColorName = nullptr;
    QLabel *LabelDecimal = nullptr;
    QLabel *LabelTColor = nullptr;
    QLabel *LabelPosition = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QTimer *Timer1 = nullptr;

    // Sampler state.
    QPoint CursorPos;
    QPoint LastSamplePos;
    int HalfSize = 6;
    QRect SourceRect;
    const QRect MagnifierRect{3, 3, 48, 48};
    QImage MagnifiedImage;
    kit::ColorValue SampleRGB = 0;
    bool Frozen = true;
    bool SamplingWanted = false;
    int SavedClientHeight = 0;
    QString HelpFilePath;
    QString LineBreak;
    std::unique_ptr<kit::IniFile> Settings;
    QString CapturedHtmlCode;

    // Handlers.
    void Timer1Timer();
    void RBut1xClick();
    void RBut2xClick();
    void RBut4xClick();
    void RBut8xClick();
    void AppMinimize();
    void AppRestore();
    // A double-click in the frame with the hit-test code of its place; only
    // the caption bar (2) rolls the window up or down.
    void WMNCLButtonDblClk(int hitTest);
    // A key press seen before the focused control; true when it is consumed.
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void SButHelpClick();

    void UpdateSample(bool Force);
    void ZoomIn();
    void ZoomOut();
    void MovePointer(int dx, int dy);
    void CopyMagnifiedPicture();
    // F12: hands the current colour to the colour bank and shows it; returns
    // when the bank has been closed.
    void gemFarve();

    // The colour bank, created by the program after this window.
    TForm2 *Form2 = nullptr;
    // What the bank uses of this window.
    [[nodiscard]] ColorBankHost &bankHost() { return *bankHost_; }

    // The client height, 0 while the window is rolled up.
    [[nodiscard]] int clientHeight() const;

    // What the colour bank uses of the sampler.
    [[nodiscard]] RawColor pixelColor() const { return pixelColor_; }
    [[nodiscard]] const ColorScheme &colorScheme() const { return scheme_; }
    [[nodiscard]] SamplerPlatform &platform() const { return platform_; }
    [[nodiscard]] kit::Dialogs &dialogs() const { return dialogs_; }
    // The general error display: the error text, a full stop added where
    // due, the program title as caption, the error icon; over this window
    // unless another is given.
    void showError(const QString &error, QWidget *over = nullptr);
    // Help with the missing-file message when pimsel.hlp is gone; context 0
    // asks for the contents.
    void showHelp(int context, QWidget *over = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;            // FormPaint
    void closeEvent(QCloseEvent *event) override;            // FormClose
    void changeEvent(QEvent *event) override;                // minimise and restore
    void mouseDoubleClickEvent(QMouseEvent *event) override; // roll up and down
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormClose();
    void buildControls();
    void setClientHeight(int height);
    void shadingChangedByWindowManager(bool shaded);
    void setZoomButtonState(QRadioButton *button, bool selected);
    void zoomClick(QRadioButton *button, int halfSize);
    void copyText(const QLabel *readout);
    void setSwatchColor(RawColor color);

    SamplerPlatform &platform_;
    kit::Dialogs &dialogs_;
    QString programFolder_;
    QString userConfigFolder_;
    PaletteColorScheme scheme_;
    RawColor pixelColor_ = 0;
    bool shaded_ = false;
    bool rolling_ = false;
    std::unique_ptr<ColorBankHost> bankHost_;
    const QKeyEvent *keyInHand_ = nullptr; // the key press last acted on
};

} // namespace pimsel
