#pragma once

#include "BatchVariables.h"
#include "Bmp8.h"
#include "ColorValue.h"
#include "CopyFrame.h"
#include "DropTargets.h"
#include "PictureGeometry.h"
#include "SurfaceTable.h"
#include "TrackPalette.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace kit {
class Dialogs;
}

namespace trevane {

class CopyFrameEdit;
class PaletteGrid;
class PictureView;
class Swatch;

// The track palette editor's one window: two sides, each a picture view above
// a palette panel of 256 swatches with its file buttons, and between the
// panels the batch buttons and the copy frame. The swatches' colours are the
// palettes; the copy frame's boxes are the selection.
class Trevane final : public QWidget {
    Q_OBJECT
public:
    // Temporary pictures of Draw go to workingFolder; empty: the current
    // working directory at the time of the Draw.
    explicit Trevane(kit::Dialogs &dialogs, QString workingFolder = {}, QWidget *parent = nullptr);
    ~Trevane() override;

    // What the window keeps beside its controls, for the program's tests and
    // tools. Pictures are numbered 1 and 2.
    [[nodiscard]] float pictureZoom(int picture) const;
    [[nodiscard]] Pan picturePan(int picture) const;
    [[nodiscard]] const QImage &pictureImage(int picture) const;
    // What the batch buttons last handed to a batch dialog and got back.
    [[nodiscard]] const batch::BatchVariables &batchVariables() const { return batch_; }

    // Load as the Load buttons do after their dialog: a file named on the
    // command line or dropped on a view or a panel.
    void openPicture(int picture, const QString &path);
    void openPalette(int panel, const QString &path);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // One half of the window, numbered 1 (left) and 2 (right): a picture view
    // with its buttons and what is kept of its picture, and below it the
    // palette panel of the same number with its readouts, its file buttons and
    // what is kept of its palette file.
    struct Side {
        int number = 1;

        PictureView *view = nullptr;
        QPushButton *loadPictureButton = nullptr;
        QPushButton *takePaletteButton = nullptr;
        QPushButton *drawButton = nullptr;
        QPushButton *savePictureButton = nullptr;
        QPushButton *zoomInButton = nullptr;
        QPushButton *zoomOutButton = nullptr;
        QString picturePath;
        kit::BmpHeaders pictureHeaders;
        std::array<kit::ColorValue, 256> storedTable {}; // the file's table as loaded
        QImage image; // as loaded or last drawn
        float zoom = 1.0f;
        Pan pan;
        QPoint lastDrag; // pointer position of the last drag move

        QLabel *clickReadout = nullptr;
        QLabel *hoverReadout = nullptr;
        PaletteGrid *grid = nullptr;
        std::array<Swatch *, 256> swatches {}; // the grid's
        QPushButton *loadPaletteButton = nullptr;
        QPushButton *savePaletteButton = nullptr;
        QLabel *fileName = nullptr;
        QString palettePath;
        palfmt::RiffPalHeader paletteHeader; // lasts the whole run

        [[nodiscard]] kit::ColorValue color(int index) const;
        void setColor(int index, kit::ColorValue color) const;
        void clearMarks() const;
        [[nodiscard]] palfmt::Palette palette() const;
        [[nodiscard]] int pictureHeight() const;
    };

    // The handlers of one side's controls.
    struct SideHandlers {
        void (Trevane::*swatchMouseDown)(int, Qt::MouseButton, Qt::KeyboardModifiers);
        void (Trevane::*swatchMouseMove)(int);
        void (Trevane::*loadPaletteClick)();
        void (Trevane::*savePaletteClick)();
        void (Trevane::*loadPictureClick)();
        void (Trevane::*takePaletteClick)();
        void (Trevane::*drawClick)();
        void (Trevane::*savePictureClick)();
        void (Trevane::*zoomInClick)();
        void (Trevane::*zoomOutClick)();
        void (Trevane::*pictureMouseDown)(Qt::MouseButtons, QPoint);
        void (Trevane::*pictureMouseMove)(Qt::MouseButtons, QPoint);
        void (Trevane::*pictureMouseUp)(Qt::MouseButtons, QPoint);
        void (Trevane::*pictureKeyPan)(int, int);
    };

