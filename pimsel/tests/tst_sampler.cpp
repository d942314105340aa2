// The sampler window on a scripted screen: start-up, sampling arithmetic,
// keys, rolling, settings and help.
#include "Controls.h"
#include "Readout.h"
#include "SampleSwatch.h"
#include "ScriptedDialogs.h"
#include "ScriptedSamplerPlatform.h"
#include "TestFiles.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace pimsel;

namespace {

// The colour of the scripted screen at (x, y): red and green the low bytes of
// the coordinates, blue their high bits.
QRgb screenColor(int x, int y)
{
    // Within 4096 x 4096 no two positions share a colour: (300, 200) gives red 44, green 200, blue
    // 1, while (44, 200) gives blue 0. A sample taken 256 pixels off therefore shows up too.
    return qRgb(x & 255, y & 255, ((x >> 8) & 15) | (((y >> 8) & 15) << 4));
}

QImage codedScreen(int width, int height)
{
    // RGB32 reads back with full alpha, as qRgb() gives it, so pixels can be compared with
    // screenColor() without masking.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, screenColor(x, y));
    return image;
}

// One sampler window with everything it depends on. The form is declared last and so destroyed
// first, while the platform, dialogs and folders handed to it still exist.
struct Fixture {
    QTemporaryDir program;
    QTemporaryDir config;
    ScriptedSamplerPlatform platform;
    kit::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;

    // The screen is there before the window is made, so a test can still set up the platform
    // between constructing the fixture and calling start().
    Fixture() { platform.screen = codedScreen(400, 300); }

    void start(const QByteArray &ini = {})
    {
        // A null array, the default, leaves the settings file as it is, which may be none. A
        // second start() without argument thus reads what the window before it wrote.
        if (!ini.isNull())
            QVERIFY(kit::writeTestFile(iniPath(), ini));
        // Two separate folders, so that a path built on the wrong one is noticed: the settings and
        // help files are expected in the program folder.
        form = std::make_unique<TForm1>(
            TForm1::Environment { platform, dialogs, program.path(), config.path() });
        form->activateWindow();
        // key() relies on QApplication::focusWidget(), which is null as long as no window of the
        // program is active.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    [[nodiscard]] QString iniPath() const { return program.path() + "/pimsel.ini"; }

    // A key as the user types it: to the focused control of the window.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // With no focused widget, or one in another window such as a test's host widget, the key
        // goes to the form itself.
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != form.get())
            target = form.get();
        QTest::keyClick(target, k, modifiers);
    }
    // Runs one tick directly instead of waiting for the timer. It does so even when the timer is
    // stopped, which lets tests show that a tick while frozen changes nothing.
    void sampleAt(QPoint pos)
    {
        platform.pointer = pos;
        form->Timer1Timer();
    }
    // Started, with a sample of an even screen drawn and settled.
    void startOnEvenScreen()
    {
        // The screen is filled only after start-up and then sampled once, so the view, the swatch
        // and the colour readouts already hold the even colour before a test begins to count
        // paints.
        start();
        platform.screen.fill(qRgb(50, 60, 70));
        sampleAt({ 100, 100 });
        // Lets the paint events of that sample be delivered now. Otherwise they would be counted
        // by the event filters that a test installs next.
        QTest::qWait(20);
    }
    template <typename T> [[nodiscard]] T *control(const QString &name) const
    {
        // The namespace has to be named: the member template hides the function of the same name.
        return pimsel::control<T>(form.get(), name);
    }
    [[nodiscard]] QLabel *label(const QString &name) const { return control<QLabel>(name); }
    [[nodiscard]] QTimer *timer() const { return control<QTimer>("Timer1"); }
    [[nodiscard]] QStringList readouts() const
    {
        // The order is that of the keys F1 to F5, which copy these texts one by one. The expected
        // lists in the tests depend on it.
        return { label("LabelHexFarve")->text(), label("LabelColorName")->text(),
            label("LabelDecimal")->text(), label("LabelTColor")->text(),
            label("LabelPosition")->text() };
    }
    // Gives null if no button is checked, a state the settings can bring about by setting all four
    // to 0.
    [[nodiscard]] QRadioButton *selectedZoom() const
    {
        for (const char *name : { "RBut1x", "RBut2x", "RBut4x", "RBut8x" })
            if (auto *b = control<QRadioButton>(name); b->isChecked())
                return b;
        return nullptr;
    }
};

QString selectedName(QRadioButton *button)
{
    // "none" is the word the zoom data rows use for a window without a checked button.
    return button ? button->objectName() : QStringLiteral("none");
}

} // namespace

// Each test makes its own Fixture, with fresh folders and a fresh platform, so the tests can run
// alone or in any order. The window is driven by calls, simulated input and scripted motion, and
// judged by its state, its drawn pixels and what the platform and the dialogs recorded.
class TestSampler : public QObject {
    Q_OBJECT
private slots:
    void startsWithDefaultsAndPlaceholders();
    void layoutPlacesEveryControl();
    void readoutsDrawAsPlainLabels_data();
    void readoutsDrawAsPlainLabels();
    void readoutsRedrawAsPlainLabels_data();
    void readoutsRedrawAsPlainLabels();
    void swatchDrawsAsABoxedLabel_data();
    void swatchDrawsAsABoxedLabel();
    void shrinkingKeepsThePanelWhole_data();
    void shrinkingKeepsThePanelWhole();
    void samplesSquareAt4x();
    void viewIsDrawnInItsFrame();
    void zoomButtonsMagnify_data();
    void zoomButtonsMagnify();
    void stillPointerTakesNoSample();
    void onlyWhatChangedIsDrawnAgain();
    void loneChangeIsDrawnWithinTheTick_data();
    void loneChangeIsDrawnWithinTheTick();
    void motionReportsWakeTheSampler();
    void motionWhileSamplingIsOffIsSampledOnResuming_data();
    void motionWhileSamplingIsOffIsSampledOnResuming();
    void pointerMovedByKeysIsFollowedWithoutReport();
    void screenEdgeShowsBlackAndFailedReadIsAllBits();
    void zoomFromSettingsAndKeys_data();
    void zoomFromSettingsAndKeys();
    void savedPositionFarOutsideIsKept();
    void savedPositionBeyondReachIsBounded_data();
    void savedPositionBeyondReachIsBounded();
    void ctrlPausesAndResumes();
    void arrowsMovePointerOnlyWithAlt();
    void functionKeysCopyReadouts();
    void f9CopiesFreshPictureWithoutCrosshairWhilePaused();
    void clipboardErrorGoesToErrorDisplay();
    void closeWritesSettingsThatTheNextStartReads();
    void unwritableSettingsReportFirstFailure();
    void rollHeights_data();
    void rollHeights();
    void rollWhilePausedStaysPaused();
    void windowManagerShadingRollsToo();
    void minimiseAndRestore();
    void maximiseIsRefused();
    void helpButton();
};

