// Every window and dialog of the kit, walked through the states that change
// its texts, on a 1920 × 1080 screen whose only fonts are the DejaVu faces
// (what a stock Debian desktop falls back to for the faces the layouts name;
// built for Windows, the faces of Windows that the layouts name):
// no label, button, option or group box title may show less than its whole
// text. The checker itself is tested first, on controls made to fit or not.
#include "TextFit.h"

#include "Dialog.h"
#include "Form1.h"
#include "HelpFile.h"
#include "HelpWindow.h"
#include "IniFile.h"
#include "MultiHSL.h"
#include "MultiRGB.h"
#include "QtDialogs.h"
#include "ScriptedCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "ScriptedSamplerPlatform.h"
#include "Swatch.h"
#include "SwatchGrid.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "Trevane.h"
#include "Unit1.h"
#include "Unit2colorBank.h"
#include "frmAbout.h"
#include "frmMosswick.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

using kit::testing::misfits;

namespace {

// The failures of one window over all its states: each control once, with
// the first state it fails in and how many more states it fails in.
class Findings {
public:
    // Counts as one state however many misfits turn up, also when there are none. The window stays
    // as the caller set it up; state is only the text that goes into the report.
    void look(QWidget *window, const QString &state)
    {
        // Resizes, repaints and layout work may still be queued after a click or a new text; they
        // are delivered here so that the measuring sees their outcome.
        QCoreApplication::processEvents();
        for (const kit::testing::Misfit &misfit : misfits(window)) {
            // One entry per control and kind of failure, whatever the figures.
            const QString key = misfit.control + QLatin1Char('\n')
                + QString(misfit.reason).remove(QRegularExpression(QStringLiteral("\\d+")));
            // With the digits removed, "needs 52×14 px, shows 45×13" and "needs 60×14 px, shows
            // 45×13" both become "needs × px, shows ×", so the second one only raises the count.
            // The figures in the report are those of the first state.
            if (auto it = seen_.find(key); it != seen_.end()) {
                ++it->moreStates;
                continue;
            }
            seen_.insert(key, { order_++, kit::testing::describe({ misfit }, state), 0 });
        }
        ++states_;
    }

