// The two picture views: load, palette, draw, save, zoom and drag, driven
// through the real buttons and pointer events on the real views.
#include "Bmp8.h"
#include "TestFiles.h"
#include "WindowFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QtEndian>

using kit::ColorValue;
using trevane::Pan;
using trevane::PictureView;
using trevane::Trevane;

namespace {

// Table entry i of the fixtures: every index its own colour.
QRgb tableColor(int i)
{
    // Red equals the index, so no two entries share a colour and a single compared pixel tells
    // which index was painted. Blue wraps: entry 100 is (100, 155, 20), since 1300 & 255 is 20.
    return qRgb(i, 255 - i, (i * 13) & 255);
}

int pixelIndex(int x, int y)
{
    // One pixel to the right adds 1 and one row down adds 3, so a picture that is shifted or
    // flipped shows other indexes. The mask keeps the sum inside the table: (319, 239) gives 1036,
    // which is stored as 12.
    return (x + 3 * y) & 255;
}

// Tests predict the pixels of this picture from tableColor and pixelIndex alone. All 256 table
// entries are needed, because pixelIndex reaches up to 255.
QImage fixtureImage(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(tableColor(i));
    image.setColorTable(table);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar(pixelIndex(x, y));
    return image;
}

// The same picture stored top-down: negative height, first stored row on top.
QByteArray topDown(const QImage &image)
{
    // encodeBmp8 stores the bottom row first, so the loop below turns the rows round. The first
    // 1078 bytes (14 + 40 of headers and 256 * 4 of table) stay in front of them.
    QByteArray bytes = kit::encodeBmp8(image);
    // The height is a signed 32-bit field at offset 22; its minus sign tells a reader that the
    // rows run from the top down.
    qToLittleEndian(std::int32_t(-image.height()), bytes.data() + 22);
    // Stored rows are padded to a multiple of 4 bytes: width 3 takes 4 bytes, width 8 stays at 8.
    const int stride = (image.width() + 3) & ~3;
    QByteArray rows;
    // With height 4, y = 0 fetches the row three strides into the pixel data, the last one in the
    // file, and y = 3 fetches the first.
    for (int y = 0; y < image.height(); ++y)
        rows.append(bytes.mid(1078 + stride * (image.height() - 1 - y), stride));
    return bytes.left(1078) + rows;
}

// A header-only variation of a good file.
QByteArray patched(QByteArray bytes, int offset, std::uint32_t value, int width)
{
    // The width is the field's size in bytes: 2 for the bit count at offset 28, and 4 bytes are
    // written for other values. Without the narrowing cast a 2-byte field would spill over into
    // the one behind it.
    if (width == 2)
        qToLittleEndian(std::uint16_t(value), bytes.data() + offset);
    else
        qToLittleEndian(value, bytes.data() + offset);
    // The array came in by value, so the caller's good file is unchanged and can be varied again
    // for the next case.
    return bytes;
}

// A good file with a longer info header (as other editors write them): the
// header grows to size bytes, the table and the pixels move behind it.
QByteArray withInfoHeader(const QByteArray &bytes, std::uint32_t size)
{
    // Zero bytes fill the added part of the header. The size must be at least 40, as the
    // subtraction is unsigned. For 108, 68 zeros go in behind byte 54 and the pixels start at 1146
    // instead of 1078.
    QByteArray out = bytes.left(54) + QByteArray(qsizetype(size - 40), '\0') + bytes.mid(54);
    // Three fields depend on the header's length: its own size at 14, the pixel offset at 10 and
    // the file size at 2. They are kept consistent, so a refusal can be put down to the header
    // size itself.
    out = patched(out, 14, size, 4);
    out = patched(out, 10, 1078 + size - 40, 4);
    return patched(out, 2, std::uint32_t(out.size()), 4);
}

} // namespace

