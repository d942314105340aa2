/*
 * Checks the way of a colour range from a panel into BatchVariables, through a dialog and back, as
 * handOverBatch() carries it out. FakePanels supplies the swatches and the three source texts,
 * FakeDialog plays the dialog, and kit::ScriptedDialogs collects the messages. A run ends as
 * Saved, Cancelled or Refused, and the panels are then compared with expected colours, often taken
 * from a second FakePanels that starts out the same. The last test uses the MultiRGB and MultiHSL
 * windows instead of the double.
 */
#include "BatchHandOver.h"
#include "MultiHSL.h"
#include "MultiRGB.h"
#include "SampleBox.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace trevane::batch;

namespace {

// Two panels of 256 swatches and the copy frame's source fields. Panel 1 holds
// (i, 0, 1), panel 2 (0, i, 2), so every colour tells its panel and index.
class FakePanels final : public BatchPanels {
public:
    FakePanels()
    {
        for (int i = 0; i < 256; ++i) {
            swatches[0][i] = kit::makeColor(i, 0, 1);
            swatches[1][i] = kit::makeColor(0, i, 2);
        }
    }
    kit::ColorValue swatchColour(int panel, int index) const override
    {
        // Panels count from 1 and the array from 0. Because at() throws for a panel or index out
        // of range, a wrong one shows up instead of reading other memory.
        return swatches.at(panel - 1).at(index);
    }
    void setSwatchColour(int panel, int index, kit::ColorValue colour) override
    {
        swatches.at(panel - 1).at(index) = colour;
    }
    QString sourcePanelText() const override { return sourcePanel; }
    QString sourceFirstText() const override { return sourceFirst; }
    QString sourceLastText() const override { return sourceLast; }

    std::array<std::array<kit::ColorValue, 256>, 2> swatches {};
    // The defaults name the whole of panel 1; tests replace the texts that matter to them.
    QString sourcePanel = QStringLiteral("1");
    QString sourceFirst = QStringLiteral("0");
    QString sourceLast = QStringLiteral("255");
};

// A dialog double: records what it was handed, then saves (turning every entry it
// got into a marker colour) or closes without saving.
struct FakeDialog {
    bool save = false;
    int shown = 0;
    BatchVariables seen;
    std::function<void()> whileOpen;

    BatchDialogShow show()
    {
        // The returned function holds a pointer to this object, so the FakeDialog has to stay
        // alive and in place for as long as the function is used.
        return [this](QWidget *, BatchVariables &batch) {
            ++shown;
            // Copied before whileOpen runs and before the save below, so seen holds the batch
            // exactly as it was handed over.
            seen = batch;
            // An empty std::function throws when called, and tests may leave this one unset.
            if (whileOpen)
                whileOpen();
            if (save) {
                // Overwrites the filler entries too, so that a write-back reaching past the range
                // would show in the panel. The marker (255, 255, i) cannot be mistaken for a
                // FakePanels colour, since those have a red or a green of 0.
                for (int i = 0; i < BatchCapacity; ++i)
                    batch.BatchColours[i] = kit::makeColor(255, 255, i);
                batch.BatchSaved = -1;
            }
        };
    }
};

} // namespace

// The data rows hold the source texts as typed, next to the numbers or the message expected from
// them. Each test builds its own panels, batch and dialogs, so no result depends on an earlier
// test.
class TestBatchHandOver : public QObject {
    Q_OBJECT
private slots:
    void handsOverTheRange_data();
    void handsOverTheRange();
    void saveWritesOnlyTheRangeBack();
    void cancelAndFrameLeaveThePanel();
    void writeBackTakesThePanelAgain();
    void refusedRanges_data();
    void refusedRanges();
    void realDialogsThroughTheHandOver();
};