void TestSampler::startsWithDefaultsAndPlaceholders()
{
    Fixture f;
    f.start();
    QCOMPARE(f.form->pos(), QPoint(100, 50));
    QCOMPARE(f.form->windowTitle(), "Pimsel v1.4");
    QVERIFY(f.form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!f.form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(selectedName(f.selectedZoom()), "RBut4x");
    // The view is 48 pixels wide and shows 2 x 6 = 12 screen pixels, so each one gets 48 / 12 = 4.
    QCOMPARE(f.form->halfSize(), 6);
    QVERIFY(!f.form->sampling().frozen());
    QVERIFY(f.form->sampling().samplingWanted());
    QVERIFY(f.timer()->isActive());
    QCOMPARE(f.timer()->interval(), 50);
    QCOMPARE(f.form->lineBreak(), "\r\n");
    QCOMPARE(f.form->helpFilePath(), f.program.path() + "/pimsel.hlp");
    QCOMPARE(f.form->settings().path(), f.iniPath());
    // 4x was selected already, so start-up took no sample.
    QCOMPARE(f.platform.grabs, 0);
    // These are the texts of the layout, not of a sample: a sampled black reads "0,0,0" and
    // "Black", without padding. They prove that no sample has overwritten the readouts.
    QCOMPARE(
        f.readouts(), QStringList({ "000000", "clSilver", "000,000,000", "$00000000", "0, 0" }));
    // This is the height that rolling down returns to. It has to be right before the first roll,
    // as nothing else tells the window how far to open.
    QCOMPARE(f.form->savedClientHeight(), f.form->height());
}

void TestSampler::layoutPlacesEveryControl()
{
    Fixture f;
    f.start();
    TForm1 &w = *f.form;
    // The four arms stop short of client pixel (27, 27) and leave it open. The view starts at
    // client (3, 3), so that is view pixel (24, 24), where the block of the sampled pixel begins
    // at each zoom: 24 x 1, 12 x 2, 6 x 4 and 3 x 8 are all 24.
    QCOMPARE(f.control<QFrame>("StaticTextLodret")->geometry(), QRect(27, 23, 1, 4));
    QCOMPARE(f.control<QFrame>("StaticTextLodret2")->geometry(), QRect(27, 28, 1, 4));
    QCOMPARE(f.control<QFrame>("StaticTextVandret")->geometry(), QRect(23, 27, 4, 1));
    QCOMPARE(f.control<QFrame>("StaticTextVandret2")->geometry(), QRect(28, 27, 4, 1));
    QCOMPARE(f.control<QRadioButton>("RBut1x")->geometry(), QRect(62, 0, 37, 17));
    QCOMPARE(f.control<QRadioButton>("RBut8x")->geometry(), QRect(62, 60, 37, 17));
    QCOMPARE(f.control<QRadioButton>("RBut2x")->toolTip(), " 2x zoom ");
    QCOMPARE(f.label("LabelPixelFarve")->geometry(), QRect(2, 81, 63, 19));
    QCOMPARE(f.control<QToolButton>("SButHelp")->geometry(), QRect(71, 81, 28, 19));
    QCOMPARE(f.control<QToolButton>("SButHelp")->font().pixelSize(), 9);
    // The panel's last column is 105 + 120 - 1 = 224 and its last row 2 + 102 - 1 = 103. The
    // limits for the window size further down follow from this and have to change with it.
    QCOMPARE(f.control<QFrame>("PanelData")->geometry(), QRect(105, 2, 120, 102));
    QCOMPARE(f.label("LabelPosition")->geometry(), QRect(6, 82, 89, 13));
    QCOMPARE(f.label("Label6")->geometry(), QRect(97, 82, 17, 13));
    // The key shown beside the position is the one that copies it, so this text and the key
    // handling must agree.
    QCOMPARE(f.label("Label6")->text(), "F5");
    QCOMPARE(f.label("LabelTColor")->toolTip(), " TColor ");
    QCOMPARE(f.label("LabelHexFarve")->palette().color(QPalette::Window), QColor(255, 255, 200));
    QCOMPARE(f.label("Label1")->palette().color(QPalette::Window), QColor(200, 200, 255));
    QCOMPARE(f.label("LabelColorName")->palette().color(QPalette::Window), QColor(200, 200, 255));
    QCOMPARE(f.label("Label2")->palette().color(QPalette::Window), QColor(255, 255, 200));
    QCOMPARE(w.font().pixelSize(), 12);
    // Just large enough for the panel, with a small margin.
    QVERIFY(w.width() > 225 && w.width() <= 232);
    QVERIFY(w.height() > 104 && w.height() <= 111);
    // The crosshair is black on every desktop theme.
    for (const char *line :
        { "StaticTextLodret", "StaticTextLodret2", "StaticTextVandret", "StaticTextVandret2" })
        QCOMPARE(f.control<QFrame>(line)->palette().color(QPalette::Window), QColor(Qt::black));
}

namespace {

// A label or a readout filled light yellow, as the window shows it, drawn.
QImage drawn(QLabel &label, QSize size, const QColor &background)
{
    // Gives the label the same size as the image, so the picture is exactly the widget. Its place
    // in the parent plays no part in what render() draws here.
    label.setGeometry(QRect(QPoint(6, 6), size));
    QPalette palette = label.palette();
    palette.setColor(QPalette::Window, background);
    label.setPalette(palette);
    label.setAutoFillBackground(true);
    QImage image(size, QImage::Format_RGB32);
    // Magenta is in neither widget's colours. A pixel that one of two compared widgets leaves
    // unpainted stays magenta and makes the pictures differ.
    image.fill(Qt::magenta);
    // render() draws the whole widget into the image without its window having to be shown, so the
    // host widgets in these tests can stay hidden.
    label.render(&image);
    return image;
}

} // namespace

void TestSampler::readoutsDrawAsPlainLabels_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("HTML code") << "FF8000";
    QTest::newRow("colour identifier") << "clSilver";
    QTest::newRow("decimal") << "255,128,0";
    QTest::newRow("TColor") << "$00ECEBEA";
    QTest::newRow("position with a minus") << "-1234, 567";
    QTest::newRow("letters below the baseline") << "Fuchsia gjpqy";
    // Does not fit the readout, so the clipping at its edges has to match a plain label's as well.
    QTest::newRow("wider than the readout") << "-2147483648, -2147483648";
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    // Readouts reuse the glyphs of characters and pairs they have drawn:
    // every digit beside every digit, and pairs that kern or join.
    for (int d = 0; d < 10; ++d) {
        // Each digit gets two rows of five pairs, which keeps the texts short. For 3 and half 5
        // the text is "3536373839": it holds 35 to 39 and, in between, 53, 63, 73 and 83.
        for (const int half : { 0, 5 }) {
            QString pairs;
            for (int e = half; e < half + 5; ++e)
                pairs += QString::number(d) + QString::number(e);
            QTest::addRow("digit %d beside %d-%d", d, half, half + 4) << pairs;
        }
    }
    QTest::newRow("position at the edges") << "-1, 1279";
    QTest::newRow("pairs that kern") << "AVATAR To Wa";
    QTest::newRow("pairs that may join") << "ffi fl ff";
}

void TestSampler::readoutsDrawAsPlainLabels()
{
    QFETCH(QString, text);
    Fixture f;
    f.start();
    // The window's readouts draw their text themselves, pixel for pixel as
    // a plain label of the window's font and the same alignment does.
    auto *readout = f.label("LabelHexFarve");
    // Makes sure the window really uses the class compared below. Without this the test could pass
    // on a Readout that the window does not have.
    QVERIFY(qobject_cast<Readout *>(readout));
    QWidget host;
    // Both labels inherit the host's font, so one setFont() on the host changes them together.
    host.setFont(f.form->font());
    QLabel label(text, &host);
    Readout own(text, &host);
    label.setAlignment(own.alignment());
    const QColor yellow(255, 255, 200);
    // Compares whole images, so a single pixel of different antialiasing or a shift by one pixel
    // fails the row.
    QCOMPARE(drawn(own, readout->size(), yellow), drawn(label, readout->size(), yellow));
    // Drawn again after learning its glyphs, and in another font.
    QCOMPARE(drawn(own, readout->size(), yellow), drawn(label, readout->size(), yellow));
    // 15 pixels instead of the window's 12: glyphs kept from the earlier drawings would now have
    // the wrong size and show in the comparison.
    QFont larger = f.form->font();
    larger.setPixelSize(15);
    host.setFont(larger);
    QCOMPARE(drawn(own, readout->size(), yellow), drawn(label, readout->size(), yellow));
}

