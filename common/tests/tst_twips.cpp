/*
 * Checks the conversion of twips to whole pixels, at 15 twips to the pixel, for single figures,
 * rectangles, sizes and a placed widget.
 */
#include "Twips.h"

#include <QTest>
#include <QWidget>

using namespace kit;

class TestTwips : public QObject {
    Q_OBJECT
private slots:
    void toPixels_data();
    void toPixels();
    void rectsAndSizes();
};

void TestTwips::toPixels_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("nothing") << 0 << 0;
    QTest::newRow("7 twips, under half a pixel") << 7 << 0;
    // Half a pixel is 7.5 twips, so 7 and 8 lie on either side of it and no whole number of twips
    // is an exact tie.
    QTest::newRow("8 twips, over half a pixel") << 8 << 1;
    QTest::newRow("14 twips") << 14 << 1;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("22 twips, 1.47 pixels") << 22 << 1;
    QTest::newRow("23 twips, 1.53 pixels") << 23 << 2;
    QTest::newRow("230 twips, 15.33 pixels") << 230 << 15;
    QTest::newRow("1000 twips, 66.67 pixels") << 1000 << 67;
    QTest::newRow("4097 twips, 273.13 pixels") << 4097 << 273;
    QTest::newRow("-7 twips") << -7 << 0;
    // -8 / 15 is -0.53, which must give -1; adding a half and cutting off the fraction would give
    // 0.
    QTest::newRow("-8 twips, rounded like 8") << -8 << -1;
    QTest::newRow("-1000 twips") << -1000 << -67;
}

void TestTwips::toPixels()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(twipsToPixels(twips), pixels);
}

void TestTwips::rectsAndSizes()
{
    // Each figure is rounded on its own: 8 -> 1, 23 -> 2, 1000 -> 67, 230 -> 15.
    QCOMPARE(twipsRect(8, 23, 1000, 230), QRect(1, 2, 67, 15));
    QCOMPARE(twipsSize(1000, 8), QSize(67, 1));
    QWidget widget;
    QWidget child(&widget);
    placeTwips(&child, 23, 8, 230, 1000);
    QCOMPARE(child.geometry(), QRect(2, 1, 15, 67));
}

// rectsAndSizes() creates widgets, which need a QApplication.
QTEST_MAIN(TestTwips)
#include "tst_twips.moc"
