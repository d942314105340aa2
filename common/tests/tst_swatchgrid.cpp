/*
 * Runs movedSwatchIndex() over a table of start indices and keys. Qt Test calls the _data slot
 * first, then the test slot once per row, which fetches its values by column name. The rows cover
 * plain moves, the edges of the grid and keys that move nothing.
 */
#include "SwatchGridWidget.h"

#include <QTest>

// Where the keys of a swatch grid move the focus, the same in every grid of
// the kit.
class TestSwatchGrid : public QObject {
    Q_OBJECT
private slots:
    void movedSwatchIndex_data();
    void movedSwatchIndex();
};

void TestSwatchGrid::movedSwatchIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to"); // -1: not a key that moves the focus
    QTest::newRow("Right") << 40 << int(Qt::Key_Right) << 41;
    QTest::newRow("Right at the end of a row goes on to the next")
        << 15 << int(Qt::Key_Right) << 16;
    QTest::newRow("Right at 255 stays") << 255 << int(Qt::Key_Right) << 255;
    QTest::newRow("Left") << 40 << int(Qt::Key_Left) << 39;
    QTest::newRow("Left to the end of the row above") << 16 << int(Qt::Key_Left) << 15;
    QTest::newRow("Left at 0 stays") << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("Down: 16 on") << 40 << int(Qt::Key_Down) << 56;
    QTest::newRow("Down in the last row stays") << 240 << int(Qt::Key_Down) << 240;
    // 239 is the last index with a swatch 16 further on: 239 + 16 = 255.
    QTest::newRow("Down from 239 reaches 255") << 239 << int(Qt::Key_Down) << 255;
    QTest::newRow("Up: 16 back") << 40 << int(Qt::Key_Up) << 24;
    QTest::newRow("Up in the first row stays") << 15 << int(Qt::Key_Up) << 15;
    QTest::newRow("Home") << 77 << int(Qt::Key_Home) << 0;
    QTest::newRow("End") << 77 << int(Qt::Key_End) << 255;
    QTest::newRow("Page Down moves nothing") << 77 << int(Qt::Key_PageDown) << -1;
    QTest::newRow("Space moves nothing") << 77 << int(Qt::Key_Space) << -1;
}

void TestSwatchGrid::movedSwatchIndex()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    // A negative target stands for an empty optional, which keeps a key that moves nothing apart
    // from one that stays put, such as Left at 0, which must return 0.
    QCOMPARE(kit::movedSwatchIndex(from, key), to < 0 ? std::nullopt : std::optional<int>(to));
}

QTEST_GUILESS_MAIN(TestSwatchGrid)
#include "tst_swatchgrid.moc"