void TestSampler::readoutsRedrawAsPlainLabels_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("last digits") << QStringList { "1150, 850", "1151, 850", "1151, 857" };
    QTest::newRow("first digit") << QStringList { "1150, 850", "2150, 850", "9999, 9999" };
    QTest::newRow("shorter and longer") << QStringList { "1150, 850", "11, 8", "-1150, -850" };
    // "0, 0 " differs from "0, 0" only by a trailing space: the text changes while the picture
    // stays the same. The empty text before them must wipe out everything drawn earlier.
    QTest::newRow("to nothing and back") << QStringList { "1150, 850", "", "0, 0", "0, 0 " };
    QTest::newRow("colour names") << QStringList { "clSilver", "clSkyBlue", "clFuchsia",
        "clWhite" };
    // A changed character can move its neighbours by kerning, so the part to draw again may begin
    // before the first differing letter.
    QTest::newRow("pairs that kern between") << QStringList { "To 1", "To 7", "AV", "AVATAR To" };
}

void TestSampler::readoutsRedrawAsPlainLabels()
{
    QFETCH(QStringList, texts);
    Fixture f;
    f.start();
    // A readout draws again only the part of it where a new text differs:
    // what the window shows is a plain label's picture of each text.
    QWidget host;
    host.setFont(f.form->font());
    // Room for both labels side by side: the position readout is 89 pixels wide, so they take
    // columns 0 to 88 and 100 to 188 and do not overlap.
    host.resize(200, 20);
    const QSize size = f.label("LabelPosition")->size();
    Readout own(QString(), &host);
    QLabel label(&host);
    label.setAlignment(own.alignment());
    const QColor yellow(255, 255, 200);
    // Same fill for both, so that only the text can make a difference. The fill is also what
    // clears the old text in the plain label.
    for (QLabel *each : { static_cast<QLabel *>(&own), &label }) {
        QPalette palette = each->palette();
        palette.setColor(QPalette::Window, yellow);
        each->setPalette(palette);
        each->setAutoFillBackground(true);
    }
    own.setGeometry(QRect(QPoint(0, 0), size));
    label.setGeometry(QRect(QPoint(100, 0), size));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    for (const QString &text : texts) {
        own.setText(text);
        label.setText(text);
        // Each text has to be painted before the next is set. Otherwise several changes would
        // merge into one paint and the step from one text to the next would go untested.
        QCoreApplication::processEvents();
        // Reads the pixels the window shows, with what earlier paints left there. render() would
        // draw the widget whole and hide a leftover of the old text.
        const QImage shown = host.screen()->grabWindow(host.winId()).toImage();
        QCOMPARE(shown.copy(QRect(QPoint(0, 0), size)), shown.copy(QRect(QPoint(100, 0), size)));
    }
}

void TestSampler::swatchDrawsAsABoxedLabel_data()
{
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << QColor(Qt::black);
    QTest::newRow("white") << QColor(Qt::white);
    QTest::newRow("red") << QColor(255, 0, 0);
    QTest::newRow("mid grey") << QColor(118, 118, 118);
}

void TestSampler::swatchDrawsAsABoxedLabel()
{
    QFETCH(QColor, color);
    Fixture f;
    f.start();
    auto *swatch = f.label("LabelPixelFarve");
    // As with the readouts, the window's own swatch must be of the class that is compared with the
    // boxed label below.
    QVERIFY(qobject_cast<SampleSwatch *>(swatch));
    // The plain label below gets line width 1 to match. The two pictures are comparable only while
    // this holds.
    QCOMPARE(swatch->frameWidth(), 1);
    QWidget host;
    QLabel boxed(&host);
    boxed.setFrameStyle(QFrame::Box | QFrame::Plain);
    boxed.setLineWidth(1);
    SampleSwatch own(&host);
    QCOMPARE(drawn(own, swatch->size(), color), drawn(boxed, swatch->size(), color));
}

void TestSampler::shrinkingKeepsThePanelWhole_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::newRow("120 x 60") << QSize(120, 60);
    QTest::newRow("narrower only") << QSize(150, 200);
    QTest::newRow("lower only") << QSize(300, 50);
    QTest::newRow("nothing") << QSize(0, 0);
}

void TestSampler::shrinkingKeepsThePanelWhole()
{
    QFETCH(QSize, asked);
    Fixture f;
    f.start();
    const QRect panel = f.control<QFrame>("PanelData")->geometry();
    // resize() keeps to the minimum size, so the window ends up larger than asked wherever the
    // panel would be cut.
    f.form->resize(asked);
    QVERIFY2(f.form->rect().contains(panel),
        qPrintable(QStringLiteral("%1 x %2").arg(f.form->width()).arg(f.form->height())));
    // QRect::right() and bottom() are the last pixels inside, 224 and 103 here. The minimum must
    // exceed them, as a width of 224 would cut off column 224.
    QVERIFY(f.form->minimumWidth() > panel.right() && f.form->minimumHeight() > panel.bottom());
    // Rolling up goes below the minimum; rolled down, it holds again.
    f.form->WMNCLButtonDblClk(2);
    QCOMPARE(f.form->clientHeight(), 0);
    f.form->WMNCLButtonDblClk(2);
    f.form->resize(asked);
    QVERIFY(f.form->rect().contains(panel));
}

void TestSampler::samplesSquareAt4x()
{
    Fixture f;
    f.start();
    f.sampleAt({ 100, 100 });
    // The square runs from 100 - 6 = 94 to 105. With an even side there is no middle pixel: six
    // pixels lie before the sampled one and five after it.
    QCOMPARE(f.form->lastSample().sourceRect, QRect(94, 94, 12, 12));
    // Screen pixel (100, 100) fills client pixels 27-30, view pixels 24-27.
    const QImage &view = f.form->lastSample().magnified;
    for (int y = 24; y <= 27; ++y)
        for (int x = 24; x <= 27; ++x)
            QCOMPARE(view.pixel(x, y), screenColor(100, 100));
    // One view pixel to the left of the block and one diagonally past it: these catch a
    // magnification that is off by one, which the inside of the block would not show.
    QCOMPARE(view.pixel(23, 24), screenColor(99, 100));
    QCOMPARE(view.pixel(28, 28), screenColor(101, 101));
    QCOMPARE(view.pixel(0, 0), screenColor(94, 94));
    QCOMPARE(view.pixel(47, 47), screenColor(105, 105));
    // (100, 100) is red 100, green 100, blue 0.
    QCOMPARE(f.readouts(), QStringList({ "646400", "", "100,100,0", "$00006464", "100, 100" }));
    // Red is the lowest byte: 100 + 100 x 256 = 0x6464. The HTML code has red first instead, which
    // the F9 test shows on pure red: "FF0000" beside "$000000FF".
    QCOMPARE(f.form->pixelColor(), 0x6464);
    QCOMPARE(f.form->lastSamplePos(), QPoint(100, 100));
    QCOMPARE(f.label("LabelPixelFarve")->palette().color(QPalette::Window), QColor(100, 100, 0));
}