void TestBatchHandOver::handsOverTheRange_data()
{
    QTest::addColumn<QString>("panelText");
    QTest::addColumn<QString>("fromText");
    QTest::addColumn<QString>("toText");
    QTest::addColumn<int>("panel");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // A batch holds 32 colours, so the range ends at 200 + 32 - 1 = 231.
    QTest::newRow("200-255 cut to the first 32") << "1"
                                                 << "200"
                                                 << "255" << 1 << 200 << 231;
    QTest::newRow("10-12 with grey filler") << "1"
                                            << "10"
                                            << "12" << 1 << 10 << 12;
    QTest::newRow("panel 7 is panel 2") << "7"
                                        << "40"
                                        << "49" << 2 << 40 << 49;
    QTest::newRow("panel 2") << "2"
                             << "0"
                             << "3" << 2 << 0 << 3;
    QTest::newRow("one colour") << "1"
                                << "77"
                                << "77" << 1 << 77 << 77;
    QTest::newRow("exactly 32 is not cut") << "1"
                                           << "0"
                                           << "31" << 1 << 0 << 31;
    // Both ends count, so 1 to 33 is 33 colours, one too many, while 0 to 31 in the row above just
    // fits.
    QTest::newRow("33 is cut") << "2"
                               << "1"
                               << "33" << 2 << 1 << 32;
    // Blanks around a number are ignored and fractions are rounded: 9.6 becomes 10 and 12.2
    // becomes 12.
    QTest::newRow("fractions and blanks") << " 1.0 "
                                          << "9.6"
                                          << " 12.2" << 1 << 10 << 12;
    // 10.5 goes down to 10 and 11.5 up to 12. Rounding with qRound() would give 11 for the first
    // index, so it does not meet this row.
    QTest::newRow("halves to the even index") << "1"
                                              << "10.5"
                                              << "11.5" << 1 << 10 << 12;
    QTest::newRow("panel 1.5 is panel 2") << "1.5"
                                          << "5"
                                          << "5" << 2 << 5 << 5;
    QTest::newRow("last swatch") << "1"
                                 << "255"
                                 << "255" << 1 << 255 << 255;
}

void TestBatchHandOver::handsOverTheRange()
{
    QFETCH(QString, panelText);
    QFETCH(QString, fromText);
    QFETCH(QString, toText);
    QFETCH(int, panel);
    QFETCH(int, from);
    QFETCH(int, to);

    FakePanels panels;
    panels.sourcePanel = panelText;
    panels.sourceFirst = fromText;
    panels.sourceLast = toText;
    kit::ScriptedDialogs dialogs;
    BatchVariables batch;
    FakeDialog dialog;

    QCOMPARE(
        handOverBatch(nullptr, panels, dialogs, batch, dialog.show()), BatchOutcome::Cancelled);
    QCOMPARE(dialog.shown, 1);
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(dialog.seen.BatchSaved, qint16(0));
    QCOMPARE(dialog.seen.BatchFrom, qint16(from));
    QCOMPARE(dialog.seen.BatchTo, qint16(to));
    // Counted from the start of the batch, not of the panel: 200 to 231 gives 31, and a single
    // colour gives 0.
    QCOMPARE(dialog.seen.BatchLast, qint16(to - from));
    for (int i = 0; i < BatchCapacity; ++i) {
        // For 10 to 12, entries 0 to 2 hold swatches and entries 3 to 31 must be filler.
        const kit::ColorValue expected
            = i <= to - from ? panels.swatchColour(panel, from + i) : BatchFiller;
        QCOMPARE(dialog.seen.BatchColours[i], expected);
    }
    // The copy frame itself is never changed.
    QCOMPARE(panels.sourceLast, toText);
}

void TestBatchHandOver::saveWritesOnlyTheRangeBack()
{
    FakePanels panels;
    panels.sourcePanel = QStringLiteral("2");
    panels.sourceFirst = QStringLiteral("10");
    panels.sourceLast = QStringLiteral("12");
    const FakePanels before;
    kit::ScriptedDialogs dialogs;
    BatchVariables batch;
    FakeDialog dialog;
    dialog.save = true;

    QCOMPARE(handOverBatch(nullptr, panels, dialogs, batch, dialog.show()), BatchOutcome::Saved);
    QCOMPARE(batch.BatchSaved, qint16(-1));
    for (int i = 0; i < 256; ++i) {
        QCOMPARE(panels.swatches[0][i], before.swatches[0][i]);
        // Swatch 10 takes entry 0 and swatch 12 entry 2. The dialog changed the other 29 entries
        // as well, but they must not reach the panel.
        const kit::ColorValue expected
            = i >= 10 && i <= 12 ? kit::makeColor(255, 255, i - 10) : before.swatches[1][i];
        QCOMPARE(panels.swatches[1][i], expected);
    }
    // The variables keep the hand-over until the next one.
    QCOMPARE(batch.BatchFrom, qint16(10));
    QCOMPARE(batch.BatchTo, qint16(12));
    QCOMPARE(batch.BatchLast, qint16(2));
}

