// The sampler window and the colour bank together, as the program builds them,
// on a scripted screen: F12, the modal showing, and the bank's use of the
// sampler's settings, clipboard, help and error display.
#include "Controls.h"
#include "IniFile.h"
#include "ScriptedDialogs.h"
#include "ScriptedSamplerPlatform.h"
#include "Unit1.h"
#include "Unit2colorBank.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pimsel;

namespace {

// The two pixels sampled in a test have different colours, so a readout tells which one was taken:
// (100, 100) gives 100, 100, 200 and (200, 150) gives 200, 150, 94, as 350 & 255 is 94. The
// colours repeat every 256 pixels: (300, 10) looks the same as (44, 10), so keep sample points
// below 256.
QRgb screenColor(int x, int y)
{
    return qRgb(x & 255, y & 255, (x + y) & 255);
}

// Members are destroyed in reverse order, so both windows go before the platform and dialogs they
// work with and before the folders. The folders outlive stop(), so a second start() on the same
// Program finds the settings the first run wrote.
struct Program {
    QTemporaryDir folder;
    QTemporaryDir config;
    ScriptedSamplerPlatform platform;
    kit::ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2; // destroyed before the sampler, its parent

    Program()
    {
        platform.screen = QImage(400, 300, QImage::Format_RGB32);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                platform.screen.setPixel(x, y, screenColor(x, y));
    }
    // The old bank goes first, because replacing form1 deletes the sampler that is its parent. A
    // failed QVERIFY in here returns from start() alone; the calling test runs on.
    void start()
    {
        form2.reset();
        form1 = std::make_unique<TForm1>(
            TForm1::Environment { platform, dialogs, folder.path(), config.path() });
        form2 = std::make_unique<TForm2>(form1->bankHost(), form1.get());
        form1->setColorBank(form2.get());
        form1->activateWindow();
        // pressF12 types at the widget that has the focus, which needs an active window.
        QVERIFY(QTest::qWaitForWindowActive(form1.get()));
    }
    // The sampler is closed while the bank still exists. The bank must then go before form1, which
    // as its parent would delete it and leave form2 to delete it again.
    void stop()
    {
        form1->close();
        form2.reset();
        form1.reset();
    }
    // Calls the timer's handler directly, so the readouts are up to date on return without waiting
    // for a tick.
    void sampleAt(QPoint pos)
    {
        platform.pointer = pos;
        form1->Timer1Timer();
    }
    [[nodiscard]] QString iniPath() const { return folder.filePath("pimsel.ini"); }

    // Call it only while form2 holds a bank, as the search starts from that window.
    template <typename T> [[nodiscard]] T *bankControl(const QString &name) const
    {
        return pimsel::control<T>(form2.get(), name);
    }
    [[nodiscard]] ColorSwatch *swatch(int row) const
    {
        return bankControl<ColorSwatch>(QStringLiteral("SText%1").arg(row));
    }
    [[nodiscard]] QPushButton *closeButton() const { return bankControl<QPushButton>("ButClose"); }
    [[nodiscard]] QString readout(const char *name) const
    {
        return pimsel::control<QLabel>(form1.get(), QLatin1String(name))->text();
    }

    // F12 as the user types it; while the bank is open, whileOpen runs inside
    // its event loop (once per opening) and must close it.
    int pressF12(const std::function<void()> &whileOpen)
    {
        // The key click does not return until the bank has closed, so whatever happens meanwhile
        // has to come from a timer that the bank's own loop serves. The bank must be closed on
        // every path, or the click would never return. A result of 0 means that no bank was seen
        // open.
        int openings = 0;
        QTimer watcher;
        watcher.setInterval(20);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            // form2 can still be empty here, when the first F12 is what makes the bank.
            if (!form2 || !form2->isVisible())
                return;
            ++openings;
            whileOpen();
            if (form2->isVisible()) // a failed check left it open
                closeButton()->click();
        });
        watcher.start();
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : form1.get(), Qt::Key_F12);
        return openings;
    }
};