void TestSampler::viewIsDrawnInItsFrame()
{
    Fixture f;
    f.start();
    f.sampleAt({ 100, 100 });
    f.control<QFrame>("StaticTextLodret")->hide(); // the crosshair would cover pixel (27, 25)
    // Draws the form with its child widgets, which is why the crosshair arm had to be hidden
    // first.
    const QImage shot = f.form->grab().toImage();
    // The frame: the lines x = 2, x = 51, y = 2 and y = 51, each whole.
    for (int i = 2; i <= 51; ++i) {
        // The view takes client pixels 3 to 50 both ways, so the frame is the ring of single
        // pixels round it, 50 x 50 with its corners at 2 and 51.
        for (const QPoint at : { QPoint(2, i), QPoint(51, i), QPoint(i, 2), QPoint(i, 51) })
            QCOMPARE(shot.pixel(at), qRgb(0, 0, 0));
    }
    // Just outside the ring: a thicker frame or one drawn over the margin would be black here.
    QVERIFY(shot.pixel(1, 1) != qRgb(0, 0, 0));
    QVERIFY(shot.pixel(52, 30) != qRgb(0, 0, 0));
    // Inside it the view: client pixel (3, 3) shows screen pixel (94, 94).
    QCOMPARE(shot.pixel(3, 3), screenColor(94, 94));
    QCOMPARE(shot.pixel(50, 50), screenColor(105, 105));
    // Client (27, 25) is view (24, 22). Divided by 4 that is column 6 and row 5 of the square, so
    // screen pixel (94 + 6, 94 + 5).
    QCOMPARE(shot.pixel(27, 25), screenColor(100, 99));
}

void TestSampler::zoomButtonsMagnify_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("halfSize");
    // In each row the half size times the zoom is 24, half the side of the view: 24 x 1, 12 x 2
    // and 3 x 8.
    QTest::newRow("1x") << "RBut1x" << 24;
    QTest::newRow("2x") << "RBut2x" << 12;
    QTest::newRow("8x") << "RBut8x" << 3;
}

void TestSampler::zoomButtonsMagnify()
{
    QFETCH(QString, button);
    QFETCH(int, halfSize);
    Fixture f;
    f.start();
    // The pointer stays here for the rest of the test. A plain tick would take no sample then, so
    // a view at the new zoom can come only from the click.
    f.sampleAt({ 150, 120 });
    auto *radio = f.form->findChild<QRadioButton *>(button);
    QTest::mouseClick(radio, Qt::LeftButton);
    QVERIFY(radio->isChecked());
    QCOMPARE(f.form->halfSize(), halfSize);
    // The click sampled at once, at the new zoom.
    const int block = 24 / halfSize;
    // Even at 1x the square, 126 to 173 by 96 to 143, lies wholly on the 400 x 300 screen, so no
    // black edge comes into the comparison.
    QCOMPARE(f.form->lastSample().sourceRect,
        QRect(150 - halfSize, 120 - halfSize, 2 * halfSize, 2 * halfSize));
    const QImage &view = f.form->lastSample().magnified;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            QCOMPARE(view.pixel(x, y),
                screenColor(150 - halfSize + x / block, 120 - halfSize + y / block));
    QCOMPARE(f.label("LabelDecimal")->text(), "150,120,0");
}

void TestSampler::stillPointerTakesNoSample()
{
    Fixture f;
    f.start();
    f.sampleAt({ 100, 100 });
    const int grabs = f.platform.grabs;
    const QStringList before = f.readouts();
    // The screen changes under a pointer that stays put. The old readouts must remain, since it is
    // the position and not the picture that decides about a new sample.
    f.platform.screen.fill(Qt::white);
    f.sampleAt({ 100, 100 });
    f.sampleAt({ 100, 100 });
    QCOMPARE(f.platform.grabs, grabs);
    QCOMPARE(f.readouts(), before);
    QCOMPARE(f.form->lastSample().magnified.pixel(24, 24), screenColor(100, 100));
    f.sampleAt({ 101, 100 });
    // One step of the pointer costs one read of the screen, not one for each readout or for the
    // view and the colour apart.
    QCOMPARE(f.platform.grabs, grabs + 1);
    QCOMPARE(f.label("LabelColorName")->text(), "White");
    // A tick while frozen does not even read the pointer.
    f.key(Qt::Key_Control);
    QVERIFY(f.form->sampling().frozen());
    // Counts reads of the pointer rather than of the screen: a frozen tick has to stop before it
    // even asks for the position.
    const int reads = f.platform.pointerReads;
    f.sampleAt({ 5, 5 });
    QCOMPARE(f.platform.pointerReads, reads);
}

namespace {

// Counts the paint events of the widgets it watches.
struct PaintCounter : QObject {
    // value() gives 0 for a widget that was never painted, so the tests need not enter the widgets
    // beforehand.
    QHash<QObject *, int> paints;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints[watched];
        // Returning false passes the event on. The widget still paints, and the count does not
        // alter what is being measured.
        return false;
    }
};

} // namespace

void TestSampler::onlyWhatChangedIsDrawnAgain()
{
    Fixture f;
    f.startOnEvenScreen();
    PaintCounter counter;
    QWidget *swatch = f.label("LabelPixelFarve");
    QWidget *position = f.label("LabelPosition");
    QWidget *html = f.label("LabelHexFarve");
    for (QWidget *w : { static_cast<QWidget *>(f.form.get()), swatch, position, html })
        w->installEventFilter(&counter);

    // Over an even area only the position changes.
    f.sampleAt({ 101, 100 });
    // The position is known to change, so its paint is waited for first. This shows that painting
    // has reached the widgets before the others are checked for none.
    QTRY_VERIFY(counter.paints.value(position) > 0);
    // Time for a paint of another widget to arrive. Without the wait the zeros below could merely
    // mean that it was still pending.
    QTest::qWait(20);
    QCOMPARE(counter.paints.value(f.form.get()), 0);
    QCOMPARE(counter.paints.value(swatch), 0);
    QCOMPARE(counter.paints.value(html), 0);

    // Another colour under the pointer: view, swatch and codes change.
    f.platform.screen.setPixel(102, 100, qRgb(255, 0, 0));
    // The square round (101, 100) already covered this pixel, but it was still the even colour
    // then. The sample here is the first to see the red.
    f.sampleAt({ 102, 100 });
    QTRY_VERIFY(counter.paints.value(f.form.get()) > 0);
    QTRY_VERIFY(counter.paints.value(swatch) > 0);
    QTRY_VERIFY(counter.paints.value(html) > 0);
    QCOMPARE(f.label("LabelPixelFarve")->palette().color(QPalette::Window), QColor(255, 0, 0));
}

void TestSampler::loneChangeIsDrawnWithinTheTick_data()
{
    QTest::addColumn<QRgb>("next"); // the colour under the next position
    QTest::addColumn<QStringList>("drawnInTick");
    QTest::addColumn<QStringList>("drawnAfter");
    QTest::newRow("even area: the position alone, at once")
        << qRgb(50, 60, 70) << QStringList { "LabelPosition" } << QStringList { "LabelPosition" };
    // "Form1" stands for the view, which the form paints itself. The names are in the order of the
    // watched list in the test, and the comparison depends on that order.
    QTest::newRow("another colour: view, swatch and readouts, together")
        << qRgb(255, 0, 0) << QStringList {}
        << QStringList { "Form1", "LabelPixelFarve", "LabelHexFarve", "LabelColorName",
               "LabelDecimal", "LabelTColor", "LabelPosition" };
}