// Qt Test runs init and cleanup around each test function, and around each row of one that has a
// _data function, so every case opens and closes its own window. The tests follow one path: queue
// an answer for the file dialog, click the real button, then compare zoom, pan, canvas, messages
// or the files written. The window, the scripted dialogs and the control lookups come from
// WindowFixture.
class TestTrevanePictures : public QObject, private trevane::testing::WindowFixture {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadShowsPictureAndEnablesButtons();
    void loadRefused_data();
    void loadRefused();
    void loadUnreadableOrCancelled();
    void zoomInSequence();
    void zoomOutLimit_data();
    void zoomOutLimit();
    void drag_data();
    void drag();
    void dragNeedsExactlyTheLeftButton();
    void paintedPixels_data();
    void paintedPixels();
    void dragPaintsWithoutClearing();
    void paletteDrawSave();
    void drawOfPicture2();
    void drawThatCannotWrite();
    void failedSaveIsReported();

private:
    void load(int picture, const QString &name, const QByteArray &bytes);
    void press(QPushButton *button, int times = 1);
    void move(PictureView *view, QPoint at, Qt::MouseButtons buttons);
};

void TestTrevanePictures::init()
{
    QVERIFY(openWindow());
}

void TestTrevanePictures::cleanup()
{
    // A result other than 0 counts against the test that has just run.
    QCOMPARE(closeWindow(), 0);
}

// The answer has to be queued before the click, because the dialog is asked for while the click is
// handled. Nothing is checked about the outcome here, so refused files can go through the same
// helper.
void TestTrevanePictures::load(int picture, const QString &name, const QByteArray &bytes)
{
    QVERIFY(kit::writeTestFile(path(name), bytes));
    dialogs_->answerFile(path(name));
    QTest::mouseClick(
        control<QPushButton>(QStringLiteral("LoadPic%1").arg(picture)), Qt::LeftButton);
}

void TestTrevanePictures::press(QPushButton *button, int times)
{
    // Data rows pass 0 to leave a button alone; the loop then sends no click.
    for (int i = 0; i < times; ++i)
        QTest::mouseClick(button, Qt::LeftButton);
}

void TestTrevanePictures::move(PictureView *view, QPoint at, Qt::MouseButtons buttons)
{
    // Positions in view pixels; the drawing area starts inside the border.
    const QPointF local = at + view->contentsRect().topLeft();
    // The event is built by hand so that a test can name any set of held buttons, including none
    // or two. A move is not caused by a button, hence NoButton first and the held ones behind it.
    QMouseEvent event(
        QEvent::MouseMove, local, view->mapToGlobal(local), Qt::NoButton, buttons, Qt::NoModifier);
    // sendEvent returns after the view has handled the event, so the caller can compare pan and
    // canvas straight away.
    QCoreApplication::sendEvent(view, &event);
}

// The picture, 40 x 30, is smaller than the 320 x 240 canvas, so one load shows both picture
// pixels and background.
void TestTrevanePictures::loadShowsPictureAndEnablesButtons()
{
    load(1, QStringLiteral("small.bmp"), kit::encodeBmp8(fixtureImage(40, 30)));
    QVERIFY(dialogs_->messages().isEmpty());
    QCOMPARE(dialogs_->shown[0].request.filters[0].patterns, QStringList { "*.bmp" });
    for (QWidget *on : std::initializer_list<QWidget *> { button("DrawPic1"), pictureView(1),
             button("Zoom1In"), button("Zoom1Out"), button("SavePic1"), button("GetPal1") })
        QVERIFY(on->isEnabled());
    for (QWidget *off :
        std::initializer_list<QWidget *> { button("DrawPic2"), pictureView(2), button("GetPal2") })
        QVERIFY(!off->isEnabled());
    QCOMPARE(w->pictureZoom(1), 1.0f);
    QCOMPARE(w->picturePan(1).x, 0.0f);
    const QImage &canvas = pictureView(1)->canvas();
    QCOMPARE(canvas.size(), QSize(320, 240));
    QCOMPARE(canvas.pixel(0, 0), tableColor(pixelIndex(0, 0)));
    QCOMPARE(canvas.pixel(39, 29), tableColor(pixelIndex(39, 29)));
    QCOMPARE(canvas.pixel(40, 0), canvas.pixel(300, 200)); // background beyond the picture
    // Index 40 would show here if painting ran on past the picture's last column, 39.
    QVERIFY(canvas.pixel(40, 0) != tableColor(pixelIndex(40, 0)));
    // The panel is not touched by a load.
    QCOMPARE(swatchColor(1, 5), kit::makeColor(5, 5, 5));
}

