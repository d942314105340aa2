// The window frame under a real X server with a window manager: the outer
// size and the centring depend on the frame the window manager adds.
#include "ScriptedDialogs.h"
#include "frmAbout.h"
#include "frmMosswick.h"

#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestMosswickDisplay : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void outerSizeAndCentre();
    void aboutBoxHoldsItsButton();
};

void TestMosswickDisplay::initTestCase()
{
    // The window manager may still be starting; a window mapped before it
    // runs is framed late, so wait until it announces itself.
    for (int i = 0; i < 50; ++i) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
            { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
        if (xprop.waitForFinished(2000) && xprop.readAllStandardOutput().contains("window id"))
            return;
        QTest::qWait(100);
    }
}

void TestMosswickDisplay::outerSizeAndCentre()
{
    kit::ScriptedDialogs dialogs;
    mosswick::frmMosswick window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QSize outer(380, 392);
    QTRY_COMPARE(window.frameGeometry().size(), outer);
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const QRect area = window.screen()->availableGeometry();
    QTRY_VERIFY2((window.frameGeometry().center() - area.center()).manhattanLength() <= 2,
        qPrintable(QStringLiteral("frame %1,%2 in %3x%4")
                       .arg(window.frameGeometry().x())
                       .arg(window.frameGeometry().y())
                       .arg(area.width())
                       .arg(area.height())));
    // Every control stays inside the client area below the title bar.
    for (const char *name : { "Command1", "Frame2", "cmdSaveAs", "Picture1" })
        QVERIFY(
            window.rect().contains(window.findChild<QWidget *>(QLatin1String(name))->geometry()));
}

void TestMosswickDisplay::aboutBoxHoldsItsButton()
{
    kit::ScriptedDialogs dialogs;
    mosswick::frmMosswick window(dialogs);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    auto *about = window.findChild<mosswick::frmAbout *>(QStringLiteral("frmAbout"));
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QPushButton *ok = about->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    // The outer height leaves too little room below a title bar for the OK
    // button, so the client area keeps the room the controls need.
    QTRY_VERIFY(about->frameGeometry().height() > about->height());
    QVERIFY(about->rect().contains(ok->geometry()));
    QCOMPARE(about->frameGeometry().width(), 278);
}

QTEST_MAIN(TestMosswickDisplay)
#include "tst_mosswick_display.moc"