void TestSampler::loneChangeIsDrawnWithinTheTick()
{
    QFETCH(QRgb, next);
    QFETCH(QStringList, drawnInTick);
    QFETCH(QStringList, drawnAfter);
    Fixture f;
    f.startOnEvenScreen();
    PaintCounter counter;
    // The form and the swatch come first, then the readouts in the order in which findChildren()
    // gives them. painted() keeps this order in its result.
    QList<QWidget *> watched { f.form.get(), f.label("LabelPixelFarve") };
    for (Readout *readout : f.form->findChildren<Readout *>())
        watched << readout;
    for (QWidget *widget : std::as_const(watched))
        widget->installEventFilter(&counter);
    // Names every watched widget painted since the counting began, not since the last call. The
    // list after the tick therefore contains what was drawn within it too.
    const auto painted = [&] {
        QStringList names;
        for (QWidget *widget : std::as_const(watched))
            if (counter.paints.value(widget) > 0)
                names << widget->objectName();
        return names;
    };
    // A part that changes alone is drawn from within the tick, with no pass
    // of the event loop; several are drawn together after it.
    f.platform.screen.setPixel(101, 100, next);
    f.sampleAt({ 101, 100 });
    // Nothing between the tick and this line runs the event loop, so only a paint made directly by
    // the tick can be counted here.
    QCOMPARE(painted(), drawnInTick);
    QTRY_COMPARE(painted(), drawnAfter);
}

void TestSampler::motionReportsWakeTheSampler()
{
    Fixture f;
    // Has to be set before start(), since the window is made there and the next check already
    // expects it to rely on reports.
    f.platform.reportsMotion = true;
    f.start();
    QVERIFY(f.form->sampling().wokenByMotion());
    // The end of start-up looks at the pointer once; then the timer rests.
    QTRY_VERIFY(!f.timer()->isActive());
    QCOMPARE(f.platform.pointerReads, 1);
    QVERIFY(f.platform.motionAwaited);
    f.platform.screen.fill(Qt::white);
    // Four times the 50 ms interval: a timer still polling would have read the pointer again by
    // now.
    QTest::qWait(200);
    QCOMPARE(f.platform.pointerReads, 1);
    QCOMPARE(f.platform.grabs, 0);

    // The mouse moves: the first tick comes at once, not an interval later.
    f.platform.movePointerByDevice({ 120, 80 });
    QVERIFY(f.timer()->isActive());
    // Interval 0 makes the timer fire on the next pass of the event loop. The check after the
    // first sample shows that it then goes back to 50.
    QCOMPARE(f.timer()->interval(), 0);
    QTRY_COMPARE(f.label("LabelPosition")->text(), "120, 80");
    QCOMPARE(f.label("LabelColorName")->text(), "White");
    QCOMPARE(f.timer()->interval(), 50);
    // Moving on, it is followed at the next tick ...
    f.platform.movePointerByDevice({ 121, 80 });
    QTRY_COMPARE(f.label("LabelPosition")->text(), "121, 80");
    // ... and the timer rests with the pointer, one tick after the last move.
    QTRY_VERIFY(!f.timer()->isActive());
    // One read at start-up and one for each of the two moves. The tick that finds no further
    // motion and stops the timer adds none.
    QCOMPARE(f.platform.pointerReads, 3);
    // Start-up's look at the pointer found it unmoved and read no screen, so the two grabs belong
    // to the two moves.
    QCOMPARE(f.platform.grabs, 2);
    QVERIFY(f.platform.motionAwaited);
}

void TestSampler::motionWhileSamplingIsOffIsSampledOnResuming_data()
{
    QTest::addColumn<QString>("off"); // how sampling is switched off and on again
    QTest::newRow("paused with Ctrl") << "pause";
    QTest::newRow("minimised") << "minimise";
    QTest::newRow("rolled up") << "roll";
}

void TestSampler::motionWhileSamplingIsOffIsSampledOnResuming()
{
    QFETCH(QString, off);
    Fixture f;
    f.platform.reportsMotion = true;
    f.start();
    QTRY_VERIFY(!f.timer()->isActive());
    // Does nothing for "minimise", which needs two different calls and is handled next to each
    // use. For the other two the same action switches sampling off and on again.
    const auto toggle = [&] {
        if (off == "pause")
            f.key(Qt::Key_Control);
        else if (off == "roll")
            f.form->WMNCLButtonDblClk(2);
    };
    toggle();
    if (off == "minimise")
        f.form->AppMinimize();
    QVERIFY(f.form->sampling().frozen());
    const int reads = f.platform.pointerReads;
    f.platform.movePointerByDevice({ 60, 70 });
    // Two moves while sampling is off: only the later one may appear after resuming, as the
    // position is read then and not queued with each report.
    f.platform.movePointerByDevice({ 61, 70 });
    QTest::qWait(150);
    QCOMPARE(f.platform.pointerReads, reads);
    // A report must not start the timer while frozen, or ticks would run for nothing until
    // sampling resumes.
    QVERIFY(!f.timer()->isActive());
    QCOMPARE(f.label("LabelPosition")->text(), "0, 0");

    if (off == "minimise")
        f.form->AppRestore();
    else
        toggle();
    QVERIFY(!f.form->sampling().frozen());
    // No further motion is reported after resuming, so the window has to look at the pointer by
    // itself to get here.
    QTRY_COMPARE(f.label("LabelPosition")->text(), "61, 70");
    QTRY_VERIFY(!f.timer()->isActive());
}

void TestSampler::pointerMovedByKeysIsFollowedWithoutReport()
{
    Fixture f;
    f.platform.reportsMotion = true;
    // Away from (0, 0), so that the look at the end of start-up finds a moved pointer and takes a
    // sample, unlike in the test of motion reports.
    f.platform.pointer = { 200, 150 };
    f.start();
    QTRY_COMPARE(f.label("LabelPosition")->text(), "200, 150");
    QTRY_VERIFY(!f.timer()->isActive());
    // The timer rests and movePointerByDevice() is not used, so nothing announces this move. The
    // key handling has to see to the next sample itself.
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.platform.pointer, QPoint(201, 150));
    QTRY_COMPARE(f.label("LabelPosition")->text(), "201, 150");
    QTRY_VERIFY(!f.timer()->isActive());
}

void TestSampler::screenEdgeShowsBlackAndFailedReadIsAllBits()
{
    Fixture f;
    f.start();
    // The square covers columns -5 to 6 and rows -6 to 5. View column 19 lies in block 19 / 4 = 4,
    // which is screen column -1, and view column 20 in block 5, column 0.
    f.sampleAt({ 1, 0 });
    const QImage &view = f.form->lastSample().magnified;
    QCOMPARE(view.pixel(0, 0), qRgb(0, 0, 0)); // beyond the left and top edge
    QCOMPARE(view.pixel(19, 47), qRgb(0, 0, 0)); // column -1
    QCOMPARE(view.pixel(20, 47), screenColor(0, 5)); // column 0
    QCOMPARE(view.pixel(24, 24), screenColor(1, 0));
    QCOMPARE(view.pixel(47, 47), screenColor(6, 5));

    f.platform.screenFails = true;
    f.sampleAt({ 50, 50 });
    // The position still advances when the screen cannot be read. The number keeps all its bits
    // set, while the other readouts show the colour as black.
    QCOMPARE(f.readouts(), QStringList({ "000000", "Black", "0,0,0", "$FFFFFFFF", "50, 50" }));
    // The same 32 bits as "$FFFFFFFF" above, read as a signed number. A real black would give 0,
    // so the two can be told apart here.
    QCOMPARE(f.form->pixelColor(), -1);
}

