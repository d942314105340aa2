// Plain logic of the sampler: capture square and magnification, key table,
// error text, settings location and the help file.
#include "HelpFile.h"
#include "KeyTable.h"
#include "Magnifier.h"
#include "ProgramFiles.h"
#include "ReadOnlyFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pimsel;

Q_DECLARE_METATYPE(pimsel::KeyCommand)

namespace {

// A capture whose every pixel tells its own column and row.
QImage codedCapture(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, qRgb(x, y, 77));
    return image;
}

} // namespace

class TestPimselLogic : public QObject {
    Q_OBJECT
private slots:
    void magnifiesEachZoom_data();
    void magnifiesEachZoom();
    void rejectsCaptureOfWrongSize();
    void keyTable_data();
    void keyTable();
    void errorTextFullStop_data();
    void errorTextFullStop();
    void settingsBesideWritableProgram();
    void settingsInUserFolderOtherwise();
    void helpFileTopics();
    void shippedHelpFileHasBankTopic();
};

void TestPimselLogic::magnifiesEachZoom_data()
{
    QTest::addColumn<int>("halfSize");
    QTest::addColumn<QRect>("square");
    QTest::addColumn<int>("block");
    QTest::newRow("1x: 48 x 48 copied one to one") << 24 << QRect(76, 76, 48, 48) << 1;
    QTest::newRow("2x: 24 x 24") << 12 << QRect(88, 88, 24, 24) << 2;
    QTest::newRow("4x: columns and rows 94-105") << 6 << QRect(94, 94, 12, 12) << 4;
    QTest::newRow("8x: 6 x 6, pointer at offset 3") << 3 << QRect(97, 97, 6, 6) << 8;
}

void TestPimselLogic::magnifiesEachZoom()
{
    QFETCH(int, halfSize);
    QFETCH(QRect, square);
    QFETCH(int, block);
    QCOMPARE(sourceRectFor(QPoint(100, 100), halfSize), square);

    const QImage view = magnify(codedCapture(2 * halfSize), halfSize);
    QCOMPARE(view.size(), QSize(ViewSide, ViewSide));
    for (int y = 0; y < ViewSide; ++y)
        for (int x = 0; x < ViewSide; ++x)
            QCOMPARE(view.pixel(x, y), qRgb(x / block, y / block, 77));
    // View pixel (24, 24) is the top-left pixel of the pointer's block.
    QCOMPARE(view.pixel(24, 24), qRgb(halfSize, halfSize, 77));
    if (block > 1)
        QCOMPARE(view.pixel(23, 23), qRgb(halfSize - 1, halfSize - 1, 77));
}

void TestPimselLogic::rejectsCaptureOfWrongSize()
{
    QVERIFY(magnify(codedCapture(11), 6).isNull());
    QVERIFY(magnify(codedCapture(12), 5).isNull()); // 48 is no multiple of 10
    QVERIFY(magnify(QImage(), 6).isNull());
    QImage small(10, 10, QImage::Format_RGB32);
    QVERIFY(!magnifyInto(codedCapture(12), 6, small));
}

void TestPimselLogic::keyTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<KeyCommand>("command");
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << KeyCommand::TogglePause;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << KeyCommand::Close;
    QTest::newRow("Left") << int(Qt::Key_Left) << KeyCommand::PointerLeft;
    QTest::newRow("Up") << int(Qt::Key_Up) << KeyCommand::PointerUp;
    QTest::newRow("Right") << int(Qt::Key_Right) << KeyCommand::PointerRight;
    QTest::newRow("Down") << int(Qt::Key_Down) << KeyCommand::PointerDown;
    QTest::newRow("plus (keypad, shifted =)") << int(Qt::Key_Plus) << KeyCommand::ZoomIn;
    QTest::newRow("= key unshifted") << int(Qt::Key_Equal) << KeyCommand::ZoomIn;
    QTest::newRow("minus") << int(Qt::Key_Minus) << KeyCommand::ZoomOut;
    QTest::newRow("minus key shifted") << int(Qt::Key_Underscore) << KeyCommand::ZoomOut;
    QTest::newRow("F1") << int(Qt::Key_F1) << KeyCommand::CopyHtmlCode;
    QTest::newRow("F2") << int(Qt::Key_F2) << KeyCommand::CopyColorName;
    QTest::newRow("F3") << int(Qt::Key_F3) << KeyCommand::CopyDecimal;
    QTest::newRow("F4") << int(Qt::Key_F4) << KeyCommand::CopyTColor;
    QTest::newRow("F5") << int(Qt::Key_F5) << KeyCommand::CopyPosition;
    QTest::newRow("F9") << int(Qt::Key_F9) << KeyCommand::CopyPicture;
    QTest::newRow("F12") << int(Qt::Key_F12) << KeyCommand::ColorBank;
    QTest::newRow("F6 is not in the table") << int(Qt::Key_F6) << KeyCommand::None;
    QTest::newRow("Alt alone") << int(Qt::Key_Alt) << KeyCommand::None;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << KeyCommand::None;
    QTest::newRow("letter A") << int(Qt::Key_A) << KeyCommand::None;
}