void TestTrevanePictures::loadRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");
    // 1078 bytes of headers and table and four rows of 8 pixels, 1110 bytes in all; the damaged
    // files below are made from it.
    const QByteArray good = kit::encodeBmp8(fixtureImage(8, 4));
    QTest::newRow("4-bit") << patched(good, 28, 4, 2) << false;
    QTest::newRow("24-bit") << patched(good, 28, 24, 2) << false;
    QTest::newRow("OS/2, 12-byte header") << patched(good, 14, 12, 4) << false;
    QTest::newRow("56-byte header") << withInfoHeader(good, 56) << false;
    QTest::newRow("108-byte header accepted") << withInfoHeader(good, 108) << true;
    QTest::newRow("124-byte header accepted") << withInfoHeader(good, 124) << true;
    QTest::newRow("not BM") << QByteArray("XM") + good.mid(2) << false;
    // 10 of the 32 pixel bytes are left while the header still promises 8 x 4.
    QTest::newRow("pixel rows cut off") << good.left(1078 + 10) << false;
    // 100000 x 100000 claims 10,000,000,000 pixel bytes, more than 32 bits can count, in a file
    // that holds 32.
    QTest::newRow("absurd size") << patched(patched(good, 18, 100000, 4), 22, 100000, 4) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    // RLE8: a run of 8 of index 3 on the bottom line, then the end of the bitmap.
    QByteArray rle = patched(good.left(1078), 30, kit::BmpRle8, 4);
    rle.append(QByteArray::fromHex("08030001"));
    QTest::newRow("RLE8 accepted") << rle << true;
    QTest::newRow("top-down accepted") << topDown(fixtureImage(8, 4)) << true;
}

void TestTrevanePictures::loadRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    // A picture at zoom 0.8 is in place first, so that a refused file has something to disturb and
    // an accepted one has something to replace and a zoom to reset.
    load(1, QStringLiteral("first.bmp"), kit::encodeBmp8(fixtureImage(320, 240)));
    press(button("Zoom1In"), 2);
    // copy() takes pixels of its own, so later painting on the canvas cannot change the snapshot.
    const QImage before = pictureView(1)->canvas().copy();
    // Drops what the first load recorded, so the message counts below belong to the second load.
    dialogs_->clear();
    load(1, QStringLiteral("second.bmp"), file);
    if (!accepted) {
        QCOMPARE(dialogs_->messages().size(), 1);
        QCOMPARE(dialogs_->messages()[0].title, QStringLiteral("Trevane"));
        QCOMPARE(dialogs_->messages()[0].text, QStringLiteral("Not a compatible bitmap."));
        QCOMPARE(pictureView(1)->canvas(), before);
        QCOMPARE(w->pictureImage(1).size(), QSize(320, 240));
        QCOMPARE(w->pictureZoom(1), 0.8f);
        return;
    }
    QVERIFY(dialogs_->messages().isEmpty());
    QCOMPARE(w->pictureImage(1).size(), QSize(8, 4));
    QCOMPARE(w->pictureZoom(1), 1.0f);
    const QImage &canvas = pictureView(1)->canvas();
    if (QTest::currentDataTag() == QByteArray("RLE8 accepted")) {
        QCOMPARE(canvas.pixel(0, 3), tableColor(3)); // bottom line
        // The run covers the bottom line; pixels that the codes do not reach are expected as index
        // 0.
        QCOMPARE(canvas.pixel(0, 0), tableColor(0));
    } else {
        // Index 5 belongs in the top row and 5 + 3 * 3 = 14 in the bottom one, so a picture
        // painted upside down fails here. That matters for the top-down file.
        QCOMPARE(canvas.pixel(5, 0), tableColor(pixelIndex(5, 0)));
        QCOMPARE(canvas.pixel(5, 3), tableColor(pixelIndex(5, 3)));
    }
}

