// The help window: every topic's tables show whole without a horizontal
// scroll bar where the screen is wide enough, and Esc closes the window.
#include "HelpWindow.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace pimsel;

// Checks how wide HelpWindow makes itself and how it closes. Each data row drives one run of
// tablesShowWhole, which shows either its own contents from a temporary file or the shipped help
// file, then judges the window by its width before showing, the screen's width and the text's
// scroll bar. escapeCloses needs an active window, because it sends a real key event to the text
// inside.
class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    void tablesShowWhole_data();
    void tablesShowWhole();
    void escapeCloses();
};

void TestHelpWindow::tablesShowWhole_data()
{
    QTest::addColumn<QString>("contents"); // empty: the shipped help file
    QTest::addColumn<int>("context");
    QTest::addColumn<bool>("fitsScreen");
    QTest::newRow("contents page of the shipped file") << QString() << 0 << true;
    QTest::newRow("colour bank topic of the shipped file") << QString() << 2 << true;
    QTest::newRow("short table: the window keeps its size")
        << QStringLiteral("== 1 T\ntext\n\n  F1  copy\n") << 1 << true;
    // An indented line without a break cannot wrap, so its 400 characters ask for more width than
    // the screen offers.
    QTest::newRow("table wider than the screen: as wide as the screen")
        << QStringLiteral("== 1 T\n  F1  ") + QString(400, QLatin1Char('x')) + u'\n' << 1 << false;
}

void TestHelpWindow::tablesShowWhole()
{
    QFETCH(QString, contents);
    QFETCH(int, context);
    QFETCH(bool, fitsScreen);
    QTemporaryDir dir;
    QString path = QStringLiteral(PIMSEL_HELP_FILE);
    if (!contents.isEmpty()) {
        path = dir.filePath("pimsel.hlp");
        QFile file(path);
        // The file closes at the end of this block, so the text is on disk before showHelp reads
        // it.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents.toUtf8());
    }
    HelpWindow help;
    // Read before showHelp, which may widen the window.
    const int defaultWidth = help.width();
    help.showHelp(path, context);
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    auto *text = help.findChild<QTextBrowser *>("HelpText");
    QVERIFY(text);
    const int screenWidth = help.screen()->availableGeometry().width();
    QVERIFY(help.width() >= defaultWidth);
    QVERIFY(help.width() <= screenWidth);
    if (fitsScreen) {
        // A maximum of 0 means nothing is left to scroll. The check is retried because the layout
        // may settle after the window is exposed.
        QTRY_COMPARE(text->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!text->horizontalScrollBar()->isVisible());
    } else {
        QCOMPARE(help.width(), screenWidth);
    }
    // Holds for the short table only: a window that is wide enough already must not grow.
    if (!contents.isEmpty() && fitsScreen)
        QCOMPARE(help.width(), defaultWidth);
}

void TestHelpWindow::escapeCloses()
{
    HelpWindow help;
    help.showHelp(QStringLiteral(PIMSEL_HELP_FILE), 0);
    help.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&help));
    auto *text = help.findChild<QTextBrowser *>("HelpText");
    text->setFocus();
    // The key goes to the focused text browser, not the window, so Esc has to work from the child
    // too.
    QTest::keyClick(text, Qt::Key_Escape);
    QVERIFY(!help.isVisible());
    // It opens again at the next request.
    help.showHelp(QStringLiteral(PIMSEL_HELP_FILE), 2);
    QVERIFY(help.isVisible());
}

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