void TestPimselLogic::keyTable()
{
    QFETCH(int, key);
    QFETCH(KeyCommand, command);
    QCOMPARE(keyCommandFor(key), command);
}

void TestPimselLogic::errorTextFullStop_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop")
        << "Cannot open clipboard" << "Cannot open clipboard.";
    QTest::newRow("digit gets one") << "Error 5" << "Error 5.";
    QTest::newRow("slash (after the stop) gets one") << "path/" << "path/.";
    QTest::newRow("full stop stays single") << "Done." << "Done.";
    QTest::newRow("exclamation mark comes before the stop") << "Oops!" << "Oops!";
    QTest::newRow("closing parenthesis comes before it") << "(x)" << "(x)";
    QTest::newRow("empty text stays empty") << "" << "";
}

void TestPimselLogic::errorTextFullStop()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(errorDisplayText(error), shown);
}

void TestPimselLogic::settingsBesideWritableProgram()
{
    QTemporaryDir program, config;
    QCOMPARE(settingsFilePath(program.path(), config.path()), program.path() + "/pimsel.ini");
    QCOMPARE(settingsFilePath(program.path() + "/", config.path()),
             program.path() + "/pimsel.ini");
    QVERIFY(!QFileInfo::exists(config.path() + "/pimsel"));
}

void TestPimselLogic::settingsInUserFolderOtherwise()
{
    QTemporaryDir config;
    // A program folder that is not there cannot be written either.
    QCOMPARE(settingsFilePath("/nonexistent/program/folder", config.path() + "/cfg"),
             config.path() + "/cfg/pimsel/pimsel.ini");
    QVERIFY(QFileInfo(config.path() + "/cfg/pimsel").isDir());

    QTemporaryDir program;
    if (!kit::makeFolderReadOnly(program.path()))
        QSKIP("this process can write into a read-only folder (root, or Windows)");
    const QString path = settingsFilePath(program.path(), config.path());
    QFile::setPermissions(program.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(path, config.path() + "/pimsel/pimsel.ini");
}

void TestPimselLogic::helpFileTopics()
{
    const QString text = "preamble ignored\r\n== 1 First\r\nline one\r\n\r\nline two\r\n"
                         "== x not a topic line\r\n== 2 The colour bank\nbank text\n";
    const QList<HelpTopic> topics = parseHelpFile(text);
    QCOMPARE(topics.size(), 2);
    QCOMPARE(topics[0].context, 1);
    QCOMPARE(topics[0].title, "First");
    QCOMPARE(topics[0].text, "line one\n\nline two\n== x not a topic line");
    QCOMPARE(topics[1].context, 2);
    QCOMPARE(topics[1].text, "bank text");

    const QString bank = helpHtml(topics, 2);
    QVERIFY(bank.contains("bank text"));
    QVERIFY(!bank.contains("line one"));
    const QString all = helpHtml(topics, 0);
    QVERIFY(all.contains("line one") && all.contains("bank text"));
    QVERIFY(helpHtml(topics, 9).contains("no topic 9"));
    QVERIFY(helpHtml(parseHelpFile("== 1 <b>\na < b & c"), 1).contains("a &lt; b &amp; c"));
    // Paragraph lines flow together; indented tables keep their lines.
    const QString flowed = helpHtml(parseHelpFile("== 1 T\none\ntwo\n\n  F1  copy\n  F2  copy\n"), 1);
    QVERIFY(flowed.contains("<p>one two</p>"));
    QVERIFY(flowed.contains("<pre>  F1  copy\n  F2  copy</pre>"));
}

void TestPimselLogic::shippedHelpFileHasBankTopic()
{
    QFile file(QStringLiteral(PIMSEL_HELP_FILE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<HelpTopic> topics = parseHelpFile(QString::fromUtf8(file.readAll()));
    bool bank = false;
    for (const HelpTopic &topic : topics)
        bank = bank || (topic.context == 2 && topic.text.contains("F12"));
    QVERIFY(bank);
    // Where the settings live is said in the help.
    QVERIFY(helpHtml(topics, 0).contains("~/.config/pimsel/pimsel.ini"));
}

QTEST_GUILESS_MAIN(TestPimselLogic)
#include "tst_pimsel_logic.moc"