void TestTrevanePictures::loadUnreadableOrCancelled()
{
    // An empty answer is a cancelled dialog: it must bring neither a message nor a picture.
    dialogs_->answerFile(std::nullopt);
    press(button("LoadPic2"));
    QVERIFY(dialogs_->messages().isEmpty());
    QVERIFY(!button("DrawPic2")->isEnabled());

    dialogs_->answerFile(path("absent.bmp"));
    press(button("LoadPic2"));
    QCOMPARE(dialogs_->messages().size(), 1);
    QCOMPARE(dialogs_->messages()[0].title, QStringLiteral("Trevane"));
    QVERIFY(dialogs_->messages()[0].text.contains(QDir::toNativeSeparators(path("absent.bmp"))));
    QVERIFY(!button("DrawPic2")->isEnabled());

    // A file that opens but whose bytes cannot be read (EIO at address 0):
    // Linux's, also seen through Wine.
    const QString unreadable = QStringLiteral("/proc/self/mem");
    // The cancelled and the missing file have been checked by now, so a platform that skips here
    // still covers those two.
    if (!QFileInfo::exists(unreadable))
        QSKIP("there is no /proc/self/mem here to fail a read");
    dialogs_->answerFile(unreadable);
    press(button("LoadPic2"));
    // The list has not been cleared since the missing file, so this failure is the second message,
    // at index 1.
    QCOMPARE(dialogs_->messages().size(), 2);
    QCOMPARE(dialogs_->messages()[1].icon, kit::MessageIcon::Exclamation);
    // The reason behind the colon is left open and the fixed part compared; on a mismatch the
    // whole text is printed.
    QVERIFY2(dialogs_->messages()[1].text.startsWith(
                 QStringLiteral("Cannot read %1. The file cannot be read: ")
                     .arg(QDir::toNativeSeparators(unreadable))),
        qPrintable(dialogs_->messages()[1].text));
    QVERIFY(!button("DrawPic2")->isEnabled());
}

// Zoom counts picture pixels per view pixel, so pressing "+" lowers it, by 0.1 a press. The 640 x
// 480 picture is larger than the view, and the eight listed steps run from 0.9 down to 0.2.
void TestTrevanePictures::zoomInSequence()
{
    load(1, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(640, 480)));
    const double expected[] = { 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2 };
    for (double z : expected) {
        press(button("Zoom1In"));
        // Repeated steps of 0.1 in single precision drift a little, hence the tolerance instead of
        // equality.
        QVERIFY2(
            std::abs(w->pictureZoom(1) - z) < 1e-6, qPrintable(QString::number(w->pictureZoom(1))));
    }
    press(button("Zoom1In")); // the ninth step falls just below 0.1 and is set to 0.1
    QCOMPARE(w->pictureZoom(1), 0.1f);
    // At the floor of 0.1 further presses change nothing, and picture 2 keeps a zoom of its own.
    press(button("Zoom1In"), 3);
    QCOMPARE(w->pictureZoom(1), 0.1f);
    QCOMPARE(w->pictureZoom(2), 1.0f);
}

// The view shows 320 * z by 240 * z picture pixels, and a step that would need more than the
// picture has is taken back. 640 x 480 allows z = 2, since 2.1 would need 672 columns; 320 x 240
// refuses the first step, since 1.1 would need 352.
void TestTrevanePictures::zoomOutLimit_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("presses");
    QTest::addColumn<double>("zoom");
    QTest::newRow("640x480, ten presses reach 2.0")
        << kit::encodeBmp8(fixtureImage(640, 480)) << 10 << 2.0;
    QTest::newRow("640x480, the eleventh is taken back")
        << kit::encodeBmp8(fixtureImage(640, 480)) << 11 << 2.0;
    // The stored height is -480 here, so the limit has to come from its magnitude.
    QTest::newRow("640x480 top-down, same limit") << topDown(fixtureImage(640, 480)) << 11 << 2.0;
    QTest::newRow("320x240 at 1, always taken back")
        << kit::encodeBmp8(fixtureImage(320, 240)) << 3 << 1.0;
    // The width alone would allow z = 3, but z = 1.1 already needs 264 of the 240 rows.
    QTest::newRow("960x240, height limits") << kit::encodeBmp8(fixtureImage(960, 240)) << 2 << 1.0;
}

void TestTrevanePictures::zoomOutLimit()
{
    QFETCH(QByteArray, file);
    QFETCH(int, presses);
    QFETCH(double, zoom);
    load(2, QStringLiteral("p.bmp"), file);
    press(button("Zoom2Out"), presses);
    QVERIFY2(std::abs(w->pictureZoom(2) - zoom) < 1e-6,
        qPrintable(QString::number(w->pictureZoom(2), 'g', 9)));
}

