// The batch buttons of the main window driven as a user drives them: the copy
// frame filled by swatch clicks or typing, the real dialogs answered by keys and
// clicks while they run modally.
#include "MultiHSL.h"
#include "MultiRGB.h"
#include "SampleBox.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <functional>

using kit::ColorValue;
using trevane::CopyFrameEdit;
using trevane::batch::BatchFiller;

namespace {

// Both panels start as grey ramps, so an expected colour can be written as one number: panel 1
// holds grey(i) at index i, panel 2 grey(255 - i).
ColorValue grey(int v)
{
    return kit::makeColor(v, v, v);
}

using Panel = std::array<ColorValue, 256>;

// Closes a dialog that a failed check left open, so that the test goes on.
struct CloseGuard {
    QDialog *dialog;
    // A failed QVERIFY or QCOMPARE returns from the lambda that holds it, and this destructor then
    // ends the modal loop, which would otherwise keep the button press from returning. After Save
    // or Cancel the dialog is already hidden and its result is left alone.
    ~CloseGuard()
    {
        if (dialog->isVisible())
            dialog->reject();
    }
};

} // namespace

class TestTrevaneBatch : public QObject, private trevane::testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rgbCutsTheRangeToThirtyTwoAndSaves();
    void hslHandsOverThreeWithFillerAndCancels();
    void panelSevenMeansPanelTwo();
    void reversedRangeOpensNoDialog();
    void keyboardOnly();

private:
    Panel panel(int p) const;
    void type(CopyFrameEdit *field, const QString &text);
    // Presses a batch button and runs `inDialog` on the dialog once it is modal.
    // Returns false when no batch dialog came up.
    bool pressWhileOpen(QPushButton *button, const std::function<void(QDialog *)> &inDialog);
    static std::array<ColorValue, 32> samples(QDialog *dialog);
};

void TestTrevaneBatch::init()
{
    QVERIFY(openWindow());
}

void TestTrevaneBatch::cleanup()
{
    // QtTest runs this after every test function, so a dialog that the script did not expect fails
    // the test that caused it.
    QCOMPARE(closeWindow(), 0);
}

Panel TestTrevaneBatch::panel(int p) const
{
    // The colours are copied out, so a panel read before an action can be compared with the same
    // panel afterwards.
    Panel colours {};
    for (int i = 0; i < 256; ++i)
        colours[i] = swatchColor(p, i);
    return colours;
}