    // Gives an empty string when nothing was found, which windows() takes as a pass.
    [[nodiscard]] QString report() const
    {
        // The map hands its values out sorted by key, that is by control name, so they are put
        // back into the order in which they were found.
        QList<Entry> entries = seen_.values();
        std::sort(entries.begin(), entries.end(),
            [](const Entry &a, const Entry &b) { return a.order < b.order; });
        QStringList lines;
        for (const Entry &entry : entries)
            lines << entry.line
                    + (entry.moreStates
                            ? QStringLiteral(" (and in %1 more states)").arg(entry.moreStates)
                            : QString());
        return lines.join(QLatin1Char('\n'));
    }
    [[nodiscard]] int states() const { return states_; }

private:
    // One control with one kind of failure: its rank in the order of discovery, the finished
    // report line of the first state, and the number of later hits.
    struct Entry {
        int order = 0;
        QString line;
        int moreStates = 0;
    };
    // Keyed by control name, a line break, and the reason without its digits.
    QMap<QString, Entry> seen_;
    int order_ = 0;
    // Lets windows() tell a walk without failures from a walk that never looked.
    int states_ = 0;
};

// A window that sets a smallest size must show its texts at that size too.
void lookAtSmallest(QWidget *window, Findings &findings)
{
    // QSize::isEmpty() is true as soon as one side is 0, so a window that limits just its width or
    // just its height is skipped. A window that already has its smallest size has been looked at
    // in it.
    const QSize smallest = window->minimumSize();
    if (smallest.isEmpty() || smallest == window->size())
        return;
    const QSize before = window->size();
    window->resize(smallest);
    // The state is named after the size the window really took, not the one asked for.
    findings.look(window,
        QStringLiteral("at its smallest size, %1×%2").arg(window->width()).arg(window->height()));
    // Later states of the same walk are to be measured at the usual size again.
    window->resize(before);
}

// Returns false if the window is not exposed before the time limit of QTest. Callers wrap it in
// QVERIFY, since controls of a window that is not shown are not visible and would be passed over.
bool showAndWait(QWidget *window)
{
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

// The 64 colours whose channels are 0, 128, 192 or 255: every colour with a
// name and the widest decimal readouts.
QList<kit::ColorValue> channelColours()
{
    // Blue changes fastest: the list starts with black, then blue 128, 192 and 255, then green
    // 128, and ends with white. pimselBank() takes its rows from the front of this order.
    QList<kit::ColorValue> colours;
    const int levels[] = { 0, 128, 192, 255 };
    for (int red : levels)
        for (int green : levels)
            for (int blue : levels)
                colours << kit::makeColor(red, green, blue);
    return colours;
}

// Drives every option button of the dialog, and in each option every slider
// to both ends.
void walkOptionsAndSliders(QWidget *dialog, Findings &findings)
{
    // A dialog without option buttons still gets one pass over its sliders; the null entry stands
    // for that pass.
    QList<QRadioButton *> options = dialog->findChildren<QRadioButton *>();
    if (options.isEmpty())
        options << nullptr;
    for (QRadioButton *option : options) {
        QString optionName = QStringLiteral("as opened");
        if (option) {
            // A simulated click, unlike setChecked(), also emits clicked(), so handlers connected
            // to that signal run as they do for a user.
            QTest::mouseClick(option, Qt::LeftButton);
            optionName = option->objectName();
        }
        findings.look(dialog, optionName);
        // The sliders are looked up again for every option, so any that a click created are
        // included.
        for (QSlider *slider : dialog->findChildren<QSlider *>()) {
            // Minimum comes first, so a slider is left at its maximum while the next ones are
            // moved. The texts are thus also seen with several sliders at the upper end.
            for (int value : { slider->minimum(), slider->maximum() }) {
                slider->setValue(value);
                findings.look(dialog,
                    QStringLiteral("%1, %2 at %3")
                        .arg(optionName, slider->objectName())
                        .arg(value));
            }
        }
    }
}

} // namespace

using Build = std::function<void(QWidget *)>;
// QTest keeps the cells of a data table by meta type, so the function type has to be declared
// before it can be a column. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(Build)

class TestTextFit;
using Walk = void (TestTextFit::*)(Findings &);

// Two table-driven tests. checker() runs misfits() on small windows whose outcome is known;
// windows() runs one walk per row, and the walk reports each state of its window to a Findings
// object. QTest runs the private slots in the order of their declaration, so the checker is tried
// before its verdicts on the real windows are used.
class TestTextFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void checker_data();
    void checker();
    void windows_data();
    void windows();

private:
    // The walks are plain methods, not slots, so QTest does not run them by itself; windows()
    // calls them through the pointers listed in windows_data(). A new walk needs a row there and
    // this same signature.
    void pimselSampler(Findings &findings);
    void pimselBank(Findings &findings);
    void pimselHelp(Findings &findings);
    void trevaneWindow(Findings &findings);
    void trevaneMultiHSL(Findings &findings);
    void trevaneMultiRGB(Findings &findings);
    void mosswickWindow(Findings &findings);
    void mosswickAbout(Findings &findings);
    void glimmetWindow(Findings &findings);
    void glimmetInfoBox(Findings &findings);
    void glimmetWriteError(Findings &findings);
};

// Needed for the "walk" column, as for Build above.
Q_DECLARE_METATYPE(Walk)

void TestTextFit::initTestCase()
{
#ifdef Q_OS_WIN
    // Windows has the face the layouts name (under Wine, Wine's own).
    const std::pair<const char *, const char *> fallbacks[]
        = { { "MS Sans Serif", "MS Sans Serif" } };
#else
    // Without their own faces, the kit's fonts come out as DejaVu Sans.
    const std::pair<const char *, const char *> fallbacks[] = { { "MS Sans Serif", "DejaVu Sans" },
        { "Arial", "DejaVu Sans" }, { "Sans Serif", "DejaVu Sans" } };
#endif
    // QFont keeps the family it was asked for, while QFontInfo tells the one really used. With
    // another face all widths would differ, and a failure here keeps QTest from running the other
    // tests.
    for (const auto &[family, expected] : fallbacks) {
        QFont font(QString::fromLatin1(family));
        font.setStyleHint(QFont::SansSerif);
        QVERIFY2(QFontInfo(font).family() == QString::fromLatin1(expected),
            qPrintable(QStringLiteral("%1 falls back to %2, not %3 (is that font installed?)")
                           .arg(QString::fromLatin1(family), QFontInfo(font).family(),
                               QString::fromLatin1(expected))));
    }
    // Holds only if the offscreen platform has read the screens file that main() writes.
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080));
}