// At zoom 1 a move event shifts the pan by 2 picture pixels per axis, however far the pointer
// went: ten moves of (-5, -9) give (20, 20). The far limit is the picture's size less the part
// shown: 640 - 320 = 320 across, 480 - 240 = 240 down, and 640 - 160 = 480 across at zoom 0.5.
void TestTrevanePictures::drag_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("zoomInPresses");
    QTest::addColumn<QPoint>("step"); // pointer move per event
    QTest::addColumn<int>("moves");
    QTest::addColumn<QPointF>("pan");
    QTest::newRow("640x480 z 1 rightwards stops at 0")
        << QSize(640, 480) << 0 << QPoint(3, 0) << 50 << QPointF(0, 0);
    QTest::newRow("640x480 z 1 leftwards stops at 320")
        << QSize(640, 480) << 0 << QPoint(-1, 0) << 200 << QPointF(320, 0);
    QTest::newRow("640x480 z 1 up and left, 10 moves")
        << QSize(640, 480) << 0 << QPoint(-5, -9) << 10 << QPointF(20, 20);
    QTest::newRow("640x480 z 1 upwards stops at 240")
        << QSize(640, 480) << 0 << QPoint(0, -1) << 150 << QPointF(0, 240);
    QTest::newRow("640x480 z 0.5 leftwards stops at 480")
        << QSize(640, 480) << 5 << QPoint(-1, 0) << 300 << QPointF(480, 0);
    // A picture smaller than the view has a negative far limit, 200 - 320 = -120 and 100 - 240 =
    // -140, and the pan lands on it with the first move.
    QTest::newRow("200x100 z 1 first move")
        << QSize(200, 100) << 0 << QPoint(-1, -1) << 1 << QPointF(-120, -140);
}

void TestTrevanePictures::drag()
{
    QFETCH(QSize, size);
    QFETCH(int, zoomInPresses);
    QFETCH(QPoint, step);
    QFETCH(int, moves);
    QFETCH(QPointF, pan);
    load(1, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(size.width(), size.height())));
    press(button("Zoom1In"), zoomInPresses);
    const QPoint start(160, 120);
    QTest::mousePress(pictureView(1), Qt::LeftButton, {}, start);
    QCOMPARE(pictureView(1)->cursor().shape(), Qt::SizeAllCursor);
    // The first move is judged against (0, 0), the last drag position: the
    // first real step starts from `start`.
    move(pictureView(1), start, Qt::LeftButton);
    const Pan first = w->picturePan(1);
    QPoint at = start;
    for (int i = 0; i < moves; ++i) {
        at += step;
        move(pictureView(1), at, Qt::LeftButton);
    }
    QTest::mouseRelease(pictureView(1), Qt::LeftButton, {}, at);
    QCOMPARE(pictureView(1)->cursor().shape(), Qt::ArrowCursor);
    Pan result = w->picturePan(1);
    // This row tests the pan right after the opening move, so the value saved before the loop is
    // compared instead of the final one.
    if (QTest::currentDataTag() == QByteArray("200x100 z 1 first move"))
        result = first;
    QVERIFY2(std::abs(result.x - pan.x()) < 1e-3 && std::abs(result.y - pan.y()) < 1e-3,
        qPrintable(QStringLiteral("%1, %2").arg(result.x).arg(result.y)));
}

// No press is sent in this test: the buttons held during the move event decide whether it drags.
void TestTrevanePictures::dragNeedsExactlyTheLeftButton()
{
    load(1, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(640, 480)));
    move(pictureView(1), QPoint(100, 100),
        Qt::LeftButton); // from (0, 0): +2 pixels each way... clamped at 0
    QCOMPARE(w->picturePan(1).x, 0.0f);
    // These three points lie to the left of and above (100, 100), so acting on one of them would
    // raise the pan above 0.
    move(pictureView(1), QPoint(50, 50), Qt::RightButton);
    move(pictureView(1), QPoint(40, 40), Qt::LeftButton | Qt::RightButton);
    move(pictureView(1), QPoint(30, 30), Qt::NoButton);
    QCOMPARE(w->picturePan(1).x, 0.0f);
    // The moves above did not move LastX / LastY: this one is judged from
    // (100, 100), a move to the left.
    move(pictureView(1), QPoint(99, 100), Qt::LeftButton);
    QCOMPARE(w->picturePan(1).x, 2.0f);
    QCOMPARE(w->picturePan(1).y, 0.0f);
}