// The colour a sample at this pixel must give, in the kit's colour type; the tests cast it to
// RawColor to compare it with a swatch.
kit::ColorValue sampleAtPixel(int x, int y)
{
    return kit::fromQRgb(screenColor(x, y));
}

} // namespace

class TestBankHandover : public QObject {
    Q_OBJECT
private slots:
    void f12HandsOverWhileSamplingGoesOn();
    void savedRowComesBackAtTheNextStart();
    void bankNeverOpenedLeavesItsSectionAlone();
    void bankMadeAtTheFirstF12ReadsTheSettingsThen();
    void bankHelpAndErrorsGoThroughTheSampler();
    void bankOpensClearOfTheSampler_data();
    void bankOpensClearOfTheSampler();
};

// The bank must keep the colour sampled before F12, at (100, 100), while the sampler's readouts
// move on to (200, 150). Values are gathered inside the bank's loop and compared after it has
// closed.
void TestBankHandover::f12HandsOverWhileSamplingGoesOn()
{
    Program p;
    p.start();
    p.sampleAt({ 100, 100 });
    const QString html = p.readout("LabelHexFarve");
    QCOMPARE(html, HtmlCodeText(sampleAtPixel(100, 100)));

    // The starting values of modal and copiesWhileOpen fail the checks below if the lambda never
    // runs or returns early.
    bool modal = false;
    RawColor handedOver = 0;
    QString followed;
    int copiesWhileOpen = -1;
    // Counted from before F12, so a copy made by the opening itself would show up too.
    const int copiesBefore = p.platform.clipboardWrites;
    const int openings = p.pressF12([&] {
        modal = p.form2->isModal() && p.form2->windowModality() == Qt::WindowModal;
        handedOver = p.bankControl<ColorSwatch>("STextColorToSave")->color();
        // The timer goes on ticking inside the bank's loop.
        p.platform.pointer = { 200, 150 };
        // Nothing calls Timer1Timer here, so the position can change only if the sampler's own
        // timer runs. On a timeout the macro leaves just the lambda, and pressF12 closes the bank.
        QTRY_COMPARE_WITH_TIMEOUT(p.readout("LabelPosition"), QStringLiteral("200, 150"), 2000);
        followed = p.readout("LabelHexFarve");
        // Keys typed at the sampler's window reach nothing.
        QTest::keyClick(p.form1->windowHandle(), Qt::Key_F5);
        // Sent to the window handle, a key passes through Qt's window event handling, which drops
        // input for a window blocked by a modal one. Sent straight to a widget it would skip that
        // check.
        QTest::keyClick(p.form1->windowHandle(), Qt::Key_F12);
        copiesWhileOpen = p.platform.clipboardWrites - copiesBefore;
        p.closeButton()->click();
    });
    QCOMPARE(openings, 1);
    QVERIFY(modal);
    QCOMPARE(handedOver, static_cast<RawColor>(sampleAtPixel(100, 100)));
    QCOMPARE(p.form1->capturedHtmlCode(), html);
    QCOMPARE(followed, HtmlCodeText(sampleAtPixel(200, 150)));
    QCOMPARE(copiesWhileOpen, 0);
    // Activation comes back from the window system some time after the close, so it is waited for
    // before the next F12.
    QTRY_VERIFY(p.form1->isActiveWindow());

    // A second F12 opens it again, modal as before, with the new colour.
    const int again = p.pressF12([&] {
        modal = p.form2->windowModality() == Qt::WindowModal;
        handedOver = p.bankControl<ColorSwatch>("STextColorToSave")->color();
        p.closeButton()->click();
    });
    QCOMPARE(again, 1);
    QVERIFY(modal);
    QCOMPARE(handedOver, static_cast<RawColor>(sampleAtPixel(200, 150)));
}