    // The window as the batch hand-over sees it.
    class PanelsForBatch;

    // Handlers, one per control event, named by their control.
    void FormLoad();
    void FormClick();
    void Pal1MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void Pal2MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void Pal1MouseMove(int index);
    void Pal2MouseMove(int index);
    void LoadPal1Click();
    void SavePal1Click();
    void LoadPal2Click();
    void SavePal2Click();
    void HSLClick();
    void RGB_ButtonClick();
    void CopyPalClick();
    void LoadPic1Click();
    void GetPal1Click();
    void DrawPic1Click();
    void SavePic1Click();
    void Zoom1InClick();
    void Zoom1OutClick();
    void LoadPic2Click();
    void GetPal2Click();
    void DrawPic2Click();
    void SavePic2Click();
    void Zoom2InClick();
    void Zoom2OutClick();
    void Picture1MouseDown(Qt::MouseButtons buttons, QPoint position);
    void Picture1MouseMove(Qt::MouseButtons buttons, QPoint position);
    void Picture1MouseUp(Qt::MouseButtons buttons, QPoint position);
    void Picture2MouseDown(Qt::MouseButtons buttons, QPoint position);
    void Picture2MouseMove(Qt::MouseButtons buttons, QPoint position);
    void Picture2MouseUp(Qt::MouseButtons buttons, QPoint position);
    void Picture1KeyPan(int dx, int dy);
    void Picture2KeyPan(int dx, int dy);

    void buildControls();
    void buildPicture(Side &side);
    void buildPanel(Side &side);
    void buildCopyFrame();
    void connectSide(const Side &side, const SideHandlers &handlers);

    // The side a panel number of the copy frame names, 1 or 2.
    [[nodiscard]] Side &sideNumbered(int number);
    [[nodiscard]] const Side &sideNumbered(int number) const;

    // The rules of the panels, the same for either side.
    [[nodiscard]] FrameTexts frameTexts() const;
    void showClickReadout(const Side &side, int index);
    void showHoverReadout(const Side &side, int index);
    bool recomputeDestinationEnd();
    void frameError(const QString &message);
    void panelMouseDown(
        Side &side, int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void startSelection(Side &side, int index);
    void markRange(Side &side, int index);
    void setDestinationStart(Side &side, int index);
    void copyOneColour(Side &side, int index);
    void editColour(Side &side, int index);
    void loadPalette(Side &side);
    void openPalette(Side &side, const QString &path, const QString &title);
    void savePalette(Side &side);

    // The rules of the pictures, the same for either side.
    void paintView(Side &side, bool clearFirst);
    void loadPicture(Side &side);
    void openPicture(Side &side, const QString &path);
    void takePalette(Side &side);
    void drawPicture(Side &side);
    void savePicture(Side &side);
    void zoomIn(Side &side);
    void zoomOut(Side &side);
    void pictureMouseDown(Side &side);
    void pictureMouseMove(Side &side, Qt::MouseButtons buttons, QPoint position);
    void pictureMouseUp(Side &side);
    void pictureKeyPan(Side &side, int dx, int dy);

    // Whether a press at this point of the window is on the window itself:
    // on no control, or between two swatches of a panel.
    [[nodiscard]] bool onForm(QPoint position) const;

    // Which view or panel a file dropped at this point of the window goes to.
    [[nodiscard]] std::optional<DropTarget> dropTarget(QPoint position) const;

    kit::Dialogs &dialogs_;
    QString workingFolder_;
    SurfaceTable surfaceTable_;
    std::array<Side, 2> sides_;
    // The copy frame's boxes: the source run and the destination run.
    CopyFrameEdit *sourcePanelBox_ = nullptr;
    CopyFrameEdit *sourceFirstBox_ = nullptr;
    CopyFrameEdit *sourceLastBox_ = nullptr;
    CopyFrameEdit *destPanelBox_ = nullptr;
    CopyFrameEdit *destFirstBox_ = nullptr;
    CopyFrameEdit *destLastBox_ = nullptr;
    QPushButton *copyButton_ = nullptr;
    bool pressOnForm_ = false;
    batch::BatchVariables batch_; // the batch hand-over, kept until the next one
};

} // namespace trevane