void TestSampler::zoomFromSettingsAndKeys_data()
{
    QTest::addColumn<QByteArray>("zoom");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("halfSize");
    QTest::addColumn<QString>("keys"); // + and - pressed in turn
    QTest::addColumn<QString>("afterKeys");
    const QByteArray head = "[zoom]\n";
    QTest::newRow("no file: 4x; plus to 8x") << QByteArray() << "RBut4x" << 6 << "+"
                                             << "RBut8x";
    // A file may leave no button checked. The window then magnifies 4x all the same, and plus and
    // minus have no selected button to step from.
    QTest::newRow("all four 0: none, 4x arithmetic; keys do nothing")
        << head + "RBut1x=0\nRBut2x=0\nRBut4x=0\nRBut8x=0\n"
        << "none" << 6 << "+-"
        << "none";
    // At 8x plus has nowhere further to go, so this row also covers the upper end of the keys.
    QTest::newRow("1x and 8x both 1: the last wins") << head + "RBut1x=1\nRBut4x=0\nRBut8x=1\n"
                                                     << "RBut8x" << 3 << "+"
                                                     << "RBut8x";
    // RBut4x=0 is needed because an absent entry counts with its default, and that is 1 for 4x.
    // The entries left out here stay off.
    QTest::newRow("2x; minus to 1x, minus again stays") << head + "RBut2x=1\nRBut4x=0\n"
                                                        << "RBut2x" << 12 << "--"
                                                        << "RBut1x";
    // The key is found whatever the case of its letters, and the quotes round the value do not
    // belong to it.
    QTest::newRow("1x; plus three times to 8x") << head + "rbut1X=\"1\"\nRBut4x=0\n"
                                                << "RBut1x" << 24 << "+++"
                                                << "RBut8x";
    QTest::newRow("value that does not convert gives the default") << head + "RBut4x=yes\n"
                                                                   << "RBut4x" << 6 << "-"
                                                                   << "RBut2x";
}

void TestSampler::zoomFromSettingsAndKeys()
{
    QFETCH(QByteArray, zoom);
    QFETCH(QString, selected);
    QFETCH(int, halfSize);
    QFETCH(QString, keys);
    QFETCH(QString, afterKeys);
    Fixture f;
    f.start(zoom);
    QCOMPARE(selectedName(f.selectedZoom()), selected);
    QCOMPARE(f.form->halfSize(), halfSize);
    // Selecting another button than the layout's sampled at (0, 0).
    QCOMPARE(f.platform.grabs > 0, selected != "RBut4x" && selected != "none");
    for (QChar c : keys)
        f.key(c == '+' ? Qt::Key_Plus : Qt::Key_Minus);
    QCOMPARE(selectedName(f.selectedZoom()), afterKeys);
    // The keyboard focus has to go along with the selection. Rows where the keys end on the button
    // they began with are left out, since there the focus need not have moved.
    if (QRadioButton *b = f.selectedZoom(); b && keys.size() > 0 && afterKeys != selected)
        QCOMPARE(QApplication::focusWidget(), b);
}

void TestSampler::savedPositionFarOutsideIsKept()
{
    Fixture f;
    // The keys are matched regardless of case and of the spaces round the equals sign. $FFFFF830
    // is read as a signed 32-bit number: 2^32 - 2000, so -2000.
    f.start("[Position]\nLeft = 5000\ntop=$FFFFF830\n");
    QCOMPARE(f.form->pos(), QPoint(5000, -2000));
}

void TestSampler::savedPositionBeyondReachIsBounded_data()
{
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<QPoint>("shown");
    // Each coordinate is limited by itself to -32767 to 32767. The one that is not in the file
    // keeps its default, 100 for left or 50 for top.
    QTest::newRow("top at the edge of int") << QByteArray("top=2147483647") << QPoint(100, 32767);
    QTest::newRow("top as hexadecimal at the edge of int")
        << QByteArray("top=$7FFFFFFF") << QPoint(100, 32767);
    QTest::newRow("left at the negative edge of int")
        << QByteArray("left=-2147483648") << QPoint(-32767, 50);
    QTest::newRow("both beyond reach")
        << QByteArray("left=100000\ntop=-100000") << QPoint(32767, -32767);
}

void TestSampler::savedPositionBeyondReachIsBounded()
{
    QFETCH(QByteArray, position);
    QFETCH(QPoint, shown);
    Fixture f;
    f.start("[position]\n" + position + "\n");
    QCOMPARE(f.form->pos(), shown);
    // An extreme position must not spoil the size: a sum of top and height beyond the range of int
    // would be one way to a wrong height.
    QCOMPARE(f.form->clientHeight(), f.form->height());
    QCOMPARE(f.form->savedClientHeight(), f.form->height());
    // What was shown is written back.
    f.form->close();
    const kit::IniFile ini(f.iniPath());
    // The fallback 0 is none of the shown coordinates in the data rows, so an entry missing from
    // the file fails the comparison.
    QCOMPARE(ini.readInteger("position", "left", 0), f.form->frameGeometry().x());
    QCOMPARE(ini.readInteger("position", "top", 0), f.form->frameGeometry().y());
    QCOMPARE(f.form->frameGeometry().topLeft(), shown);
}

void TestSampler::ctrlPausesAndResumes()
{
    Fixture f;
    f.start();
    f.sampleAt({ 100, 100 });
    f.key(Qt::Key_Control);
    QVERIFY(f.form->sampling().frozen());
    // Two separate flags: a pause by Ctrl clears the wish to sample as well, while rolling up and
    // minimising only freeze. That is how restoring the window knows whether to go on.
    QVERIFY(!f.form->sampling().samplingWanted());
    QVERIFY(!f.timer()->isActive());
    // Calls the tick although the timer is stopped: the frozen state alone has to keep the
    // readouts as they are.
    f.sampleAt({ 120, 100 });
    QCOMPARE(f.label("LabelPosition")->text(), "100, 100");
    // Resuming takes no sample until the pointer moves.
    f.platform.pointer = { 100, 100 };
    f.key(Qt::Key_Control);
    QVERIFY(!f.form->sampling().frozen() && f.form->sampling().samplingWanted()
        && f.timer()->isActive());
    const int grabs = f.platform.grabs;
    f.form->Timer1Timer();
    QCOMPARE(f.platform.grabs, grabs);
    // An auto-repeated Ctrl toggles again each time.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
    // Sent directly because QTest::keyClick() makes no auto-repeated events. The last argument of
    // the event above marks it as one.
    QApplication::sendEvent(
        QApplication::focusWidget() ? QApplication::focusWidget() : f.form.get(), &repeat);
    QVERIFY(f.form->sampling().frozen());
    // Ctrl+F1: the Ctrl press toggles, then F1 copies.
    f.key(Qt::Key_F1, Qt::ControlModifier);
    // QTest::keyClick() sends a Ctrl press of its own ahead of F1. This ends the pause that the
    // repeated Ctrl began, and F1 then works as it does without Ctrl.
    QVERIFY(!f.form->sampling().frozen());
    QCOMPARE(f.platform.clipboardText, "646400");
}