// The checker on controls made for the case: a control is named when its
// text does not fit, and only then.
void TestTextFit::checker_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("failing"); // control names, comma-separated; empty: none

    // The label is returned so that a row can go on to give it a frame or word wrap.
    const auto label = [](QWidget *parent, const char *name, const QString &text, QRect rect) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(rect);
        return l;
    };
    // Sizes are derived from the application font when the window is built, not written as pixel
    // counts, so the rows keep their meaning with another font. The builders capture these helpers
    // by value because they run after this function has returned.
    const auto textWidth = [](const QString &text) {
        return QFontMetrics(QApplication::font()).horizontalAdvance(text);
    };
    const auto textHeight = [] { return QFontMetrics(QApplication::font()).height(); };

    // The limiting case: exactly as wide and as high as the text, without a spare pixel.
    QTest::newRow("label that holds its text") << Build([=](QWidget *w) {
        label(w, "fits", "Index:", QRect(10, 10, textWidth("Index:"), textHeight()));
    }) << "";
    QTest::newRow("label narrower than its text") << Build([=](QWidget *w) {
        label(w, "narrow", "Index:", QRect(10, 10, textWidth("Index:") - 8, textHeight()));
    }) << "narrow";
    QTest::newRow("label lower than its text") << Build([=](QWidget *w) {
        label(w, "low", "Index:", QRect(10, 10, textWidth("Index:"), textHeight() / 2));
    }) << "low";
    // Digits and the comma do not fill the whole line box, so one pixel less of it hides no ink.
    // The checker must go by what is drawn, not by the line height alone.
    QTest::newRow("line box a pixel too low, digits whole") << Build([=](QWidget *w) {
        label(w, "digits", "000,000", QRect(10, 10, textWidth("000,000"), textHeight() - 1));
    }) << "";
    // The tail of the "y" reaches to the lower part of the line box, so the missing pixels do cut
    // into this text.
    QTest::newRow("descender cut off at the bottom") << Build([=](QWidget *w) {
        label(w, "descender", "Navy", QRect(10, 10, textWidth("Navy"), textHeight() - 4));
    }) << "descender";
    // The two extra pixels of height make up for the frame; the width does not. Besides the frame,
    // a framed QLabel with no indent set keeps half the width of an "x" free at the text's edge.
    QTest::newRow("framed label: frame and indent take room") << Build([=](QWidget *w) {
        QLabel *l
            = label(w, "framed", "Index:", QRect(10, 10, textWidth("Index:"), textHeight() + 2));
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
    }) << "framed";
    // The test window is 400 px wide, so only 20 of the label's 100 px lie inside it.
    QTest::newRow("label cut off by the window's edge") << Build([=](QWidget *w) {
        label(w, "beyond", "Index:", QRect(380, 10, 100, textHeight()));
    }) << "beyond";
    // The label itself is 10 px wider than its text, but the box around it ends 8 px before the
    // text does.
    QTest::newRow("label cut off by its parent") << Build([=](QWidget *w) {
        auto *box = new QWidget(w);
        box->setObjectName("box");
        box->setGeometry(10, 10, textWidth("Index:") - 8, 40);
        label(box, "inside", "Index:", QRect(0, 0, textWidth("Index:") + 10, textHeight()));
    }) << "inside";
    // "Captured" is the wider word, so this width forces a break after it and the text takes two
    // lines.
    QTest::newRow("word-wrapped label with room for its lines") << Build([=](QWidget *w) {
        QLabel *l = label(w, "wrapped",
            "Captured color:", QRect(10, 10, textWidth("Captured") + 1, 2 * textHeight() + 4));
        l->setWordWrap(true);
    }) << "";
    QTest::newRow("word-wrapped label one line short") << Build([=](QWidget *w) {
        QLabel *l = label(w, "wrappedLow",
            "Captured color:", QRect(10, 10, textWidth("Captured") + 1, textHeight()));
        l->setWordWrap(true);
    }) << "wrappedLow";
    // Four lines of height leave the width as the only possible cause.
    QTest::newRow("word-wrapped label narrower than a word") << Build([=](QWidget *w) {
        QLabel *l = label(w, "wrappedNarrow",
            "Captured color:", QRect(10, 10, textWidth("Captured") - 8, 4 * textHeight()));
        l->setWordWrap(true);
    }) << "wrappedNarrow";
    // The caption's rectangle is wide enough for its text, but the value starts 3 px before that
    // text ends. One control of the pair is named, the caption.
    QTest::newRow("two labels whose texts run into each other") << Build([=](QWidget *w) {
        label(w, "caption", "Green:", QRect(10, 10, 100, textHeight()));
        label(w, "value", "128", QRect(10 + textWidth("Green:") - 3, 10, 50, textHeight()));
    }) << "caption";
    // The rectangles of the two labels still overlap; that is no failure as long as 4 px lie
    // between the texts.
    QTest::newRow("two labels side by side") << Build([=](QWidget *w) {
        label(w, "caption", "Green:", QRect(10, 10, 100, textHeight()));
        label(w, "value", "128", QRect(10 + textWidth("Green:") + 4, 10, 50, textHeight()));
    }) << "";
    // A child hidden explicitly stays hidden when its window is shown later.
    QTest::newRow("hidden label is not looked at")
        << Build([=](QWidget *w) { label(w, "hidden", "Index:", QRect(10, 10, 5, 5))->hide(); })
        << "";
    QTest::newRow("button that holds its caption") << Build([](QWidget *w) {
        auto *b = new QPushButton("Palette", w);
        b->setObjectName("wide");
        b->setGeometry(10, 10, 120, 30);
    }) << "";
    QTest::newRow("button narrower than its caption") << Build([=](QWidget *w) {
        auto *b = new QPushButton("Palette", w);
        b->setObjectName("button");
        b->setGeometry(10, 10, textWidth("Palette") - 4, 30);
    }) << "button";
    QTest::newRow("option with room for circle and text") << Build([](QWidget *w) {
        auto *r = new QRadioButton("Percent", w);
        r->setObjectName("option");
        r->setGeometry(10, 10, 150, 30);
    }) << "";
    // Without a text, the indicator is all that can fail. Its height is asked of the style, so the
    // button is one pixel too low in any style.
    QTest::newRow("option too low for its circle") << Build([](QWidget *w) {
        auto *r = new QRadioButton(w);
        r->setObjectName("option");
        const int circle = r->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, r);
        r->setGeometry(10, 10, 150, circle - 1);
    }) << "option";
    // Wide enough for the text alone, but the indicator takes its share of that width.
    QTest::newRow("check box whose text is cut") << Build([=](QWidget *w) {
        auto *c = new QCheckBox("Percent", w);
        c->setObjectName("check");
        c->setGeometry(10, 10, textWidth("Percent"), 30);
    }) << "check";
    QTest::newRow("group box title longer than the box") << Build([](QWidget *w) {
        auto *g = new QGroupBox("Save palette format", w);
        g->setObjectName("group");
        g->setGeometry(10, 10, 40, 60);
    }) << "group";
    // Uses show() rather than exec(), which would not return until the box was closed. The box is
    // a window of its own but a child of w, so checker() finds it there and it is deleted along
    // with w.
    const auto message = [](QWidget *w, const QString &text) {
        auto *box = new QMessageBox(QMessageBox::Critical, "Box", text, QMessageBox::Ok, w);
        box->setObjectName("box");
        box->show();
    };
    QTest::newRow("message box with short lines") << Build([=](QWidget *w) {
        message(w, "The file could not be saved.\nIt is left as it was.");
    }) << "";
    // Six words of 40 letters with a space after each make 246 characters without a line break,
    // more than the box gives one line. The expected name is the one Qt gives to the box's text
    // label.
    QTest::newRow("message box that breaks a line")
        << Build([=](QWidget *w) { message(w, QString(40, 'x').append(' ').repeated(6)); })
        << "qt_msgbox_label";
    // The table asks for 600 px in a view that is 200 px wide.
    QTest::newRow("text view that scrolls sideways") << Build([](QWidget *w) {
        auto *t = new QTextBrowser(w);
        t->setObjectName("view");
        t->setGeometry(10, 10, 200, 100);
        t->setHtml("<table width=600><tr><td>key</td><td>what it does</td></tr></table>");
    }) << "view";
}