void TestBatchHandOver::cancelAndFrameLeaveThePanel()
{
    FakePanels panels;
    panels.sourceFirst = QStringLiteral("10");
    panels.sourceLast = QStringLiteral("12");
    const FakePanels before;
    kit::ScriptedDialogs dialogs;
    BatchVariables batch;
    // A Save earlier leaves BatchSaved at -1; the next hand-over must not take that
    // for its own.
    batch.BatchSaved = -1;
    FakeDialog dialog; // closes without touching anything, as the frame does

    QCOMPARE(
        handOverBatch(nullptr, panels, dialogs, batch, dialog.show()), BatchOutcome::Cancelled);
    // The double did not touch this field, so the 0 has to come from the hand-over itself.
    QCOMPARE(batch.BatchSaved, qint16(0));
    QCOMPARE(panels.swatches, before.swatches);
}

void TestBatchHandOver::writeBackTakesThePanelAgain()
{
    FakePanels panels;
    panels.sourceFirst = QStringLiteral("0");
    panels.sourceLast = QStringLiteral("1");
    const FakePanels before;
    kit::ScriptedDialogs dialogs;
    BatchVariables batch;
    FakeDialog dialog;
    dialog.save = true;
    // Changes the source panel after the colours have been handed over but before they are written
    // back.
    dialog.whileOpen = [&] { panels.sourcePanel = QStringLiteral("2"); };

    QCOMPARE(handOverBatch(nullptr, panels, dialogs, batch, dialog.show()), BatchOutcome::Saved);
    // The colours were read from panel 1 before the dialog opened. The panel text is read again
    // for the write-back, so the saved colours go to the same indices of panel 2 and panel 1 stays
    // as it was.
    QCOMPARE(dialog.seen.BatchColours[1], before.swatches[0][1]);
    QCOMPARE(panels.swatches[0], before.swatches[0]);
    QCOMPARE(panels.swatches[1][1], kit::makeColor(255, 255, 1));
}

void TestBatchHandOver::refusedRanges_data()
{
    QTest::addColumn<QString>("panelText");
    QTest::addColumn<QString>("fromText");
    QTest::addColumn<QString>("toText");
    QTest::addColumn<QString>("message");
    const QString reversed = QStringLiteral("Must Select Low to High Index");
    const QString outside = QStringLiteral("Index must be between 0 and 255");
    // Passing both texts to one arg() call fills the places in a single pass, so a place marker
    // inside the quoted text would not be replaced.
    const auto noNumber = [](const char *role, const char *text) {
        return QStringLiteral("The %1 \"%2\" is not a number.")
            .arg(QLatin1String(role), QLatin1String(text));
    };
    QTest::newRow("20 to 5 is reversed") << "1"
                                         << "20"
                                         << "5" << reversed;
    // The two round to 6 and 5, which is still high to low.
    QTest::newRow("reversed after rounding") << "2"
                                             << "5.6"
                                             << "5.4" << reversed;
    QTest::newRow("first index no number") << "1"
                                           << "abc"
                                           << "5" << noNumber("Copy From first index", "abc");
    QTest::newRow("last index empty") << "1"
                                      << "3"
                                      << "" << noNumber("Copy From last index", "");
    QTest::newRow("exponent is no plain number")
        << "1"
        << "0"
        << "1e2" << noNumber("Copy From last index", "1e2");
    QTest::newRow("infinity") << "1"
                              << "0"
                              << "inf" << noNumber("Copy From last index", "inf");
    QTest::newRow("nan") << "1"
                         << "nan"
                         << "3" << noNumber("Copy From first index", "nan");
    QTest::newRow("first index negative") << "1"
                                          << "-1"
                                          << "5" << outside;
    // -0.4 would round to 0, and 255.4 further down to 255, both valid indices. The limits
    // therefore have to be tested before rounding.
    QTest::newRow("just below 0") << "1"
                                  << "-0.4"
                                  << "5" << outside;
    QTest::newRow("last index 256") << "1"
                                    << "250"
                                    << "256" << outside;
    QTest::newRow("just above 255") << "1"
                                    << "250"
                                    << "255.4" << outside;
    // BatchFrom and BatchTo are qint16 and cannot hold 70000, so the limits must be tested before
    // the number is narrowed.
    QTest::newRow("beyond 16 bits") << "1"
                                    << "0"
                                    << "70000" << outside;
    QTest::newRow("panel no number") << "one"
                                     << "0"
                                     << "3"
                                     << "The Copy From palette \"one\" is not a number.";
}

