#pragma once

// The main window under test, opened afresh for every test function in a
// temporary working folder, its dialogs answered from a script. Tests reach
// the controls by their names on the form.
#include "CopyFrameEdit.h"
#include "PaletteGrid.h"
#include "PictureView.h"
#include "ScriptedDialogs.h"
#include "Swatch.h"
#include "Trevane.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>

namespace trevane::testing {

class WindowFixture {
protected:
    // For the test's init(): false when the window did not come up.
    [[nodiscard]] bool openWindow()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        dialogs_ = std::make_unique<kit::ScriptedDialogs>();
        w = std::make_unique<Trevane>(*dialogs_, dir_->path());
        for (int panel = 1; panel <= 2; ++panel)
            for (int i = 0; i < 256; ++i)
                swatches_[size_t(panel - 1)][size_t(i)]
                    = control<Swatch>(QStringLiteral("Pal%1_%2").arg(panel).arg(i));
        w->show();
        return dir_->isValid() && QTest::qWaitForWindowExposed(w.get());
    }

    // For the test's cleanup(): closes the window and returns how many dialogs
    // it asked for that the script did not answer.
    int closeWindow()
    {
        const int unexpected = dialogs_ ? dialogs_->unexpected : 0;
        w.reset();
        dialogs_.reset();
        dir_.reset();
        return unexpected;
    }

    // A control of `window` by its name on the form; a missing one ends the test run.
    template <typename T> static T *controlOf(const QWidget &window, const QString &name)
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    template <typename T> T *control(const QString &name) const { return controlOf<T>(*w, name); }
    QPushButton *button(const char *name) const
    {
        return control<QPushButton>(QLatin1String(name));
    }
    QLabel *label(const char *name) const { return control<QLabel>(QLatin1String(name)); }
    CopyFrameEdit *edit(const char *name) const
    {
        return control<CopyFrameEdit>(QLatin1String(name));
    }
    PictureView *pictureView(int picture) const
    {
        return control<PictureView>(QStringLiteral("Picture%1").arg(picture));
    }

    // The swatches of panel 1 or 2, index 0-255: the palettes.
    Swatch *swatch(int panel, int index) const
    {
        return swatches_.at(size_t(panel - 1)).at(size_t(index));
    }
    // Panel 1 or 2, the widget that draws its swatches and takes their input.
    PaletteGrid *grid(int panel) const
    {
        return control<PaletteGrid>(QStringLiteral("Pal%1").arg(panel));
    }
    // A point of a swatch in its grid, `inside` from its top-left corner.
    QPoint swatchPoint(int panel, int index, QPoint inside = QPoint(7, 7)) const
    {
        return swatch(panel, index)->rect().topLeft() + inside;
    }
    // A swatch's centre in the window.
    QPoint swatchCentre(int panel, int index) const
    {
        return grid(panel)->mapTo(w.get(), swatch(panel, index)->rect().center());
    }
    void clickSwatch(int panel, int index, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(grid(panel), button, modifiers, swatchPoint(panel, index));
    }
    kit::ColorValue swatchColor(int panel, int index) const
    {
        return swatch(panel, index)->color();
    }
    void setSwatchColor(int panel, int index, kit::ColorValue color) const
    {
        swatch(panel, index)->setColor(color);
    }
    bool swatchMarked(int panel, int index) const { return swatch(panel, index)->marked(); }

    QString path(const QString &name) const { return dir_->filePath(name); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<kit::ScriptedDialogs> dialogs_;
    std::unique_ptr<Trevane> w;

private:
    std::array<std::array<Swatch *, 256>, 2> swatches_ {};
};

} // namespace trevane::testing