// Builds the row's controls in a fresh window and compares the names of the failing ones, joined
// by commas, with the expected list. Both a missed failure and a false alarm make the comparison
// fail.
void TestTextFit::checker()
{
    QFETCH(Build, build);
    QFETCH(QString, failing);
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.resize(400, 200);
    build(&window);
    QVERIFY(showAndWait(&window));
    QList<QWidget *> windows { &window };
    // A message box is among the children although it is a window, and it has to be exposed before
    // it can be measured. Ordinary child widgets are left out by isWindow().
    for (QWidget *child : window.findChildren<QWidget *>())
        if (child->isWindow() && child->isVisible() && QTest::qWaitForWindowExposed(child))
            windows << child;
    QStringList named;
    // The part after the last slash is the object name: "window/narrow" gives "narrow".
    for (QWidget *shown : windows)
        for (const kit::testing::Misfit &misfit : misfits(shown))
            named << misfit.control.section(QLatin1Char('/'), -1);
    // A child window may be covered twice, through its parent and by itself, and one control may
    // fail for more than one reason.
    named.removeDuplicates();
    QCOMPARE(named.join(QLatin1Char(',')), failing);
}

// The pointers must have exactly the type Walk, because QTest checks a cell's type against that of
// its column.
void TestTextFit::windows_data()
{
    QTest::addColumn<Walk>("walk");
    QTest::newRow("pimsel sampler") << &TestTextFit::pimselSampler;
    QTest::newRow("pimsel colour bank") << &TestTextFit::pimselBank;
    QTest::newRow("pimsel help, contents and topics") << &TestTextFit::pimselHelp;
    QTest::newRow("trevane main window") << &TestTextFit::trevaneWindow;
    QTest::newRow("trevane MultiHSL") << &TestTextFit::trevaneMultiHSL;
    QTest::newRow("trevane MultiRGB") << &TestTextFit::trevaneMultiRGB;
    QTest::newRow("mosswick window") << &TestTextFit::mosswickWindow;
    QTest::newRow("mosswick About") << &TestTextFit::mosswickAbout;
    QTest::newRow("glimmet window") << &TestTextFit::glimmetWindow;
    QTest::newRow("glimmet info box") << &TestTextFit::glimmetInfoBox;
    QTest::newRow("glimmet write error") << &TestTextFit::glimmetWriteError;
}

