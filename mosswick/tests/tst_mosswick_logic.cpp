#include "FixedFrame.h"
#include "Readout.h"
#include "SwatchGrid.h"

#include "PaletteTypes.h"

#include <QTest>

using namespace mosswick;

class TestMosswickLogic : public QObject {
    Q_OBJECT
private slots:
    void readout_data();
    void readout();
    void clientSize_data();
    void clientSize();
    void movedIndex_data();
    void movedIndex();
    void swatchPlaces_data();
    void swatchPlaces();
};

void TestMosswickLogic::readout_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("hex");
    QTest::newRow("black, index 0") << 0 << 0 << 0 << 0 << "000000";
    QTest::newRow("mid grey") << 128 << 128 << 128 << 128 << "808080";
    QTest::newRow("white, index 255") << 255 << 255 << 255 << 255 << "FFFFFF";
    QTest::newRow("one-digit components get a leading zero") << 10 << 0 << 255 << 7 << "0A00FF";
    QTest::newRow("red first, blue last") << 0x12 << 0xAB << 0x0C << 31 << "12AB0C";
}

void TestMosswickLogic::readout()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, index);
    QFETCH(QString, hex);
    const Readout result = readoutOf(palfmt::GetColor(red, green, blue), index);
    QCOMPARE(result.red, QString::number(red));
    QCOMPARE(result.green, QString::number(green));
    QCOMPARE(result.blue, QString::number(blue));
    QCOMPARE(result.index, QString::number(index));
    QCOMPARE(result.hex, hex);
}

void TestMosswickLogic::clientSize_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("expected");
    // Outer 380 × 392, the controls need 373 × 365.
    QTest::newRow("no frame (before the window manager framed it)")
        << QSize(0, 0) << QSize(380, 392);
    QTest::newRow("thin frame with title bar") << QSize(4, 26) << QSize(376, 366);
    QTest::newRow("tall title bar would cut the buttons") << QSize(4, 40) << QSize(376, 365);
    QTest::newRow("thick borders would cut the frames") << QSize(12, 20) << QSize(373, 372);
}

void TestMosswickLogic::clientSize()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, expected);
    QCOMPARE(clientSizeForOuter(QSize(380, 392), frame, QSize(373, 365)), expected);
}

void TestMosswickLogic::movedIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to"); // -1: not a key that moves the focus
    QTest::newRow("Right") << 40 << int(Qt::Key_Right) << 41;
    QTest::newRow("Right at the end of a row goes on to the next")
        << 15 << int(Qt::Key_Right) << 16;
    QTest::newRow("Right at 255 stays") << 255 << int(Qt::Key_Right) << 255;
    QTest::newRow("Left") << 40 << int(Qt::Key_Left) << 39;
    QTest::newRow("Left at 0 stays") << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("Down: 16 on") << 40 << int(Qt::Key_Down) << 56;
    QTest::newRow("Down in the last row stays") << 240 << int(Qt::Key_Down) << 240;
    QTest::newRow("Down from 239 reaches 255") << 239 << int(Qt::Key_Down) << 255;
    QTest::newRow("Up: 16 back") << 40 << int(Qt::Key_Up) << 24;
    QTest::newRow("Up in the first row stays") << 15 << int(Qt::Key_Up) << 15;
    QTest::newRow("Home") << 77 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 77 << int(Qt::Key_End) << 255;
    QTest::newRow("Page Down moves nothing") << 77 << int(Qt::Key_PageDown) << -1;
    QTest::newRow("Space moves nothing") << 77 << int(Qt::Key_Space) << -1;
}

void TestMosswickLogic::movedIndex()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QCOMPARE(mosswick::movedIndex(from, key), to < 0 ? std::nullopt : std::optional<int>(to));
}

void TestMosswickLogic::swatchPlaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("0 at the top left") << 0 << QRect(120, 120, 255, 255);
    QTest::newRow("15 at the top right") << 15 << QRect(3720, 120, 255, 255);
    QTest::newRow("16 starts the second row") << 16 << QRect(120, 360, 255, 255);
    QTest::newRow("255 at the bottom right") << 255 << QRect(3720, 3720, 255, 255);
}

void TestMosswickLogic::swatchPlaces()
{
    QFETCH(int, index);
    QFETCH(QRect, twips);
    QCOMPARE(swatchTwips(index), twips);
}

QTEST_APPLESS_MAIN(TestMosswickLogic)
#include "tst_mosswick_logic.moc"