// Runs the program twice on one folder, so what the second bank shows can only have come from the
// settings file.
void TestBankHandover::savedRowComesBackAtTheNextStart()
{
    Program p;
    p.start();
    p.sampleAt({ 10, 20 });
    p.pressF12([&] {
        // The right press tells the popup menu which row its actions apply to; the save triggered
        // next then lands in row 4.
        QTest::mousePress(p.swatch(4), Qt::RightButton, {}, QPoint(3, 3));
        p.bankControl<QAction>("mnuPopupSave")->trigger();
        p.bankControl<QLineEdit>("Edit4")->setText(QStringLiteral("shadow"));
        p.closeButton()->click();
    });
    p.stop();

    p.start();
    QCOMPARE(p.swatch(4)->color(), static_cast<RawColor>(sampleAtPixel(10, 20)));
    QCOMPARE(p.bankControl<QLabel>("Label4")->text(), HtmlCodeText(sampleAtPixel(10, 20)));
    QCOMPARE(p.bankControl<QLineEdit>("Edit4")->text(), QStringLiteral("shadow"));
    // The neighbouring row was not saved and must still have its unused colour.
    QCOMPARE(p.swatch(5)->color(), clBtnFace);
}

void TestBankHandover::bankNeverOpenedLeavesItsSectionAlone()
{
    Program p;
    p.start();
    p.stop();
    // Read as raw bytes, since a value read with a default would not tell whether the section
    // exists.
    QFile ini(p.iniPath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray bytes = ini.readAll();
    QVERIFY(bytes.contains("[position]"));
    QVERIFY(!bytes.contains("[form2]"));
}

void TestBankHandover::bankMadeAtTheFirstF12ReadsTheSettingsThen()
{
    // As the program starts: the sampler alone, the bank made when first opened.
    Program p;
    p.start();
    p.form2.reset();
    // start() had given the sampler a bank that is now gone; with none set, F12 has to ask the
    // maker.
    p.form1->setColorBank(nullptr);
    int made = 0;
    p.form1->setColorBankMaker([&] {
        ++made;
        p.form2 = std::make_unique<TForm2>(p.form1->bankHost(), p.form1.get());
        return p.form2.get();
    });
    // A row saved by an earlier run, written after the sampler started.
    const RawColor saved = static_cast<RawColor>(sampleAtPixel(7, 9));
    // Written after the sampler was built, so row 3 shows this colour only if the bank reads the
    // file when it is made.
    QVERIFY(kit::IniFile(p.iniPath())
                .writeInteger(QStringLiteral("form2"), QStringLiteral("3"), static_cast<int>(saved))
                .ok());
    p.sampleAt({ 40, 30 });
    // Sampling alone must not make the bank.
    QCOMPARE(made, 0);

    RawColor handedOver = 0;
    RawColor row3 = 0;
    QCOMPARE(p.pressF12([&] {
        handedOver = p.bankControl<ColorSwatch>("STextColorToSave")->color();
        row3 = p.swatch(3)->color();
        p.closeButton()->click();
    }),
        1);
    QCOMPARE(made, 1);
    QCOMPARE(handedOver, static_cast<RawColor>(sampleAtPixel(40, 30)));
    QCOMPARE(row3, saved);

    // Later openings show the same bank.
    const TForm2 *first = p.form2.get();
    QCOMPARE(p.pressF12([&] { p.closeButton()->click(); }), 1);
    QCOMPARE(made, 1);
    QCOMPARE(p.form2.get(), first);
}

void TestBankHandover::bankHelpAndErrorsGoThroughTheSampler()
{
    Program p;
    p.start();
    // Shown directly instead of through F12, so no modal loop holds up the steps that follow.
    p.form2->show();
    QTest::keyClick(p.bankControl<QLineEdit>("Edit2"), Qt::Key_F1);
    auto messages = p.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, " Help file missing");
    QCOMPARE(messages[0].text, "Can't find the help file:\r\n" + p.folder.filePath("pimsel.hlp"));

    QFile help(p.folder.filePath("pimsel.hlp"));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("== 2 Colour bank\ntext\n");
    help.close();
    QTest::keyClick(p.bankControl<QLineEdit>("Edit2"), Qt::Key_F1);
    QCOMPARE(p.platform.log.last(), "help topic 2 " + p.folder.filePath("pimsel.hlp"));

    // From here each clipboard copy fails with this text and writes nothing. The message shown
    // adds the full stop.
    p.platform.clipboardError = QStringLiteral("Cannot open clipboard");
    QTest::mousePress(p.swatch(1), Qt::RightButton, {}, QPoint(3, 3));
    p.bankControl<QAction>("mnuPopupCopyTColor")->trigger();
    messages = p.dialogs.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1].title, "Pimsel v1.4");
    QCOMPARE(messages[1].text, "Cannot open clipboard.");
    QCOMPARE(messages[1].icon, kit::MessageIcon::Critical);

    // The bank writes through the sampler's settings file.
    p.closeButton()->click();
    QCOMPARE(kit::IniFile(p.iniPath()).readInteger("form2", "1", 0), clBtnFace);
}