void TestSampler::arrowsMovePointerOnlyWithAlt()
{
    Fixture f;
    // The last column is 399 and the first row 0, so the corner used at the end is the furthest
    // the pointer may go to the right and up.
    f.platform.desktop = QRect(0, 0, 400, 300);
    f.start();
    // A focused radio button would take a plain arrow to select its neighbour. The test needs the
    // focus here to show that the window keeps arrows from doing so.
    f.control<QRadioButton>("RBut4x")->setFocus();
    f.platform.pointer = { 200, 150 };
    f.key(Qt::Key_Left);
    f.key(Qt::Key_Down);
    QCOMPARE(f.platform.pointer, QPoint(200, 150));
    QCOMPARE(selectedName(f.selectedZoom()), "RBut4x");
    QCOMPARE(QApplication::focusWidget(), f.control<QRadioButton>("RBut4x"));
    f.key(Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f.platform.pointer, QPoint(201, 150));
    f.key(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.platform.pointer, QPoint(201, 149));
    f.platform.pointer = { 399, 0 };
    f.key(Qt::Key_Right, Qt::AltModifier);
    f.key(Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(f.platform.pointer, QPoint(399, 0));
}

void TestSampler::functionKeysCopyReadouts()
{
    Fixture f;
    f.start();
    // Silver for one pixel only. Its neighbour (11, 20), used further down, keeps its coded
    // colour, red 11 and green 20, which has no name.
    f.platform.screen.setPixel(10, 20, qRgb(192, 192, 192));
    f.sampleAt({ 10, 20 });
    const struct {
        Qt::Key key;
        const char *text;
    } copies[] = { { Qt::Key_F1, "C0C0C0" }, { Qt::Key_F2, "Silver" },
        { Qt::Key_F3, "192,192,192" }, { Qt::Key_F4, "$00C0C0C0" }, { Qt::Key_F5, "10, 20" } };
    for (const auto &copy : copies) {
        f.key(copy.key);
        QCOMPARE(f.platform.clipboardText, QString::fromLatin1(copy.text));
    }
    // An empty name is copied as an empty text, replacing what was there.
    f.sampleAt({ 11, 20 });
    QCOMPARE(f.label("LabelColorName")->text(), "");
    f.key(Qt::Key_F2);
    QCOMPARE(f.platform.clipboardText, QString(""));
    // An empty text is an ordinary copy and must not be reported as an error.
    QVERIFY(f.dialogs.messages().isEmpty());
}

void TestSampler::f9CopiesFreshPictureWithoutCrosshairWhilePaused()
{
    Fixture f;
    f.start();
    f.sampleAt({ 100, 100 });
    f.key(Qt::Key_Control); // paused
    // The pointer leaves while sampling is paused. The picture must still be taken round (100,
    // 100), as the readouts after F9 confirm.
    f.platform.pointer = { 300, 200 };
    f.platform.screen.fill(qRgb(255, 0, 0));
    f.key(Qt::Key_F9);
    // Refreshed round the last sampled position from the current screen.
    QCOMPARE(f.readouts(), QStringList({ "FF0000", "Red", "255,0,0", "$000000FF", "100, 100" }));
    const QImage copied = f.platform.clipboardImage;
    // The picture is the bare view, 48 x 48, without the frame drawn round it in the window.
    QCOMPARE(copied.size(), QSize(48, 48));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            QCOMPARE(copied.pixel(x, y), qRgb(255, 0, 0));
    // The arms must be back once the copy is done, whichever way the picture is kept free of them.
    // Black arms left in it would fail the loop above.
    QVERIFY(f.control<QFrame>("StaticTextLodret")->isVisible());
    QVERIFY(f.control<QFrame>("StaticTextVandret2")->isVisible());
    QVERIFY(f.form->sampling().frozen()); // still paused
}

void TestSampler::clipboardErrorGoesToErrorDisplay()
{
    Fixture f;
    f.start();
    f.platform.clipboardError = "Cannot open clipboard";
    f.key(Qt::Key_F3);
    f.key(Qt::Key_F9);
    const auto messages = f.dialogs.messages();
    // One message for each failed copy, of text or of the picture: neither key fails silently, and
    // neither reports twice.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].title, "Pimsel v1.4");
    // The full stop is not in the platform's error text. It is added on the way to the message.
    QCOMPARE(messages[0].text, "Cannot open clipboard.");
    QCOMPARE(messages[0].icon, kit::MessageIcon::Critical);
    QVERIFY(
        f.control<QFrame>("StaticTextLodret")->isVisible()); // crosshair back after a failed copy
}

void TestSampler::closeWritesSettingsThatTheNextStartReads()
{
    Fixture f;
    // A section the sampler does not use. It has to survive the rewriting of the file, ahead of
    // the sections added after it.
    f.start("[form2]\nleft=7\n");
    f.control<QRadioButton>("RBut2x")->click();
    f.form->move(321, 234);
    f.key(Qt::Key_Escape);
    QVERIFY(!f.form->isVisible());
    // Splits at any run of line ends and drops empty parts, so neither the kind of line end nor
    // blank lines between sections matter.
    const QStringList lines = QString::fromLatin1(kit::readTestFile(f.iniPath()))
                                  .split(QRegularExpression("[\r\n]+"), Qt::SkipEmptyParts);
    // All four buttons are written, also those that are off: without RBut4x=0 the next start would
    // take the default and select 4x.
    QCOMPARE(lines,
        QStringList({ "[form2]", "left=7", "[position]", "left=321", "top=234", "[zoom]",
            "RBut1x=0", "RBut2x=1", "RBut4x=0", "RBut8x=0" }));
    // The old window goes before the new one is made, and start() without argument then leaves the
    // written file in place.
    f.form.reset();
    f.start();
    QCOMPARE(f.form->pos(), QPoint(321, 234));
    QCOMPARE(selectedName(f.selectedZoom()), "RBut2x");
    QCOMPARE(f.form->halfSize(), 12);
}

void TestSampler::unwritableSettingsReportFirstFailure()
{
    Fixture f;
    QVERIFY(QDir(f.program.path()).mkdir("pimsel.ini")); // a folder where the file should be
    f.start();
    f.form->close();
    const auto messages = f.dialogs.messages();
    // Two coordinates and four zoom buttons are to be saved, six values, yet the user gets a
    // single message.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, "Pimsel v1.4");
    QCOMPARE(messages[0].text, "Unable to write to " + f.iniPath() + ".");
    QCOMPARE(messages[0].icon, kit::MessageIcon::Critical);
    // Failing to save must not keep the window from closing.
    QVERIFY(!f.form->isVisible());
}

void TestSampler::rollHeights_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("up");
    // The expected log mixes the window's heights with the platform's own entries. Up goes in
    // steps of 20 with a wait after each; once the next height would be below 10, the window is
    // shaded instead.
    QTest::addColumn<QStringList>("down");
    // The window is at least 108 high (the panel whole), so the heights
    // rolled start there.
    QTest::newRow("120") << 120
                         << QStringList { "100", "wait 14", "80", "wait 14", "60", "wait 14", "40",
                                "wait 14", "20", "wait 14", "shade", "wait 14" }
                         // Rolled up from 20, the window is 20 high already.
                         << QStringList { "unshade", "40", "60", "80", "100", "120" };
    // Going up, 15 is still a step of its own and the next would be negative. Going down, the
    // heights are multiples of 20, so 20 is a real change from 15 here, and the odd rest from 100
    // to 115 gets a wait before it.
    QTest::newRow("115: pause before the last step down")
        << 115
        << QStringList { "95", "wait 14", "75", "wait 14", "55", "wait 14", "35", "wait 14", "15",
               "wait 14", "shade", "wait 14" }
        << QStringList { "unshade", "20", "40", "60", "80", "100", "wait 14", "115" };
    // The smallest height the window allows. Down again it goes from 28 back to 20 first, so the
    // window shrinks once before it grows.
    QTest::newRow("108: 8 is below 10, so 28 goes to 0")
        << 108
        << QStringList { "88", "wait 14", "68", "wait 14", "48", "wait 14", "28", "wait 14",
               "shade", "wait 14" }
        << QStringList { "unshade", "20", "40", "60", "80", "100", "wait 14", "108" };
}

