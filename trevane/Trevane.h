#pragma once

#include "BatchVariables.h"
#include "Bmp8.h"
#include "ColorValue.h"
#include "CopyFrame.h"
#include "PictureGeometry.h"
#include "SurfaceTable.h"
#include "TrackPalette.h"

#include <QWidget>

#include <array>

class QGroupBox;
class QLabel;
class QPushButton;

namespace kit {
class Dialogs;
}

namespace trevane {

class CopyFrameEdit;
class PictureView;
class Swatch;

// The track palette editor's one window: two picture views, two palette
// panels of 256 swatches, the palette file and batch buttons and the copy
// frame. The swatches' colours are the palettes; the copy frame's boxes are
// the selection.
class Trevane final : public QWidget {
    Q_OBJECT
public:
    // Temporary pictures of Draw go to workingFolder; empty: the current
    // working directory at the time of the Draw.
    explicit Trevane(kit::Dialogs &dialogs, QString workingFolder = {}, QWidget *parent = nullptr);
    ~Trevane() override;

    // Panel access: panel 1 or 2, index 0-255.
    [[nodiscard]] kit::ColorValue swatchColor(int panel, int index) const;
    void setSwatchColor(int panel, int index, kit::ColorValue color);
    [[nodiscard]] bool swatchMarked(int panel, int index) const;
    [[nodiscard]] Swatch *swatch(int panel, int index) const;
    // What the batch buttons last handed to a batch dialog and got back.
    [[nodiscard]] const batch::BatchVariables &batchVariables() const { return batch_; }

    // Picture state, per picture 1 or 2.
    [[nodiscard]] float pictureZoom(int picture) const;
    [[nodiscard]] Pan picturePan(int picture) const;
    [[nodiscard]] const QImage &pictureImage(int picture) const;

    // The controls, named as on the form.
    PictureView *Picture1;
    PictureView *Picture2;
    QLabel *Label1;
    QPushButton *LoadPic1;
    QPushButton *GetPal1;
    QPushButton *DrawPic1;
    QPushButton *SavePic1;
    QPushButton *Zoom1In;
    QPushButton *Zoom1Out;
    QLabel *Label3;
    QPushButton *LoadPic2;
    QPushButton *GetPal2;
    QPushButton *DrawPic2;
    QPushButton *SavePic2;
    QPushButton *Zoom2In;
    QPushButton *Zoom2Out;
    QLabel *Description1;
    QLabel *DIndex1;
    QLabel *Description2;
    QLabel *DIndex2;
    std::array<Swatch *, 256> Pal1{};
    std::array<Swatch *, 256> Pal2{};
    QLabel *Label2;
    QPushButton *LoadPal1;
    QPushButton *SavePal1;
    QPushButton *HSL;
    QPushButton *RGB_Button;
    QLabel *Label8;
    QPushButton *LoadPal2;
    QPushButton *SavePal2;
    QGroupBox *Frame1;
    QLabel *Palette1Name;
    QLabel *Palette2Name;
    QLabel *Label7;
    QLabel *Label9;
    CopyFrameEdit *CopyPal1;
    CopyFrameEdit *CopyPal1From;
    CopyFrameEdit *CopyPal1To;
    QLabel *Label10;
    QLabel *Label11;
    CopyFrameEdit *CopyPal2;
    CopyFrameEdit *CopyPal2From;
    CopyFrameEdit *CopyPal2To;
    QPushButton *CopyPal;

    // Handlers, one per control event.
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

    // Paints picture 1 or 2 into its view with its zoom and pan, after
    // clearing the view when asked.
    void paintView(int picture, bool clearFirst);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Picture {
        PictureView *view = nullptr;
        QPushButton *getPal = nullptr;
        QPushButton *draw = nullptr;
        QPushButton *save = nullptr;
        QPushButton *zoomIn = nullptr;
        QPushButton *zoomOut = nullptr;
        QString path;
        kit::BmpHeaders headers;
        std::array<kit::ColorValue, 256> storedPal{}; // the file's table as loaded
        QImage image;                                 // as loaded or last drawn
        float zoom = 1.0f;
        Pan pan;
        QPoint last; // pointer position of the last drag move
    };
    struct PanelFile {
        QString path;
        palfmt::RiffPalHeader header; // lasts the whole run
        QLabel *nameLabel = nullptr;
    };

    void buildControls();
    [[nodiscard]] std::array<Swatch *, 256> &panel(int p);
    [[nodiscard]] const std::array<Swatch *, 256> &panel(int p) const;
    [[nodiscard]] FrameTexts frameTexts() const;
    void clearMarks(int p);
    void showClickReadout(int p, int index);
    bool recomputeDestinationEnd();
    void frameError(const QString &message);
    void panelMouseDown(int p, int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void startSelection(int p, int index);
    void markRange(int p, int index);
    void setDestinationStart(int p, int index);
    void copyOneColour(int p, int index);
    void editColour(int p, int index);
    void loadPalette(int p);
    void savePalette(int p);
    [[nodiscard]] palfmt::Palette panelPalette(int p) const;
    [[nodiscard]] Picture &picture(int p) { return p == 1 ? pic1_ : pic2_; }
    [[nodiscard]] const Picture &picture(int p) const { return p == 1 ? pic1_ : pic2_; }
    [[nodiscard]] int pictureHeight(int p) const;
    void loadPicture(int p);
    void takePalette(int p);
    void drawPicture(int p);
    void savePicture(int p);
    void zoomIn(int p);
    void zoomOut(int p);
    void pictureMouseDown(int p);
    void pictureMouseMove(int p, Qt::MouseButtons buttons, QPoint position);
    void pictureMouseUp(int p);

    kit::Dialogs &dialogs_;
    QString workingFolder_;
    SurfaceTable SurfaceDesc;
    PanelFile pal1File_;
    PanelFile pal2File_;
    Picture pic1_;
    Picture pic2_;
    bool pressOnForm_ = false;
    batch::BatchVariables batch_; // the batch hand-over, kept until the next one
};

} // namespace trevane