void TestBatchHandOver::refusedRanges()
{
    QFETCH(QString, panelText);
    QFETCH(QString, fromText);
    QFETCH(QString, toText);
    QFETCH(QString, message);

    FakePanels panels;
    panels.sourcePanel = panelText;
    panels.sourceFirst = fromText;
    panels.sourceLast = toText;
    const FakePanels before;
    kit::ScriptedDialogs dialogs;
    BatchVariables batch;
    FakeDialog dialog;
    // Set to save, so that a dialog opened in spite of the refusal would also change the swatches.
    dialog.save = true;

    QCOMPARE(handOverBatch(nullptr, panels, dialogs, batch, dialog.show()), BatchOutcome::Refused);
    QCOMPARE(dialog.shown, 0);
    const QList<kit::ScriptedDialogs::Shown> messages = dialogs.messages();
    // A failed QCOMPARE leaves the test function, so messages[0] is read only when there is
    // exactly one message.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QStringLiteral("Error"));
    QCOMPARE(messages[0].text, message);
    QCOMPARE(panels.swatches, before.swatches);
    QCOMPARE(batch.BatchSaved, qint16(0));
}

void TestBatchHandOver::realDialogsThroughTheHandOver()
{
    FakePanels panels;
    panels.sourceFirst = QStringLiteral("100");
    panels.sourceLast = QStringLiteral("101");
    kit::ScriptedDialogs dialogs;
    BatchVariables batch;

    // MultiRGB: red +10% on swatches 100 and 101 of panel 1, then Save.
    bool wasModal = false;
    // handOverBatch() does not return while the modal dialog is open, so the input has to be
    // queued beforehand. The timer then fires from the event loop of the dialog.
    QTimer::singleShot(0, this, [&] {
        auto *open = qobject_cast<MultiRGB *>(QApplication::activeModalWidget());
        // On failure this leaves the lambda, not the test; wasModal tells the code outside whether
        // the dialog was found.
        QVERIFY(open);
        wasModal = true;
        auto *red = open->findChild<QSlider *>(QStringLiteral("RedSlide"));
        QTest::keyClick(red, Qt::Key_PageUp);
        QTest::mouseClick(
            open->findChild<QPushButton *>(QStringLiteral("SaveColors")), Qt::LeftButton);
    });
    QCOMPARE(handOverBatch(nullptr, panels, dialogs, batch, showMultiRGB), BatchOutcome::Saved);
    QVERIFY(wasModal);
    // One page step is +10%: 100 * 110 / 100 = 110, and 101 gives 111 with the fraction dropped.
    // Swatch 102 lies past the range and keeps its red.
    QCOMPARE(panels.swatches[0][100], kit::makeColor(110, 0, 1));
    QCOMPARE(panels.swatches[0][101], kit::makeColor(111, 0, 1));
    QCOMPARE(panels.swatches[0][102], kit::makeColor(102, 0, 1));

    // MultiHSL: luminance moved, then the window closed by its frame.
    wasModal = false;
    // Taken after the first save, so the comparison below includes the new reds 110 and 111.
    const auto before = panels.swatches;
    QTimer::singleShot(0, this, [&] {
        auto *open = qobject_cast<MultiHSL *>(QApplication::activeModalWidget());
        QVERIFY(open);
        wasModal = true;
        QTest::keyClick(open->findChild<QSlider *>(QStringLiteral("LumSlide")), Qt::Key_PageUp);
        open->close();
    });
    // The batch still carries BatchSaved -1 from the MultiRGB run, so the outcome Cancelled also
    // depends on the hand-over clearing it first.
    QCOMPARE(handOverBatch(nullptr, panels, dialogs, batch, showMultiHSL), BatchOutcome::Cancelled);
    QVERIFY(wasModal);
    QCOMPARE(panels.swatches, before);
    QVERIFY(dialogs.shown.isEmpty());
}

// The windows and timers above need the application object that QTEST_MAIN creates before running
// the tests.
QTEST_MAIN(TestBatchHandOver)
#include "tst_batch_handover.moc"