void TestTextFit::windows()
{
    QFETCH(Walk, walk);
    // A fresh object per row, so the counts and failures of one window do not mix with another's.
    Findings findings;
    (this->*walk)(findings);
    // A QVERIFY that fails inside a walk returns from the walk only, not from here. Without this
    // check the report of a half-finished walk would follow as a second failure.
    if (QTest::currentTestFailed())
        return;
    // A walk that looked at nothing would otherwise pass with an empty report.
    QVERIFY2(findings.states() > 0, "no state was looked at");
    const QString report = findings.report();
    QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("texts not shown whole:\n") + report));
}

void TestTextFit::pimselSampler(Findings &findings)
{
    QTemporaryDir program;
    QTemporaryDir config;
    pimsel::ScriptedSamplerPlatform platform;
    kit::ScriptedDialogs dialogs;
    const QList<kit::ColorValue> colours = channelColours();
    // A screen one pixel high with one colour per pixel: x is also the index into colours.
    platform.screen = QImage(colours.size(), 1, QImage::Format_RGB32);
    for (int x = 0; x < colours.size(); ++x)
        platform.screen.setPixel(x, 0, kit::toQColor(colours[x]).rgb());
    pimsel::TForm1 form({ platform, dialogs, program.path(), config.path() });
    // Nothing here calls show(); the wait relies on the form having shown itself.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    findings.look(&form, QStringLiteral("at start"));
    // A desktop with a 4K screen left of and above the primary one gives the
    // longest positions.
    for (const QPoint origin : { QPoint(0, 0), QPoint(-3840, -2160) }) {
        // The pointer moves along with the origin, so its distance from the screen's corner is
        // still x. For the second origin the positions run from -3840, -2160 to -3777, -2160.
        platform.screenOrigin = origin;
        for (int x = 0; x < colours.size(); ++x) {
            platform.pointer = origin + QPoint(x, 0);
            // The timer's handler is called directly, so each of the 128 positions is handled
            // before it is looked at, without waiting for the timer.
            form.Timer1Timer();
            findings.look(&form,
                QStringLiteral("pointer at %1, %2 on colour %3")
                    .arg(platform.pointer.x())
                    .arg(platform.pointer.y())
                    .arg(pimsel::HtmlCodeText(colours[x])));
        }
    }
    platform.screenFails = true;
    // The pointer moves as well, so this tick brings a new position along with the failure.
    platform.pointer += QPoint(1, 0);
    form.Timer1Timer();
    findings.look(&form, QStringLiteral("screen unreadable"));
    lookAtSmallest(&form, findings);
}

