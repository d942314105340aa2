/*
 * Checks three conversions of the converter against tables of known results: a colour to its
 * readout texts, an outer window size to a client size, and an entry number to the rectangle of
 * its swatch. Each slot ending in _data fills a table, and Qt Test runs the slot of the same name
 * once for each row. The slots share no state and open no window, so they need no application
 * object.
 */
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
    // Three different components, so a swap of any two shows in the text.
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
    // 392 - 40 leaves 352, less than the 365 needed, so the height stays 365 and the window ends
    // up taller than asked.
    QTest::newRow("tall title bar would cut the buttons") << QSize(4, 40) << QSize(376, 365);
    // Here the width gives way: 380 - 12 = 368 is raised to 373, while 392 - 20 = 372 is enough.
    QTest::newRow("thick borders would cut the frames") << QSize(12, 20) << QSize(373, 372);
}

void TestMosswickLogic::clientSize()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, expected);
    QCOMPARE(clientSizeForOuter(QSize(380, 392), frame, QSize(373, 365)), expected);
}

void TestMosswickLogic::swatchPlaces_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("twips");
    QTest::newRow("0 at the top left") << 0 << QRect(120, 120, 255, 255);
    QTest::newRow("15 at the top right") << 15 << QRect(3720, 120, 255, 255);
    // Swatches step by 240 twips, so entry 16 lies at 120 + 240 = 360; being 255 wide, neighbours
    // overlap by 15.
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