void TestTrevaneBatch::type(CopyFrameEdit *field, const QString &text)
{
    // The text goes in as key presses, not through setText(), so the field's own key handling
    // takes part; the compare at the end shows whether it took every character.
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

bool TestTrevaneBatch::pressWhileOpen(
    QPushButton *button, const std::function<void(QDialog *)> &inDialog)
{
    bool opened = false;
    // The timer has to be set before the click, because the click does not return while a modal
    // dialog runs. The dialog's own event loop then fires the timer, and inDialog works on the
    // open dialog from there.
    QTimer::singleShot(0, this, [&] {
        // With no modal dialog up this is null, and opened stays false for the caller to check.
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        const CloseGuard guard { dialog };
        inDialog(dialog);
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return opened;
}

std::array<ColorValue, 32> TestTrevaneBatch::samples(QDialog *dialog)
{
    // The boxes are read in the order of their numbers, CSamp_0 to CSamp_31, so position i is the
    // i-th colour of the batch and not a palette index.
    std::array<ColorValue, 32> colours {};
    for (int i = 0; i < 32; ++i)
        colours[i]
            = dialog->findChild<trevane::batch::SampleBox *>(QStringLiteral("CSamp_%1").arg(i))
                  ->color();
    return colours;
}

void TestTrevaneBatch::rgbCutsTheRangeToThirtyTwoAndSaves()
{
    // Plain click on 200, Shift-click on 255 of panel 1 (a grey ramp at start).
    clickSwatch(1, 200);
    clickSwatch(1, 255, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(edit("CopyPal1")->text(), QStringLiteral("1"));
    QCOMPARE(edit("CopyPal1From")->text(), QStringLiteral("200"));
    QCOMPARE(edit("CopyPal1To")->text(), QStringLiteral("255"));
    // The panels are read after the clicks, so only what the dialog does can make a difference
    // below.
    const Panel before1 = panel(1);
    const Panel before2 = panel(2);

    std::array<ColorValue, 32> shown {};
    const bool opened = pressWhileOpen(button("RGB_Button"), [&](QDialog *dialog) {
        QVERIFY(qobject_cast<trevane::batch::MultiRGB *>(dialog));
        shown = samples(dialog);
        // Red +10 %, then Save.
        QTest::keyClick(dialog->findChild<QSlider *>(QStringLiteral("RedSlide")), Qt::Key_PageUp);
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(QStringLiteral("SaveColors")), Qt::LeftButton);
    });
    QVERIFY(opened);
    for (int i = 0; i < 32; ++i)
        QCOMPARE(shown[i], grey(200 + i)); // 200-231, no filler
    // BatchLast is the last index of the batch, not its size: 200 to 255 would be 56 colours, cut
    // to 32, which gives 31. The cut is not written back to the To box, which keeps 255.
    QCOMPARE(w->batchVariables().BatchLast, qint16(31));
    QCOMPARE(edit("CopyPal1To")->text(), QStringLiteral("255"));

    const Panel after1 = panel(1);
    for (int i = 0; i < 256; ++i) {
        // Only red changes, and the integer division drops the fraction: index 200 expects 220 and
        // index 231 expects 254. Indexes 232 to 255 lay in the typed range but beyond the cut, so
        // they must keep their colour.
        const ColorValue expected = i >= 200 && i <= 231
            ? kit::makeColor(std::min(255, i * 110 / 100), i, i)
            : before1[i];
        QCOMPARE(after1[i], expected);
    }
    QCOMPARE(panel(2), before2);
}

void TestTrevaneBatch::hslHandsOverThreeWithFillerAndCancels()
{
    type(edit("CopyPal1"), QStringLiteral("1"));
    type(edit("CopyPal1From"), QStringLiteral("10"));
    type(edit("CopyPal1To"), QStringLiteral("12"));
    const Panel before1 = panel(1);
    const Panel before2 = panel(2);

    std::array<ColorValue, 32> shown {};
    std::array<ColorValue, 32> moved {};
    const bool opened = pressWhileOpen(button("HSL"), [&](QDialog *dialog) {
        QVERIFY(qobject_cast<trevane::batch::MultiHSL *>(dialog));
        shown = samples(dialog);
        // The samples are read again after the key, because Cancel has to discard a change that
        // was really made.
        QTest::keyClick(dialog->findChild<QSlider *>(QStringLiteral("LumSlide")), Qt::Key_PageUp);
        moved = samples(dialog);
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(QStringLiteral("CancelHSL")), Qt::LeftButton);
    });
    QVERIFY(opened);
    QCOMPARE(w->batchVariables().BatchLast, qint16(2));
    for (int i = 0; i < 32; ++i) {
        QCOMPARE(shown[i], i <= 2 ? grey(10 + i) : BatchFiller);
        // This checks both ways: the three colours 10 to 12 must move with the slider, and the 29
        // filler boxes must not.
        QCOMPARE(moved[i] != shown[i], i <= 2);
    }
    QCOMPARE(panel(1), before1);
    QCOMPARE(panel(2), before2);
}

void TestTrevaneBatch::panelSevenMeansPanelTwo()
{
    type(edit("CopyPal1"), QStringLiteral("7"));
    type(edit("CopyPal1From"), QStringLiteral("0"));
    type(edit("CopyPal1To"), QStringLiteral("4"));
    const Panel before1 = panel(1);

    std::array<ColorValue, 32> shown {};
    const bool opened = pressWhileOpen(button("RGB_Button"), [&](QDialog *dialog) {
        shown = samples(dialog);
        // The blue slider goes to its minimum in one action, which takes blue to 0 and leaves red
        // and green alone.
        dialog->findChild<QSlider *>(QStringLiteral("BlueSlide"))
            ->triggerAction(QAbstractSlider::SliderToMinimum);
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(QStringLiteral("SaveColors")), Qt::LeftButton);
    });
    QVERIFY(opened);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(shown[i], grey(255 - i)); // panel 2 runs from white down
        QCOMPARE(swatchColor(2, i), kit::makeColor(255 - i, 255 - i, 0));
    }
    // The To index is part of the range, so 4 is the last colour changed and 5 keeps its place in
    // the ramp, 255 - 5.
    QCOMPARE(swatchColor(2, 5), grey(250));
    QCOMPARE(panel(1), before1);
}

void TestTrevaneBatch::reversedRangeOpensNoDialog()
{
    type(edit("CopyPal1From"), QStringLiteral("20"));
    type(edit("CopyPal1To"), QStringLiteral("5"));
    const Panel before1 = panel(1);
    for (QPushButton *button : { button("RGB_Button"), button("HSL") }) {
        // Clearing the record for each button makes the count of one message below belong to this
        // press alone.
        dialogs_->clear();
        QVERIFY(!pressWhileOpen(button, [](QDialog *) {}));
        const auto messages = dialogs_->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QStringLiteral("Error"));
        QCOMPARE(messages[0].text, QStringLiteral("Must Select Low to High Index"));
    }
    QCOMPARE(panel(1), before1);
}

void TestTrevaneBatch::keyboardOnly()
{
    // From and To may be equal; the batch then holds a single colour.
    type(edit("CopyPal1From"), QStringLiteral("100"));
    type(edit("CopyPal1To"), QStringLiteral("100"));
    button("HSL")->setFocus();
    bool opened = false;
    // pressWhileOpen clicks with the mouse, so this test sets up its own timer and opens the
    // dialog by Space on the focused button.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<trevane::batch::MultiHSL *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        opened = true;
        const CloseGuard guard { dialog };
        // Tab to the luminance slider, all the way down by Home, Tab on to Save and
        // press it by Space.
        auto *lum = dialog->findChild<QSlider *>(QStringLiteral("LumSlide"));
        // Ten Tabs at most, so a slider that cannot be reached fails the compare below instead of
        // looping for ever.
        for (int i = 0; i < 10 && dialog->focusWidget() != lum; ++i)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), lum);
        QTest::keyClick(lum, Qt::Key_Home);
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("SaveColors"));
        for (int i = 0; i < 10 && dialog->focusWidget() != save; ++i)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), save);
        QTest::keyClick(save, Qt::Key_Space);
    });
    QTest::keyClick(button("HSL"), Qt::Key_Space);
    QVERIFY(opened);
    // The lowest luminance is black, whatever the colour was; the neighbour at 101 shows that the
    // batch ended at 100.
    QCOMPARE(swatchColor(1, 100), grey(0));
    QCOMPARE(swatchColor(1, 101), grey(101));
}

QTEST_MAIN(TestTrevaneBatch)
#include "tst_trevane_batch.moc"