// The pan is 0 in these rows, so a view pixel shows the picture pixel at its coordinates times z,
// rounded down: at 0.5, (3, 5) shows (1, 2); at 2, (319, 239) shows (638, 478).
void TestTrevanePictures::paintedPixels_data()
{
    QTest::addColumn<int>("zoomIn");
    QTest::addColumn<int>("zoomOut");
    QTest::addColumn<QList<QPoint>>("view");
    QTest::addColumn<QList<QPoint>>("picture"); // the picture pixel each view pixel shows
    QTest::newRow("z 1") << 0 << 0 << QList<QPoint> { { 0, 0 }, { 100, 50 }, { 319, 239 } }
                         << QList<QPoint> { { 0, 0 }, { 100, 50 }, { 319, 239 } };
    QTest::newRow("z 0.5 doubles") << 5 << 0 << QList<QPoint> { { 1, 1 }, { 3, 5 }, { 319, 239 } }
                                   << QList<QPoint> { { 0, 0 }, { 1, 2 }, { 159, 119 } };
    // Five and one presses of "+" leave z a little below 0.5 and 0.9 in
    // single precision; the stretch still shows every picture pixel two view
    // pixels wide (and drops every tenth column) from the view's left edge.
    QTest::newRow("z 0.5 at even view pixels")
        << 5 << 0 << QList<QPoint> { { 2, 2 }, { 4, 6 }, { 318, 238 } }
        << QList<QPoint> { { 1, 1 }, { 2, 3 }, { 159, 119 } };
    // View column 9 shows column 8 (8.1 rounded down) and view column 10 shows column 9, so the
    // step at ten is checked from both sides.
    QTest::newRow("z 0.9 at multiples of ten")
        << 1 << 0 << QList<QPoint> { { 10, 10 }, { 20, 30 }, { 9, 19 } }
        << QList<QPoint> { { 9, 9 }, { 18, 27 }, { 8, 17 } };
    QTest::newRow("z 0.1 magnifies ten times")
        << 9 << 0 << QList<QPoint> { { 5, 5 }, { 15, 25 }, { 315, 235 } }
        << QList<QPoint> { { 0, 0 }, { 1, 2 }, { 31, 23 } };
    QTest::newRow("z 2 halves") << 0 << 10 << QList<QPoint> { { 0, 0 }, { 1, 3 }, { 319, 239 } }
                                << QList<QPoint> { { 0, 0 }, { 2, 6 }, { 638, 478 } };
}

void TestTrevanePictures::paintedPixels()
{
    QFETCH(int, zoomIn);
    QFETCH(int, zoomOut);
    QFETCH(QList<QPoint>, view);
    QFETCH(QList<QPoint>, picture);
    load(1, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(640, 480)));
    press(button("Zoom1In"), zoomIn);
    press(button("Zoom1Out"), zoomOut);
    // Until Draw is pressed the view shows the colours of the file.
    for (int i = 0; i < view.size(); ++i)
        QCOMPARE(pictureView(1)->canvas().pixel(view[i]),
            tableColor(pixelIndex(picture[i].x(), picture[i].y())));
    // Draw repaints with the same zoom and pan, in the panel's colours.
    press(button("DrawPic1"));
    for (int i = 0; i < view.size(); ++i) {
        const int index = pixelIndex(picture[i].x(), picture[i].y());
        QCOMPARE(pictureView(1)->canvas().pixel(view[i]), qRgb(index, index, index));
    }
    // What is on screen is the canvas.
    const QImage shown = pictureView(1)->grab(pictureView(1)->contentsRect()).toImage();
    QCOMPARE(shown.pixel(view.last()), pictureView(1)->canvas().pixel(view.last()));
}