void TestTextFit::pimselBank(Findings &findings)
{
    QTemporaryDir program;
    QTemporaryDir config;
    // Rows that hold colours: the named ones, and DDDDDD, the widest code.
    kit::IniFile settings(program.filePath(QStringLiteral("pimsel.ini")));
    // One row fewer than the bank has, as the widest code is added as the last. This needs
    // RowCount to be at most 65: there are 64 colours, and the loop below reads one entry for
    // every row.
    QList<kit::ColorValue> rows = channelColours().mid(0, pimsel::TForm2::RowCount - 1);
    rows << kit::makeColor(0xDD, 0xDD, 0xDD);
    // Keys count from 1, the list from 0. The first row writes the keys "1", "1h" and "1n". This
    // is done before the form is given the same folder, so the values are in place when the
    // windows are built.
    for (int i = 1; i <= pimsel::TForm2::RowCount; ++i) {
        const QString n = QString::number(i);
        QVERIFY(settings.writeInteger(QStringLiteral("form2"), n, int(rows[i - 1])));
        QVERIFY(settings.writeString(
            QStringLiteral("form2"), n + u'h', pimsel::HtmlCodeText(rows[i - 1])));
        QVERIFY(settings.writeString(QStringLiteral("form2"), n + u'n', QStringLiteral("a note")));
    }
    pimsel::ScriptedSamplerPlatform platform;
    platform.screen = QImage(8, 8, QImage::Format_RGB32);
    platform.screen.fill(Qt::white);
    kit::ScriptedDialogs dialogs;
    pimsel::TForm1 form({ platform, dialogs, program.path(), config.path() });
    // The bank is built from the form's host and a pointer to the form, so it is declared after
    // the form and destroyed before it.
    pimsel::TForm2 bank(form.bankHost(), &form);
    form.setColorBank(&bank);
    QVERIFY(showAndWait(&bank));
    findings.look(&bank, QStringLiteral("rows filled"));
    lookAtSmallest(&bank, findings);
}

