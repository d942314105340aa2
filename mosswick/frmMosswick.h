#pragma once

#include "ColorValue.h"
#include "Dialogs.h"
#include "PaletteTypes.h"

#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;

namespace mosswick {

class frmAbout;
class RectangleShape;
class Swatch;
class SwatchGrid;

// The converter window: a 16 × 16 grid of swatches holding the palette, a
// readout of one colour, copy, paste and edit of single colours, loading a
// palette from any of the six kinds of file and saving it in one of four formats.
class frmMosswick : public QWidget {
    Q_OBJECT
public:
    explicit frmMosswick(kit::Dialogs &dialogs, QWidget *parent = nullptr);
    ~frmMosswick() override;

    // The form state, for the program's tests and tools.
    [[nodiscard]] qint16 selectionLocked() const { return SelectionLocked; }
    [[nodiscard]] qint16 selectedIndex() const { return SelectedIndex; }
    [[nodiscard]] kit::ColorValue copiedColor() const { return CopiedColor; }
    // Nothing until a format is chosen or a palette is loaded.
    [[nodiscard]] std::optional<palfmt::SaveFormat> saveFormat() const { return SaveFormat; }

    // Loads path as Load Palette does after its dialog: a file named on the
    // command line or dropped on the window.
    void openPaletteFile(const QString &path);

protected:
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormLoad();
    void FormResize();
    void FormUnload();
    void FormClick();
    void FormMouseMove();

    void Picture1Click(int index);
    void Picture1DblClick(int index);
    void Picture1MouseDown(int index, Qt::MouseButton button, QPoint globalPos);
    void Picture1MouseMove(int index);

    void cmdCopyClick();
    void cmdPasteClick();
    void cmdLoadClick();
    void cmdSaveAsClick();
    void Command1Click();
    void mnuEditClick();
    void mnuCopyClick();
    void mnuPasteClick();
    void JASCClick();
    void MSClick();
    void SCClick();
    void SC2Click();

    // Reads SourceFileName into the tables and the swatches and selects the
    // save format of its kind; on failure nothing visible changes.
    [[nodiscard]] kit::Result<void> LoadPalette();
    // Writes the tables to DestFileName in the given format, replacing the file whole.
    [[nodiscard]] kit::Result<void> SavePalette(palfmt::SaveFormat format);

    void showReadout(int index);
    void clearReadout();
    void editColor(int index);
    void checkSaveFormatButton(palfmt::SaveFormat format);
    [[nodiscard]] bool isBackground(QPointF position) const;

    kit::Dialogs &dialogs_;

    SwatchGrid *grid_; // draws the swatches of Picture1 and takes their input
    std::array<Swatch *, palfmt::PaletteSize> Picture1 {};
    QGroupBox *Frame1;
    QLabel *lblRedLabel;
    QLabel *lblGreenLabel;
    QLabel *lblBlueLabel;
    QLabel *lblIndexLabel;
    QLabel *lblHexLabel;
    QLabel *lblRed;
    QLabel *lblGreen;
    QLabel *lblBlue;
    QLabel *lblIndex;
    QLabel *lblHex;
    QPushButton *cmdCopy;
    QPushButton *cmdPaste;
    QGroupBox *Frame2;
    QRadioButton *JASC;
    QRadioButton *MS;
    QRadioButton *SC;
    QRadioButton *SC2;
    QPushButton *cmdLoad;
    QPushButton *cmdSaveAs;
    QPushButton *Command1;
    RectangleShape *Shape1;
    QMenu *mnuRightClick;
    QMenu *mnuMenu;
    QAction *mnuEdit;
    QAction *mnuCopy;
    QAction *mnuPaste;
    frmAbout *about_ = nullptr;

    qint16 SelectionLocked = 0;
    qint16 SelectedIndex = -1;
    kit::ColorValue CopiedColor = 0;
    QString SourceFileName;
    QString DestFileName;
    std::optional<palfmt::SaveFormat> SaveFormat; // nothing: none chosen yet
    // The converter tables: what a load read and what a save writes, refilled
    // from the swatches before each save.
    palfmt::Palette palette_ {};
    // Load and Save share one file dialog, which starts with the last name chosen.
    QString lastFileName_;
    bool backgroundPressed_ = false;
};

} // namespace mosswick