void TestTrevanePictures::dragPaintsWithoutClearing()
{
    // A picture smaller than the view: the drag paints it at (120, 140) and
    // leaves the picture shown at load time in the top-left corner.
    load(1, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(200, 100)));
    move(pictureView(1), QPoint(10, 10), Qt::LeftButton);
    const QImage &canvas = pictureView(1)->canvas();
    // Less the offset of (120, 140), this view pixel is picture pixel (5, 5), the same one that
    // the next line still finds in the corner.
    QCOMPARE(canvas.pixel(125, 145), tableColor(pixelIndex(5, 5)));
    QCOMPARE(canvas.pixel(5, 5), tableColor(pixelIndex(5, 5)));
    // The point lies in the first painting, 200 x 100 from the corner, and outside the second,
    // which starts at column 120 and row 140. Its index, 110 + 270, wraps to 124.
    QCOMPARE(canvas.pixel(110, 90), tableColor(pixelIndex(110, 90)));
}

// Three sets of colours are kept apart here: those of the file as loaded, which Palette copies to
// the panel; those of the panel, which Draw applies; and those last drawn, which Save writes. The
// steps build on each other, so their order matters.
void TestTrevanePictures::paletteDrawSave()
{
    QImage image(3, 2, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table.append(tableColor(i));
    image.setColorTable(table);
    // Three pixels a row need one padding byte in the file, and the indexes stay within the four
    // colours that the header is about to claim.
    const uchar rows[2][3] = { { 1, 2, 3 }, { 3, 0, 1 } };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.scanLine(y)[x] = rows[y][x];
    QByteArray file = kit::encodeBmp8(image);
    // Colours used 4: the view shows four colours, Palette takes all 256.
    qToLittleEndian(std::uint32_t(4), file.data() + 46);
    // A leftover name is planted so that the check after Palette can tell that the label was
    // cleared.
    label("Palette1Name")->setText(QStringLiteral("old.pal"));
    load(1, QStringLiteral("three.bmp"), file);

    press(button("GetPal1"));
    for (int i = 0; i < 256; ++i)
        QCOMPARE(swatchColor(1, i), kit::fromQRgb(tableColor(i)));
    QVERIFY(label("Palette1Name")->text().isEmpty());

    // Edit entry 1 and draw: the view shows the new colour; the file holds it.
    setSwatchColor(1, 1, kit::makeColor(9, 8, 7));
    press(button("DrawPic1"));
    QVERIFY(dialogs_->messages().isEmpty());
    QCOMPARE(pictureView(1)->canvas().pixel(0, 0), qRgb(9, 8, 7));
    QCOMPARE(pictureView(1)->canvas().pixel(1, 0), tableColor(2));
    const QByteArray temp = kit::readTestFile(path("TVNEtmp1.bmp"));
    // Two rows of 3 pixels, each padded to 4 bytes, follow the 1078 bytes of headers and table.
    QCOMPARE(temp.size(), 1078 + 8);
    // Table entries take 4 bytes in the order blue, green, red, zero, so entry 1 starts at 58 and
    // the colour (9, 8, 7) reads 07 08 09 00.
    QCOMPARE(temp.mid(54 + 4, 4).toHex(' '), QByteArray("07 08 09 00"));
    QCOMPARE(temp.mid(54 + 8, 4), file.mid(54 + 8, 4));
    QCOMPARE(temp.mid(1078), file.mid(1078));

    // Palette after Draw brings back the colours of the file as loaded.
    press(button("GetPal1"));
    QCOMPARE(swatchColor(1, 1), kit::fromQRgb(tableColor(1)));

    // Save writes the drawn colours; zoom does not matter.
    press(button("Zoom1In"), 3);
    dialogs_->answerFile(path("saved.bmp"));
    press(button("SavePic1"));
    QCOMPARE(dialogs_->shown.last().request.defaultSuffix, QStringLiteral("bmp"));
    QVERIFY(dialogs_->shown.last().request.confirmOverwrite);
    // The expected file is written out by hand instead of with encodeBmp8, so the check does not
    // lean on the encoder.
    QByteArray expected = QByteArray::fromHex(
        "42 4d 3e 04 00 00 00 00 00 00 36 04 00 00 28 00 00 00 03 00 00 00 02 00 00 00 01 00 "
        "08 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00");
    for (int i = 0; i < 256; ++i) {
        // Entry 1 is expected in its drawn colour, although the panel has gone back to the file's.
        const QRgb c = i == 1 ? qRgb(9, 8, 7) : tableColor(i);
        expected.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
    // The bottom row 3, 0, 1 comes first and the top row 1, 2, 3 after it, each closed by a zero
    // padding byte.
    expected.append(QByteArray::fromHex("03000100"
                                        "01020300"));
    QCOMPARE(kit::readTestFile(path("saved.bmp")).toHex(), expected.toHex());
}

void TestTrevanePictures::drawOfPicture2()
{
    load(2, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(16, 16)));
    press(button("DrawPic2"));
    const auto read = kit::readBmp8File(path("TVNEtmp2.bmp"));
    QVERIFY(read);
    const auto &drawn = *read;
    for (int i = 0; i < 256; ++i)
        QCOMPARE(drawn.table[size_t(i)], swatchColor(2, i));
    QCOMPARE(drawn.image.pixelIndex(7, 3), pixelIndex(7, 3));
    // Panel 2 starts as the falling ramp, 255 less the index: index 16 at (7, 3) shows as grey
    // 239.
    QCOMPARE(pictureView(2)->canvas().pixel(7, 3),
        qRgb(255 - pixelIndex(7, 3), 255 - pixelIndex(7, 3), 255 - pixelIndex(7, 3)));
    // Each picture is drawn through a temporary file of its own, so drawing picture 2 must not
    // create picture 1's.
    QVERIFY(!QFileInfo::exists(path("TVNEtmp1.bmp")));
}

void TestTrevanePictures::drawThatCannotWrite()
{
    // The working folder is a folder that does not exist.
    Trevane other(*dialogs_, path("gone"));
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QVERIFY(kit::writeTestFile(path("p.bmp"), kit::encodeBmp8(fixtureImage(20, 20))));
    dialogs_->answerFile(path("p.bmp"));
    QTest::mouseClick(controlOf<QPushButton>(other, QStringLiteral("LoadPic1")), Qt::LeftButton);
    const QImage before
        = controlOf<PictureView>(other, QStringLiteral("Picture1"))->canvas().copy();
    QTest::mouseClick(controlOf<QPushButton>(other, QStringLiteral("DrawPic1")), Qt::LeftButton);
    QCOMPARE(dialogs_->messages().size(), 1);
    QCOMPARE(dialogs_->messages()[0].title, QStringLiteral("Trevane"));
    QVERIFY(dialogs_->messages()[0].text.contains(QStringLiteral("TVNEtmp1.bmp")));
    // The view and the table in memory both have to stay as loaded when the temporary file cannot
    // be written.
    QCOMPARE(controlOf<PictureView>(other, QStringLiteral("Picture1"))->canvas(), before);
    QCOMPARE(other.pictureImage(1).color(5), tableColor(5));
}

void TestTrevanePictures::failedSaveIsReported()
{
    load(1, QStringLiteral("p.bmp"), kit::encodeBmp8(fixtureImage(20, 20)));
    // Makes a folder that bears the target's name and is not empty, so no file can be written
    // under that name.
    QVERIFY(QDir(dir_->path()).mkpath(QStringLiteral("taken.bmp/inside")));
    for (const QString &target : { path("no/folder/x.bmp"), path("taken.bmp") }) {
        // Clearing on each pass lets both targets expect exactly one message.
        dialogs_->clear();
        dialogs_->answerFile(target);
        press(button("SavePic1"));
        QCOMPARE(dialogs_->messages().size(), 1);
        QCOMPARE(dialogs_->messages()[0].title, QStringLiteral("Trevane"));
        QVERIFY(dialogs_->messages()[0].text.contains(QDir::toNativeSeparators(target)));
        QVERIFY(dialogs_->messages()[0].text.contains(QStringLiteral("cannot be written: ")));
    }
    // The refused save must leave the folder and its content in place.
    QVERIFY(QFileInfo(path("taken.bmp/inside")).isDir());
}

// Supplies main() and runs the private slots. The moc include behind it is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTrevanePictures)
#include "tst_trevane_pictures.moc"
