#pragma once

#include "ColorReadouts.h"
#include "IniFile.h"
#include "PaletteColorScheme.h"
#include "Sample.h"
#include "SamplerPlatform.h"
#include "SamplingState.h"
#include "Unit2colorBank.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QToolButton;

namespace kit {
class Dialogs;
}

namespace pimsel {

class Readout;

// The program's title, also the caption of the general error display.
inline const QString ApplicationTitle = QStringLiteral("Pimsel v1.4");

// The sampler window: follows the pointer, magnifies the screen round it and
// shows the colour under it in five readouts. Its controls are found by their
// object names ("RBut4x", "LabelHexFarve", "Timer1", ...).
class TForm1 final : public QWidget {
    Q_OBJECT
public:
    struct Environment {
        SamplerPlatform &platform;
        kit::Dialogs &dialogs;
        QString programFolder; // holds pimsel.hlp, and pimsel.ini when writable
        QString userConfigFolder; // pimsel.ini goes to its "pimsel" folder otherwise
    };

    // Runs the whole start-up and shows the window.
    explicit TForm1(const Environment &environment, QWidget *parent = nullptr);
    ~TForm1() override;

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

    // Samples round the pointer position of the last tick; unless forced,
    // only when the pointer has moved since the last sample.
    void UpdateSample(bool Force);
    void ZoomIn();
    void ZoomOut();
    void MovePointer(int dx, int dy);
    void CopyMagnifiedPicture();
    // F12: hands the current colour to the colour bank and shows it; returns
    // when the bank has been closed.
    void openColorBank();

    // The colour bank, created after this window: at once, or by make at the
    // first F12 (the bank reads its settings when made).
    void setColorBank(TForm2 *bank) { colorBank_ = bank; }
    void setColorBankMaker(std::function<TForm2 *()> make) { makeColorBank_ = std::move(make); }
    // What the bank uses of this window.
    [[nodiscard]] ColorBankHost &bankHost();

    // The sampler's state, read only.
    [[nodiscard]] const SamplingState &sampling() const { return *sampling_; }
    [[nodiscard]] int halfSize() const { return halfSize_; }
    [[nodiscard]] QPoint lastSamplePos() const { return lastSamplePos_; }
    // The last sample shown; before the first, a black view of raw colour 0.
    [[nodiscard]] const Sample &lastSample() const { return sample_; }
    [[nodiscard]] RawColor pixelColor() const { return sample_.pixel; }
    [[nodiscard]] QString capturedHtmlCode() const { return capturedHtmlCode_; }
    // The client height, 0 while the window is rolled up.
    [[nodiscard]] int clientHeight() const;
    [[nodiscard]] int savedClientHeight() const { return savedClientHeight_; }
    [[nodiscard]] const QString &helpFilePath() const { return helpFilePath_; }
    [[nodiscard]] const QString &lineBreak() const { return lineBreak_; }
    [[nodiscard]] const kit::IniFile &settings() const { return *settings_; }

protected:
    void paintEvent(QPaintEvent *event) override; // FormPaint
    void closeEvent(QCloseEvent *event) override; // FormClose
    void changeEvent(QEvent *event) override; // minimise and restore
    void mouseDoubleClickEvent(QMouseEvent *event) override; // roll up and down
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class BankHost;

    void FormCreate();
    void FormClose();
    void buildControls();
    void present(const Sample &sample);
    void setClientHeight(int height);
    // The readout panel with a small margin right of and below it: the
    // window's size at start and its minimum.
    [[nodiscard]] QSize panelExtent() const;
    void shadingChangedByWindowManager(bool shaded);
    void setZoomButtonState(QRadioButton *button, bool selected);
    void zoomClick(QRadioButton *button, int halfSize);
    void copyText(const QLabel *readout);
    void setSwatchColor(RawColor color);
    // The general error display: the error text, a full stop added where
    // due, the program title as caption, the error icon; over this window
    // unless another is given.
    void showError(const QString &error, QWidget *over = nullptr);
    // Help with the missing-file message when pimsel.hlp is gone; context 0
    // asks for the contents.
    void showHelp(int context, QWidget *over = nullptr);

    SamplerPlatform &platform_;
    kit::Dialogs &dialogs_;
    QString programFolder_;
    QString userConfigFolder_;
    PaletteColorScheme scheme_;
    std::unique_ptr<BankHost> bankHost_;
    TForm2 *colorBank_ = nullptr;
    std::function<TForm2 *()> makeColorBank_;

    // Controls.
    QFrame *crosshairAbove_ = nullptr;
    QFrame *crosshairBelow_ = nullptr;
    QFrame *crosshairLeft_ = nullptr;
    QFrame *crosshairRight_ = nullptr;
    QRadioButton *zoom1xButton_ = nullptr;
    QRadioButton *zoom2xButton_ = nullptr;
    QRadioButton *zoom4xButton_ = nullptr;
    QRadioButton *zoom8xButton_ = nullptr;
    QLabel *sampleSwatch_ = nullptr;
    QToolButton *helpButton_ = nullptr;
    QFrame *readoutPanel_ = nullptr;
    Readout *htmlCodeReadout_ = nullptr;
    Readout *colorNameReadout_ = nullptr;
    Readout *decimalReadout_ = nullptr;
    Readout *tColorReadout_ = nullptr;
    Readout *positionReadout_ = nullptr;
    SamplingState *sampling_ = nullptr; // owns the timer

    // Sampler state.
    QPoint cursorPos_; // read at the last tick
    QPoint lastSamplePos_; // of the last sample
    int halfSize_ = 6; // half the side of the captured square
    Sample sample_;
    QImage lastScreen_; // the screen square sample_ was taken from
    int lastScreenHalfSize_ = 0;
    int savedClientHeight_ = 0; // to return to when rolled down
    QString helpFilePath_;
    QString lineBreak_;
    std::unique_ptr<kit::IniFile> settings_;
    QString capturedHtmlCode_; // handed to the colour bank
    bool shaded_ = false;
    bool rolling_ = false;
    const QKeyEvent *keyInHand_ = nullptr; // the key press last acted on
};

} // namespace pimsel