// The column saved is where the bank would open if nothing were in the way, and moved tells
// whether it must open elsewhere. The first row has no [form2] section, so its 30, 30 is the
// bank's default place.
void TestBankHandover::bankOpensClearOfTheSampler_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QPoint>("saved");
    QTest::addColumn<bool>("moved");
    // The test screen is 800 x 600; the sampler sits at its top-left corner.
    const QByteArray sampler = "[position]\nleft=0\ntop=0\n";
    QTest::newRow("default place over the sampler: beside it") << sampler << QPoint(30, 30) << true;
    QTest::newRow("saved place over the sampler: beside it")
        << sampler + "[form2]\nleft=100\ntop=20\n"
        << QPoint(100, 20) << true;
    // Holds only while the sampler's frame, starting at 0, is at most 240 pixels wide.
    QTest::newRow("saved place apart: kept") << sampler + "[form2]\nleft=240\ntop=10\n"
                                             << QPoint(240, 10) << false;
}

void TestBankHandover::bankOpensClearOfTheSampler()
{
    QFETCH(QByteArray, ini);
    QFETCH(QPoint, saved);
    QFETCH(bool, moved);
    Program p;
    {
        // The enclosing block closes the file, and so flushes it, before start() builds the
        // windows that read it.
        QFile file(p.iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    p.start();
    QRect bank;
    QRect sampler;
    bool ownWindow = false;
    p.pressF12([&] {
        // Both frames are taken while the bank is open, when its place on screen is settled.
        bank = p.form2->frameGeometry();
        sampler = p.form1->frameGeometry();
        // For the window manager a window of its own, not a dialog that it
        // would keep above the sampler.
        ownWindow = p.form2->windowType() == Qt::Window;
        p.closeButton()->click();
    });
    // An empty rectangle intersects nothing, so without this check a bank that never opened would
    // pass the next one.
    QVERIFY(!bank.isEmpty());
    QVERIFY2(!bank.intersects(sampler),
        qPrintable(QStringLiteral("bank at %1, %2").arg(bank.x()).arg(bank.y())));
    QCOMPARE(bank.topLeft() != saved, moved);
    QVERIFY(ownWindow);
    QVERIFY(p.form1->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The place it opened at is the one written back.
    const kit::IniFile settings(p.iniPath());
    // Read while the program is still running, so the place has to be written when the bank
    // closes, not at exit.
    QCOMPARE(
        QPoint(settings.readInteger("form2", "left", -1), settings.readInteger("form2", "top", -1)),
        bank.topLeft());
}

QTEST_MAIN(TestBankHandover)
#include "tst_bank_handover.moc"