namespace {

// Logs every height the window takes into the platform's log.
struct HeightLog : QObject {
    // A reference to the platform's own list, so heights and platform entries stand in the order
    // in which they happened. Two separate lists could not show a wait between two heights.
    QStringList &log;
    explicit HeightLog(QStringList &l)
        : log(l)
    {
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            log << QString::number(static_cast<QResizeEvent *>(event)->size().height());
        return false;
    }
};

} // namespace

void TestSampler::rollHeights()
{
    QFETCH(int, height);
    QFETCH(QStringList, up);
    QFETCH(QStringList, down);
    Fixture f;
    f.start();
    f.form->resize(f.form->width(), height);
    // The change of height has to be over before the log is attached, or it would be its first
    // entry.
    QTRY_COMPARE(f.form->height(), height);
    HeightLog heights(f.platform.log);
    f.form->installEventFilter(&heights);

    // A double-click anywhere but the caption does nothing.
    f.form->WMNCLButtonDblClk(3);
    QVERIFY(f.platform.log.isEmpty());

    // Bare client area: the help button ends at row 99 and the panel begins at column 105. A
    // double-click there rolls the window just as one on the caption does.
    QTest::mouseDClick(f.form.get(), Qt::LeftButton, {}, QPoint(80, 100));
    QCOMPARE(f.platform.log, up);
    QCOMPARE(f.form->clientHeight(), 0);
    QCOMPARE(f.form->savedClientHeight(), height);
    // Frozen, but sampling is still wanted: this is what makes rolling down start the timer again
    // without a key.
    QVERIFY(f.form->sampling().frozen() && f.form->sampling().samplingWanted()
        && !f.timer()->isActive());

    f.platform.log.clear();
    // 2 is the Windows hit-test code for the caption. The 3 used before stands for another part of
    // the window border and is ignored.
    f.form->WMNCLButtonDblClk(2);
    QCOMPARE(f.platform.log, down);
    QCOMPARE(f.form->clientHeight(), height);
    QVERIFY(!f.form->sampling().frozen() && f.timer()->isActive());
}

void TestSampler::rollWhilePausedStaysPaused()
{
    Fixture f;
    f.start();
    f.key(Qt::Key_Control);
    // Rolling up leaves an existing pause alone, and so must rolling down at the end: it resumes
    // only what was wanted before.
    f.form->WMNCLButtonDblClk(2);
    QCOMPARE(f.form->clientHeight(), 0);
    // Ctrl while rolled up turns sampling on though nothing is visible.
    f.key(Qt::Key_Control);
    QVERIFY(!f.form->sampling().frozen() && f.timer()->isActive());
    f.sampleAt({ 30, 40 });
    QCOMPARE(f.label("LabelPosition")->text(), "30, 40");
    f.key(Qt::Key_Control);
    f.form->WMNCLButtonDblClk(2);
    QVERIFY(f.form->clientHeight() > 0);
    // The second Ctrl took back the wish to sample while the window was rolled up. Rolling down
    // goes by that and not by the state before the first roll.
    QVERIFY(f.form->sampling().frozen() && !f.form->sampling().samplingWanted()
        && !f.timer()->isActive());
}

void TestSampler::windowManagerShadingRollsToo()
{
    Fixture f;
    f.start();
    // The window has to hand the platform this callback during start-up. Calling an empty one
    // below would throw.
    QVERIFY(f.platform.shadingChanged);
    const int height = f.form->height();
    // Stands in for a window manager that shades the window by itself. The sampler must follow as
    // if it had rolled up on its own.
    f.platform.shadingChanged(true);
    QCOMPARE(f.form->clientHeight(), 0);
    QVERIFY(f.form->sampling().frozen() && !f.timer()->isActive());
    f.platform.shadingChanged(false);
    // The full height returns although no roll of the window's own came before: it is remembered
    // when the shading is reported.
    QCOMPARE(f.form->clientHeight(), height);
    QVERIFY(!f.form->sampling().frozen() && f.timer()->isActive());
}

void TestSampler::minimiseAndRestore()
{
    Fixture f;
    f.start();
    f.form->AppMinimize();
    QVERIFY(f.form->sampling().frozen() && !f.timer()->isActive()
        && f.form->sampling().samplingWanted());
    f.form->AppRestore();
    QVERIFY(!f.form->sampling().frozen() && f.timer()->isActive());
    // Paused before minimising: restore leaves it paused.
    f.key(Qt::Key_Control);
    f.form->AppMinimize();
    f.form->AppRestore();
    QVERIFY(f.form->sampling().frozen() && !f.timer()->isActive());
    // Restored while rolled up and not paused: sampling runs again.
    f.key(Qt::Key_Control);
    f.form->WMNCLButtonDblClk(2);
    f.form->AppMinimize();
    f.form->AppRestore();
    QCOMPARE(f.form->clientHeight(), 0);
    // Restoring goes by the wish to sample alone and does not ask whether the window is rolled up,
    // so the timer runs with nothing visible.
    QVERIFY(!f.form->sampling().frozen() && f.timer()->isActive());
}

void TestSampler::maximiseIsRefused()
{
    // The window has no maximise box, but window managers may maximise it
    // anyway (a double-click on the caption, for one).
    Fixture f;
    f.start();
    const QSize size = f.form->size();
    f.form->setWindowState(Qt::WindowMaximized);
    // Waited for, as the change of state reaches the window through events and is undone only
    // after that.
    QTRY_VERIFY(!f.form->isMaximized());
    QTRY_COMPARE(f.form->size(), size);
    // The way through the maximised state and back must not leave sampling frozen, as minimising
    // does until the window is restored.
    QVERIFY(!f.form->sampling().frozen() && f.timer()->isActive());
}

void TestSampler::helpButton()
{
    Fixture f;
    f.start();
    QTest::mouseClick(f.control<QToolButton>("SButHelp"), Qt::LeftButton);
    auto messages = f.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, " Help file missing");
    QCOMPARE(messages[0].text, "Can't find the help file:\r\n" + f.program.path() + "/pimsel.hlp");
    QCOMPARE(messages[0].icon, kit::MessageIcon::Exclamation);
    // With the file missing, the platform is not asked to open any help.
    QVERIFY(f.platform.log.isEmpty());

    // The file appears while the window is open, and the next click finds it: its presence is
    // looked up at each click and not once at start-up.
    QVERIFY(kit::writeTestFile(f.program.path() + "/pimsel.hlp", "== 1 Help\ntext\n"));
    QTest::mouseClick(f.control<QToolButton>("SButHelp"), Qt::LeftButton);
    QCOMPARE(f.platform.log, QStringList { "help contents " + f.program.path() + "/pimsel.hlp" });
    // Still the one message from the first click, so the second opened the help without a
    // complaint.
    QCOMPARE(f.dialogs.messages().size(), 1);
}

QTEST_MAIN(TestSampler)
#include "tst_sampler.moc"