void TestTextFit::pimselHelp(Findings &findings)
{
    QFile file(QStringLiteral(PIMSEL_HELP_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The topics are taken from the help file itself, so a topic added there is walked without a
    // change here.
    const QList<pimsel::HelpTopic> topics
        = pimsel::parseHelpFile(QString::fromUtf8(file.readAll()));
    // With an empty list the walk would look at the contents page alone and could still pass.
    QVERIFY(!topics.isEmpty());
    pimsel::HelpWindow help;
    help.showHelp(QStringLiteral(PIMSEL_HELP_FILE), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    findings.look(&help, QStringLiteral("contents"));
    lookAtSmallest(&help, findings);
    for (const pimsel::HelpTopic &topic : topics) {
        help.showHelp(QStringLiteral(PIMSEL_HELP_FILE), topic.context);
        findings.look(&help, QStringLiteral("topic %1 %2").arg(topic.context).arg(topic.title));
    }
}

void TestTextFit::trevaneWindow(Findings &findings)
{
    kit::ScriptedDialogs dialogs;
    QTemporaryDir folder;
    trevane::Trevane window(dialogs, folder.path());
    QVERIFY(showAndWait(&window));
    findings.look(&window, QStringLiteral("at start"));
    lookAtSmallest(&window, findings);
    // Every entry's readout, under the pointer and clicked, on both panels.
    for (int index = 0; index < 256; ++index) {
        for (int panel : { 1, 2 }) {
            // The panel widget takes the pointer over its swatches.
            auto *grid = window.findChild<QWidget *>(QStringLiteral("Pal%1").arg(panel));
            auto *swatch = window.findChild<trevane::Swatch *>(
                QStringLiteral("Pal%1_%2").arg(panel).arg(index));
            QVERIFY(grid && swatch);
            // A point 5 px inside the swatch's corner. The mouse calls below read it as a position
            // within the panel widget.
            const QPoint at = swatch->rect().topLeft() + QPoint(5, 5);
            QTest::mouseMove(grid, at);
            QTest::mouseClick(grid, Qt::LeftButton, {}, at);
        }
        findings.look(&window, QStringLiteral("entry %1 pointed at and clicked").arg(index));
    }
}

void TestTextFit::trevaneMultiHSL(Findings &findings)
{
    trevane::batch::BatchVariables batch;
    // Set before the dialog is built, so the dialog already finds the highest index when it is
    // constructed. The variables are declared first and so outlive the dialog that is given them.
    batch.BatchLast = trevane::batch::BatchCapacity - 1;
    trevane::batch::MultiHSL dialog(batch);
    QVERIFY(showAndWait(&dialog));
    walkOptionsAndSliders(&dialog, findings);
}

void TestTextFit::trevaneMultiRGB(Findings &findings)
{
    trevane::batch::BatchVariables batch;
    batch.BatchLast = trevane::batch::BatchCapacity - 1;
    trevane::batch::MultiRGB dialog(batch);
    QVERIFY(showAndWait(&dialog));
    walkOptionsAndSliders(&dialog, findings);
}

void TestTextFit::mosswickWindow(Findings &findings)
{
    // Three digits in every readout.
    QTemporaryDir dir;
    // A JASC palette is text: a signature, a version, the number of entries, then a line of red,
    // green and blue for each. Red runs from 100 to 255, green from 156 to 255 and blue from 128
    // to 255. Entry 200, for example, is "144 255 200".
    QByteArray jasc("JASC-PAL\r\n0100\r\n256\r\n");
    for (int i = 0; i < 256; ++i)
        jasc += QByteArray::number(100 + i % 156) + ' ' + QByteArray::number(255 - i % 100) + ' '
            + QByteArray::number(128 + i % 128) + "\r\n";
    const QString palette = dir.filePath(QStringLiteral("wide.pal"));
    QVERIFY(kit::writeTestFile(palette, jasc));
    kit::ScriptedDialogs dialogs;
    mosswick::frmMosswick window(dialogs);
    QVERIFY(showAndWait(&window));
    findings.look(&window, QStringLiteral("at start"));
    lookAtSmallest(&window, findings);
    // Opened only now, so the two looks above show the window before a file is loaded.
    window.openPaletteFile(palette);
    // Puts the pointer outside the window first, so that reaching entry 0 is a movement too.
    QCursor::setPos(window.frameGeometry().topLeft() - QPoint(20, 20));
    for (int index = 0; index < 256; ++index) {
        // The grid widget takes the pointer over its swatches.
        auto *grid = window.findChild<mosswick::SwatchGrid *>(QStringLiteral("Picture1"));
        QVERIFY(grid && window.findChild<QObject *>(QStringLiteral("Picture1_%1").arg(index)));
        QTest::mouseMove(grid, grid->swatchRect(index).center());
        findings.look(&window, QStringLiteral("pointer on entry %1").arg(index));
    }
}

void TestTextFit::mosswickAbout(Findings &findings)
{
    // Never shown; it serves only as the owner that the About window is given.
    QWidget owner;
    mosswick::frmAbout about(&owner);
    QVERIFY(showAndWait(&about));
    findings.look(&about, QStringLiteral("shown"));
}

void TestTextFit::glimmetWindow(Findings &findings)
{
    QTemporaryDir dir;
    glimmet::ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    glimmet::Form1 form(system, dialogs, dir.path());
    QVERIFY(showAndWait(&form));
    findings.look(&form, QStringLiteral("at start"));
    // The picture is in place before the signal goes out, so the form finds it when it reacts.
    system.putImage(glimmet::picture(40, 30, 1));
    emit system.clipboardChanged();
    const auto *label3 = form.findChild<QLabel *>(QStringLiteral("Label3"));
    QVERIFY(label3);
    // Text in this label is taken as the sign that the picture has been dealt with. The macro
    // keeps events running while it waits, so work the form has put off can finish.
    QTRY_VERIFY(!label3->text().isEmpty());
    findings.look(&form, QStringLiteral("a picture saved"));

    // Every name of the series taken.
    QTemporaryDir full;
    // Writes glimm000.bmp to glimm999.bmp, padded with zeros to three digits. The files hold a
    // single "x", as it is their names that matter.
    for (int n = 0; n < 1000; ++n)
        QVERIFY(kit::writeTestFile(
            full.filePath(QStringLiteral("glimm%1.bmp").arg(n, 3, 10, QLatin1Char('0'))), "x"));
    // A second system and form, so that the state of the first picture plays no part in this case.
    glimmet::ScriptedCaptureSystem fullSystem;
    glimmet::Form1 fullForm(fullSystem, dialogs, full.path());
    QVERIFY(showAndWait(&fullForm));
    fullSystem.putImage(glimmet::picture(40, 30, 2));
    emit fullSystem.clipboardChanged();
    const auto *fullLabel3 = fullForm.findChild<QLabel *>(QStringLiteral("Label3"));
    QVERIFY(fullLabel3);
    QTRY_COMPARE(fullLabel3->text(), glimmet::Form1::AllNamesTakenText);
    findings.look(&fullForm, QStringLiteral("all names taken"));
}

void TestTextFit::glimmetInfoBox(Findings &findings)
{
    glimmet::Dialog box;
    QVERIFY(showAndWait(&box));
    findings.look(&box, QStringLiteral("shown"));
}

void TestTextFit::glimmetWriteError(Findings &findings)
{
    // A folder that is gone: the real message box, looked at while it is up.
    QTemporaryDir dir;
    glimmet::ScriptedCaptureSystem system;
    kit::QtDialogs dialogs;
    glimmet::Form1 form(system, dialogs, dir.filePath(QStringLiteral("gone")));
    QVERIFY(showAndWait(&form));
    bool seen = false;
    // Looks for the box every 10 ms until it is up. It is a std::function and not auto because the
    // lambda has to name itself to start the next timer.
    std::function<void()> lookAtBox = [&] {
        // The cast gives null both when no modal window is open and when it is of another kind.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            QTimer::singleShot(10, lookAtBox);
            return;
        }
        findings.look(box, QStringLiteral("the picture could not be written"));
        seen = true;
        // Closes the box, as pressing its button would, so that a form waiting on it can go on.
        box->accept();
    };
    // Started before the signal is emitted: if the box is opened from within the signal, the code
    // after emit does not run until the box is closed, and nothing would be left to close it.
    QTimer::singleShot(0, lookAtBox);
    system.putImage(glimmet::picture(40, 30, 3));
    emit system.clipboardChanged();
    QTRY_VERIFY(seen);
}

// The desktop the texts are measured on: one 1920 × 1080 screen at 96 dpi,
// and of the installed fonts only the DejaVu faces (on Windows, those of the
// font folder Qt is given), on the offscreen platform.
int main(int argc, char **argv)
{
    // Holds the two configuration files below and removes them when main() returns, after the
    // application is gone.
    QTemporaryDir setup;
    if (!setup.isValid())
        return 1;
    const QString screens = setup.filePath(QStringLiteral("screens.json"));
    const QString fonts = setup.filePath(QStringLiteral("fonts.conf"));
    // The system's font settings are included so that its font folders are known. The empty
    // pattern then rejects every font, and the accepted families are exempt from that.
    const bool written
        = kit::writeTestFile(screens, R"({"screens": [{"name": "screen", "x": 0, "y": 0,
             "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
        && kit::writeTestFile(fonts, R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont>
    <rejectfont><pattern></pattern></rejectfont>
    <acceptfont>
      <pattern><patelt name="family"><string>DejaVu Sans</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Sans Mono</string></patelt></pattern>
      <pattern><patelt name="family"><string>DejaVu Serif</string></patelt></pattern>
    </acceptfont>
  </selectfont>
</fontconfig>
)");
    if (!written)
        return 1;
    // The platform's options are split at colons, so the screens' file is
    // named relative to the current folder (a Windows path has a drive's).
    const QString started = QDir::currentPath();
    // Changed just for the start of the application, which is when the platform opens the screens
    // file.
    if (!QDir::setCurrent(setup.path()))
        return 1;
    // Both variables must be set before the QApplication is built, because the platform and the
    // fonts are set up from then on.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
    qputenv("FONTCONFIG_FILE", fonts.toLocal8Bit());
    QApplication app(argc, argv);
    // Back before the tests run, so that relative paths, such as an output file named on the
    // command line, refer to the folder the program was started in.
    QDir::setCurrent(started);
    // Margins and indicator sizes come from the style, so one is fixed here instead of leaving the
    // choice to the desktop.
    QApplication::setStyle(QStringLiteral("Fusion"));
    TestTextFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_text_fit.moc"
