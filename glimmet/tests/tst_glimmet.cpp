/*
 * Tests the saving of clipboard pictures as numbered bitmap files, from the naming rule up to the
 * window. The lower tests call the name search, the bitmap writer and the quick PNG reader
 * directly. The middle ones drive PictureCapture by hand: they put something on a
 * ScriptedCaptureSystem, move its clock and call step(). The upper ones build a Form1 on the same
 * scripted clipboard and let the event loop do the stepping. A slot whose name ends in _data fills
 * the table of rows for the slot of the same name, which fetches the columns by name and type.
 */
#include "Bmp8.h"
#include "BmpFile.h"
#include "Dialog.h"
#include "FileNames.h"
#include "FileSizeLimit.h"
#include "FileSystem.h"
#include "Form1.h"
#include "PictureCapture.h"
#include "QtDialogs.h"
#include "QuickPng.h"
#include "ScriptedCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "SymbolicLink.h"
#include "SystemReasons.h"
#include "TestFiles.h"
#include "TestPictures.h"
#include "Twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <csignal>
#include <cstring>
#include <optional>

using namespace glimmet;
using Kind = PictureCapture::Outcome::Kind;

// The Windows build has no libdeflate, so Qt's reader reads every PNG there;
// any other build must have the quick reader.
#ifdef Q_OS_WIN
#define SKIP_WITHOUT_QUICK_READER()                                                                \
    QSKIP("the Windows build has no libdeflate: Qt's reader reads every PNG there")
#else
// QFAIL returns from the function that uses the macro, as QSKIP does, so nothing after it runs. A
// build without the reader fails here instead of passing with the checks left out.
#define SKIP_WITHOUT_QUICK_READER() QFAIL("built without libdeflate: no quick PNG reader")
#endif

namespace {

// A null first picture matches nothing, so a file that could not be loaded does not pass as equal
// to an empty picture. Both sides go through RGB32, so neither the storage format nor the alpha
// channel counts.
bool samePixels(const QImage &a, const QImage &b)
{
    return !a.isNull()
        && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The picture as the window's view shows it: stretched to the view's box.
QImage shownInView(const QImage &picture, const QLabel &view)
{
    // The window tests compare pixel for pixel, so the aspect and smoothing modes here have to be
    // the ones the view scales with.
    return picture.scaled(view.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Makes glimmNNN.bmp for every number in [first, last], each holding its name.
void makeSeries(const QDir &dir, int first, int last)
{
    // QVERIFY returns from this helper only: the calling test runs on, though it is already marked
    // as failed. The files are no bitmaps. Their text lets a later read show that a file was not
    // overwritten.
    for (int n = first; n <= last; ++n)
        QVERIFY(kit::writeTestFile(dir.filePath(fileNameFor(n)), fileNameFor(n).toLatin1()));
}

QStringList seriesIn(const QDir &dir)
{
    // The filters are wide on purpose: folders, hidden entries and broken links are listed too, so
    // a leftover of an unexpected kind changes the count the tests compare.
    return dir.entryList(
        { QStringLiteral("glimm*") }, QDir::AllEntries | QDir::System | QDir::Hidden, QDir::Name);
}

// A control of a window by its name; the test stops when there is none.
template <typename T> T &child(const QObject &window, const char *name)
{
    // The search covers all descendants, not just direct children. A reference leaves no way to
    // report a missing control, so qFatal() ends the whole test program, not just the current
    // test.
    T *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no %s in %s", name, qPrintable(window.objectName()));
    return *found;
}

// The start of a PNG file whose header announces a picture of that size:
// the signature, the header chunk and the start of the pixel data.
QByteArray pngHeader(quint32 width, quint32 height)
{
    // Most significant byte first, as PNG stores its numbers: 60000 is 0xEA60 and becomes 00 00 EA
    // 60.
    const auto be32 = [](quint32 value) {
        QByteArray bytes(4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[i] = char(value >> (24 - 8 * i));
        return bytes;
    };
    const auto chunk = [&](const QByteArray &typeAndData) {
        // The CRC-32 that PNG uses, bit by bit: it starts with all ones and is inverted at the
        // end. The term 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is mixed in without a branch.
        quint32 crc = 0xFFFFFFFFu;
        for (const char byte : typeAndData) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        // The length field counts the data alone, while the CRC covers type and data. An IHDR
        // arrives here as 17 bytes, 4 of type and 13 of data, and is written with length 13.
        return be32(quint32(typeAndData.size() - 4)) + typeAndData + be32(~crc);
    };
    // 8 bits a component, RGB, no interlace.
    return QByteArray("\x89PNG\r\n\x1a\n", 8)
        + chunk("IHDR" + be32(width) + be32(height) + QByteArray("\x08\x02\0\0\0", 5))
        + chunk("IDAT" + QByteArray(16, '\0'));
}

// Bytes that are no picture: a fixed pseudo-random sequence.
QByteArray randomBytes(int count)
{
    // The seed is fixed, so a failure can be repeated with the same bytes. The unsigned state
    // wraps at 32 bits, and each byte comes from bits 16 to 23 because the low bits of such a
    // generator repeat after a short period.
    QByteArray bytes(count, '\0');
    quint32 state = 12345;
    for (char &byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return bytes;
}

// A PNG of the picture built here, byte by byte: 8 bits a channel, RGB or
// RGBA, each row filtered with the next of filters in turn, the data split
// into dataChunks IDAT chunks. header: the IHDR's depth, colour type and
// interlace bytes; end: with the IEND chunk.
struct PngRecipe {
    int width = 1;
    int height = 1;
    bool alpha = false;
    // Must not be empty, since row y takes entry y % size. With { 4, 1 } the rows 0, 2, 4 use
    // Paeth and the rows 1, 3 use the left neighbour.
    QList<int> filters { 0 };
    // At least 1, because the stream length is divided by it.
    int dataChunks = 1;
    // Changes the header alone: the pixel data keeps its 8-bit RGB or RGBA form whatever stands
    // here. A recipe with alpha therefore has to set colour type 6 itself to give a valid file.
    // The length is passed because the string ends in a zero byte.
    QByteArray header = QByteArray("\x08\x02\x00", 3); // depth, colour type, interlace
    bool end = true;
    QByteArray extraChunk; // type and data of a chunk put before the data
};

// Expects the four type letters first and puts length and CRC around them. The bare type IEND
// gives 12 bytes: 00 00 00 00, the four letters, then AE 42 60 82.
QByteArray pngChunk(const QByteArray &typeAndData)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : typeAndData) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(typeAndData.size() - 4), chunk.data());
    chunk += typeAndData;
    QByteArray tail(4, '\0');
    qToBigEndian(~crc, tail.data());
    return chunk + tail;
}

// The picture the recipe's PNG holds: every channel different from pixel to
// pixel, alpha too.
QImage pngRecipePicture(const PngRecipe &recipe)
{
    // Not premultiplied, so a transparent pixel keeps its colour. With alpha, pixel (0, 0) is red
    // 0, green 0, blue 5, alpha 0; a premultiplied format would lose the 5, and the comparison
    // with Qt's reading would fail.
    QImage image(recipe.width, recipe.height, QImage::Format_ARGB32);
    for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x)
            image.setPixel(x, y,
                qRgba((x * 53 + y * 17) & 255, (x * 7 + y * 91) & 255, (x * y * 13 + 5) & 255,
                    recipe.alpha ? (x * 31 + y * 3) & 255 : 255));
    return image;
}

// Turns the picture into filtered rows, each led by its filter number, compresses them into one
// zlib stream and cuts that stream into IDAT chunks. The recipe's header, extra chunk and missing
// end are applied around the data, so one builder serves both the good and the refused files.
QByteArray pngFromRecipe(const PngRecipe &recipe)
{
    const QImage image = pngRecipePicture(recipe);
    const int bpp = recipe.alpha ? 4 : 3;
    const int rowBytes = recipe.width * bpp;
    QByteArray raw;
    // PNG treats the row above the first one as all zeros, and this start value gives the filters
    // that row.
    QByteArray previous(rowBytes, '\0');
    for (int y = 0; y < recipe.height; ++y) {
        QByteArray row;
        for (int x = 0; x < recipe.width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            row += char(qRed(pixel));
            row += char(qGreen(pixel));
            row += char(qBlue(pixel));
            if (recipe.alpha)
                row += char(qAlpha(pixel));
        }
        const int filter = recipe.filters[y % recipe.filters.size()];
        raw += char(filter);
        for (int i = 0; i < rowBytes; ++i) {
            // The neighbours a filter predicts from: a is the same channel one pixel to the left,
            // b the byte above, c the one above and to the left. Left of the first pixel, a and c
            // count as 0.
            const int a = i >= bpp ? quint8(row[i - bpp]) : 0;
            const int b = quint8(previous[i]);
            const int c = i >= bpp ? quint8(previous[i - bpp]) : 0;
            // Paeth's estimate is a + b - c, so its distance to a is |b - c|, to b |a - c| and to
            // c |a + b - 2c|. The nearest wins, and a tie goes to a before b before c. With a =
            // 10, b = 20, c = 15 the distances are 5, 5 and 0, so c is the prediction.
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predicted[] = { 0, a, b, (a + b) / 2,
                pa <= pb && pa <= pc ? a
                    : pb <= pc       ? b
                                     : c };
            // A filter PNG does not have is written as none.
            raw += char(quint8(row[i]) - predicted[filter <= 4 ? filter : 0]);
        }
        // The unfiltered row is kept, since PNG filters refer to the real bytes above and not to
        // the differences written out.
        previous = row;
    }
    const QByteArray stream = qCompress(raw).mid(4); // without Qt's length in front
    QByteArray ihdr("IHDR");
    QByteArray size(8, '\0');
    qToBigEndian(quint32(recipe.width), size.data());
    qToBigEndian(quint32(recipe.height), size.data() + 4);
    // The IHDR holds width, height, depth, colour type, compression, filter method and interlace
    // in this order. The two zeros in the middle are compression and filter method, which the
    // recipe does not vary.
    ihdr += size + recipe.header.left(2) + QByteArray("\0\0", 2) + recipe.header.mid(2, 1);
    QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk(ihdr);
    if (!recipe.extraChunk.isEmpty())
        png += pngChunk(recipe.extraChunk);
    // Rounded up, so that no bytes are left over after the last chunk: 100 bytes in 3 chunks give
    // parts of 34, 34 and 32. A very short stream can give fewer chunks than asked for: 4 bytes in
    // 3 make two parts of 2.
    const qsizetype part = (stream.size() + recipe.dataChunks - 1) / recipe.dataChunks;
    for (qsizetype at = 0; at < stream.size(); at += part)
        png += pngChunk("IDAT" + stream.mid(at, part));
    if (recipe.end)
        png += pngChunk("IEND");
    return png;
}

// Reads a little-endian number as bitmap headers store it. The quint8 casts keep bytes from 0x80
// up from being sign-extended, and widening before the shift keeps << 24 inside an unsigned type.
// The caller has to make sure that offset + 3 lies within the bytes.
quint32 le32(const QByteArray &bytes, int offset)
{
    return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8
        | quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}

} // namespace

// The class holds no state and has no init or cleanup slot: each test builds its own folder,
// clipboard and window, so a single test can be run alone. QtTest finds the private slots through
// the meta-object, so a new test has to be declared here to run.
class TestGlimmet : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void nameSearch_data();
    void nameSearch();
    void anythingAtANameCountsAsTaken_data();
    void anythingAtANameCountsAsTaken();

    // The writer tests compare bytes of the finished file, not just what Qt reads back from it, so
    // an error that Qt's reader forgives still shows.
    void bitmapIsAStandardFileWithThePixels();
    void bitmapRowsAlikeFromEveryFormat_data();
    void bitmapRowsAlikeFromEveryFormat();
    void bitmapKeepsAnEightBitColourTable_data();
    void bitmapKeepsAnEightBitColourTable();
    void bitmapNeverReplacesWhatExists_data();
    void bitmapNeverReplacesWhatExists();
    void failedBitmapLeavesNoFile_data();
    void failedBitmapLeavesNoFile();
    void bitmapSizeLimit_data();
    void bitmapSizeLimit();

    void quickPngGivesQtsPixels_data();
    void quickPngGivesQtsPixels();
    void quickPngLeavesOthersToQt_data();
    void quickPngLeavesOthersToQt();

    // From here on PictureCapture is stepped by hand. Its time is the scripted clock, so waits of
    // several seconds cost nothing.
    void picturesGoToTheNextFreeNames();
    void seriesAndCounter_data();
    void seriesAndCounter();
    void textIsLeftAlone();
    void pictureFromBeforeTheStartIsNotSaved_data();
    void pictureFromBeforeTheStartIsNotSaved();
    void samePictureCopiedTwiceGivesTwoFiles();
    void failedWriteKeepsThePicture_data();
    void failedWriteKeepsThePicture();
    void pictureThatCannotBeTaken_data();
    void pictureThatCannotBeTaken();
    void fullSeriesAboveCounterNeverOverwrites();
    void allNamesTakenKeepsThePicture();
    void fileMadeBehindTheExistenceTestIsKept();
    void clipboardManagerRefill_data();
    void clipboardManagerRefill();

    // These tests need a running event loop: the window steps on its timer or on announced
    // changes, and the tests wait for the result with QTRY_COMPARE.
    void mainWindowLayout();
    void windowShowsTheSavedPicture();
    void announcedChangesNeedNoTimer();
    void windowSaysWhyNothingWasSaved_data();
    void windowSaysWhyNothingWasSaved();
    void failedWriteIsShownAndEnds();
    void failedWriteMessageReadsWhole_data();
    void failedWriteMessageReadsWhole();
    void infoBoxIsTheSameBoxEachTime();
    void closeEndsTheProgram_data();
    void closeEndsTheProgram();
};

void TestGlimmet::fileNames_data()
{
    // Both ends of the range, and numbers of one, two and three digits. Padding to three digits
    // also makes the names sort in the order of their numbers.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("first") << 0 << "glimm000.bmp";
    QTest::newRow("one digit") << 7 << "glimm007.bmp";
    QTest::newRow("two digits") << 42 << "glimm042.bmp";
    QTest::newRow("last") << 999 << "glimm999.bmp";
}

void TestGlimmet::fileNames()
{
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(fileNameFor(number), name);
}

void TestGlimmet::nameSearch_data()
{
    // A found of -1 means that no name from start up to 999 is free. next is where the following
    // search begins, one past the name found.
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("next");
    QTest::newRow("empty folder") << 0 << QList<int> {} << 0 << 1;
    QTest::newRow("0 to 4 taken") << 0 << QList<int> { 0, 1, 2, 3, 4 } << 5 << 6;
    // Names 3 and 5 to 10 are free but lie below the counter. The search begins at 11, finds it
    // taken and settles on 12.
    QTest::newRow("gap below the counter is not used")
        << 11 << QList<int> { 0, 1, 2, 4, 11 } << 12 << 13;
    QTest::newRow("last name wraps the counter") << 999 << QList<int> {} << 999 << 0;
    // After a search without success the counter goes to 0, so the next search covers the names
    // below the old start.
    QTest::newRow("none free above the counter") << 998 << QList<int> { 998, 999 } << -1 << 0;
}

void TestGlimmet::nameSearch()
{
    QFETCH(int, start);
    QFETCH(QList<int>, taken);
    QFETCH(int, found);
    QFETCH(int, next);
    QStringList asked;
    // Stands in for the look at the folder and notes the order of the questions, so the test can
    // check which names were asked about as well as the answer.
    const NameSearch result = findFreeName(start, [&](const QString &name) {
        asked << name;
        for (int n : taken)
            if (fileNameFor(n) == name)
                return true;
        return false;
    });
    QCOMPARE(result.number, found);
    QCOMPARE(result.nextNumber, next);
    // The search starts at the counter and stops at the first free name.
    QCOMPARE(asked.first(), fileNameFor(start));
    // From start up to and including the name found, or up to 999 when there is none. Start 11 and
    // found 12 make 13 - 11 = 2 questions; start 998 without a free name makes 1000 - 998 = 2.
    QCOMPARE(asked.size(), (found < 0 ? 1000 : found + 1) - start);
}

void TestGlimmet::anythingAtANameCountsAsTaken_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing") << "nothing" << false;
    QTest::newRow("ordinary file") << "file" << true;
    QTest::newRow("file nobody may read") << "unreadable" << true;
    QTest::newRow("folder") << "folder" << true;
    QTest::newRow("link to a file") << "link" << true;
    QTest::newRow("dangling link") << "dangling" << true;
}

void TestGlimmet::anythingAtANameCountsAsTaken()
{
    QFETCH(QString, kind);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    if (kind == "file" || kind == "unreadable")
        QVERIFY(kit::writeTestFile(path, "x"));
    // With no permissions left, the file cannot be opened by an ordinary user, yet its name is
    // still in use in the folder.
    if (kind == "unreadable")
        QFile::setPermissions(path, {});
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("glimm000.bmp")));
    // The reason is null where links can be made, and otherwise the text for the skip. The other
    // kinds need no links and run everywhere.
    if ((kind == "link" || kind == "dangling") && kit::symbolicLinksUnavailable())
        QSKIP(kit::symbolicLinksUnavailable());
    if (kind == "link") {
        QVERIFY(kit::writeTestFile(dir.filePath("target"), "x"));
        QVERIFY(kit::makeSymbolicLink(dir.filePath("target"), path));
    }
    // A test that follows links, such as QFileInfo::exists(), reports nothing here because the
    // target is missing. The name is in use all the same.
    if (kind == "dangling")
        QVERIFY(kit::makeSymbolicLink(dir.filePath("nowhere"), path));
    QCOMPARE(pathTaken(path), taken);
}

void TestGlimmet::bitmapIsAStandardFileWithThePixels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    QImage source = picture(13, 5, 1).convertToFormat(QImage::Format_ARGB32);
    // Fully transparent but coloured: a path through a premultiplied format would turn this pixel
    // black, which the last comparison of this test would show.
    source.setPixel(0, 0, qRgba(10, 20, 30, 0)); // alpha is dropped, colour kept
    QVERIFY(writeNewBmpFile(path, source));

    const QByteArray bytes = kit::readTestFile(path);
    // 13 pixels take 39 bytes, and (39 + 3) / 4 * 4 gives 40. With five rows the whole file has 54
    // + 200 = 254 bytes.
    const int rowBytes = (13 * 3 + 3) / 4 * 4; // 24-bit rows padded to 4 bytes
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(le32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(le32(bytes, 10), 54u); // pixels right after the two headers
    QCOMPARE(le32(bytes, 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(int(le32(bytes, 18)), 13);
    QCOMPARE(int(le32(bytes, 22)), 5); // positive: bottom-up rows
    // The bit count has 16 bits. le32() also reads the first half of the compression field behind
    // it, which the mask cuts off.
    QCOMPARE(le32(bytes, 28) & 0xffff, 24u);
    QCOMPARE(le32(bytes, 30), 0u); // no compression
    QCOMPARE(bytes.size(), 54 + 5 * rowBytes);
    // Bottom-up: the first pixel stored is the bottom left one, in blue, green, red order.
    const QRgb bottomLeft = source.pixel(0, 4);
    QCOMPARE(quint8(bytes[54]), quint8(qBlue(bottomLeft)));
    QCOMPARE(quint8(bytes[56]), quint8(qRed(bottomLeft)));

    // Reads the file with Qt's own bitmap reader, as a second opinion that does not depend on the
    // offsets used above.
    const QImage back(path);
    QVERIFY(samePixels(back, source.convertToFormat(QImage::Format_RGB32)));
    QCOMPARE(back.pixel(0, 0), qRgb(10, 20, 30));
}

void TestGlimmet::bitmapRowsAlikeFromEveryFormat_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    // Rows of the file's own layout are written from the picture itself,
    // others are turned a band at a time.
    QTest::newRow("blue-green-red rows as the file's") << QSize(8, 5) << QImage::Format_BGR888;
    QTest::newRow("blue-green-red rows padded by 1 byte") << QSize(5, 3) << QImage::Format_BGR888;
    // 2100 rows are more than twice the 1024 buffers that Linux accepts in one gathered write, so
    // a writer handing over one buffer per row has to go on after the first call.
    QTest::newRow("blue-green-red, more rows than one system call takes")
        << QSize(4, 2100) << QImage::Format_BGR888;
    QTest::newRow("blue-green-red, rows in several calls of limited size")
        << QSize(1000, 900) << QImage::Format_BGR888;
    // One row is 400000 * 3 = 1200000 bytes, so a limit on the size of a call can fall inside a
    // row and not just between two.
    QTest::newRow("blue-green-red, a row longer than one call takes")
        << QSize(400000, 2) << QImage::Format_BGR888;
    QTest::newRow("32-bit rows in several bands") << QSize(700, 130) << QImage::Format_RGB32;
    QTest::newRow("16-bit pixels in several bands") << QSize(999, 100) << QImage::Format_RGB16;
    QTest::newRow("one pixel") << QSize(1, 1) << QImage::Format_RGB888;
}

// Checks one file in three ways: against encodeBmp(), which builds the same bitmap in memory,
// against the expected sizes, and byte by byte against the source pixels.
void TestGlimmet::bitmapRowsAlikeFromEveryFormat()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QImage source = picture(size.width(), size.height(), 5).convertToFormat(format);
    if (format == QImage::Format_BGR888) {
        // The padding of a picture's rows holds whatever was there; the
        // file's holds zeros.
        QImage dirty(source.size(), format);
        dirty.fill(Qt::white);
        // Just the width * 3 pixel bytes of a row are copied, so dirty keeps padding of its own.
        // The comparison below confirms that the two pictures are still equal as pixels.
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(dirty.scanLine(y), source.constScanLine(y), size_t(source.width()) * 3);
        QCOMPARE(dirty, source);
        source = dirty;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    QVERIFY(writeNewBmpFile(path, source));
    const QByteArray bytes = kit::readTestFile(path);
    QCOMPARE(bytes, encodeBmp(source));

    const int width = size.width();
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QCOMPARE(bytes.size(), 54 + rowBytes * size.height());
    // Offset 34 holds the size of the pixel data, padding included and headers left out.
    QCOMPARE(le32(bytes, 34), quint32(rowBytes * size.height())); // the pixels' size
    const QImage expected = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // The file stores the bottom row first, so picture row y is row height - 1 - y of the
        // file. For 5 by 3 pixels a row has 16 bytes, and the top row starts at 54 + 2 * 16 = 86.
        const char *row = bytes.constData() + 54 + qsizetype(size.height() - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = expected.pixel(x, y);
            QCOMPARE(quint8(row[3 * x]), quint8(qBlue(pixel)));
            QCOMPARE(quint8(row[3 * x + 1]), quint8(qGreen(pixel)));
            QCOMPARE(quint8(row[3 * x + 2]), quint8(qRed(pixel)));
        }
        for (int pad = width * 3; pad < rowBytes; ++pad)
            QCOMPARE(row[pad], '\0');
    }
}

void TestGlimmet::bitmapKeepsAnEightBitColourTable_data()
{
    // An indexed picture of that many colours; mono: a 1-bit picture.
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("mono");
    QTest::newRow("256 colours") << 256 << false;
    // Few colours must not make the writer choose a smaller depth: the test expects 8 bits per
    // pixel for each row of this table.
    QTest::newRow("16 colours, which Qt writes with 4 bits") << 16 << false;
    QTest::newRow("3 colours") << 3 << false;
    QTest::newRow("1-bit picture") << 2 << true;
}

void TestGlimmet::bitmapKeepsAnEightBitColourTable()
{
    QFETCH(int, colours);
    QFETCH(bool, mono);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    // A width of 9 is awkward for both formats: 1-bit pixels run into a second byte, and 8-bit
    // rows need 3 bytes of padding to reach 12.
    QImage source(9, 3, mono ? QImage::Format_Mono : QImage::Format_Indexed8);
    QList<QRgb> table;
    // Red rises and green falls with the index, so no two entries are alike, and a table that is
    // shifted or reordered is noticed.
    for (int i = 0; i < colours; ++i)
        table << qRgb(i, 255 - i, (i * 5) & 255);
    source.setColorTable(table);
    // The remainder keeps each index inside the table. With 3 colours, pixel (1, 0) gets 20 % 3 =
    // 2 and pixel (2, 1) gets 41 % 3 = 2.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            source.setPixel(x, y, uint(x * 20 + y) % uint(colours));
    QVERIFY(writeNewBmpFile(path, source));

    // The file is one the kit's 8-bit readers take: 8 bits per pixel, the
    // picture's table first in the 256 entries.
    const kit::Result<kit::Bmp8Picture> read = kit::readBmp8File(path);
    QVERIFY(read);
    QVERIFY(kit::checkBmp8(read->headers));
    QCOMPARE(read->headers.info.bitCount, 8);
    // Compares the entries the source has. What fills the rest of the 256 is not checked here.
    for (int i = 0; i < colours; ++i)
        QCOMPARE(read->image.color(i), table[i]);
    // Compares indexes and not just colours: a writer that renumbered the table could give the
    // right picture and would still fail.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            QCOMPARE(read->image.pixelIndex(x, y), source.pixelIndex(x, y));
    QVERIFY(samePixels(QImage(path), source));
}

void TestGlimmet::bitmapNeverReplacesWhatExists_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("ordinary file") << "file";
    QTest::newRow("link to a file") << "link";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("folder") << "folder";
}

void TestGlimmet::bitmapNeverReplacesWhatExists()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    const QString target = dir.filePath(QStringLiteral("target"));
    if ((kind == "link" || kind == "dangling") && kit::symbolicLinksUnavailable())
        QSKIP(kit::symbolicLinksUnavailable());
    if (kind == "file")
        QVERIFY(kit::writeTestFile(path, "earlier"));
    if (kind == "link") {
        QVERIFY(kit::writeTestFile(target, "earlier"));
        QVERIFY(kit::makeSymbolicLink(target, path));
    }
    if (kind == "dangling")
        QVERIFY(kit::makeSymbolicLink(target, path));
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("glimm000.bmp")));

    const kit::Result<void> taken = writeNewBmpFile(path, picture(4, 4, 0));
    QVERIFY(!taken);
    // The code matters as much as the refusal. On AlreadyExists the capture is expected to go on
    // to the next name, as fileMadeBehindTheExistenceTestIsKept() checks, while a CannotWrite ends
    // the attempt.
    QCOMPARE(taken.error().code, kit::ErrorCode::AlreadyExists);
    // An error alone would not prove that nothing was lost: the file could have been emptied
    // before the failure. So the old contents are read again, for a link through its target.
    if (kind == "file")
        QCOMPARE(kit::readTestFile(path), QByteArray("earlier"));
    if (kind == "link")
        QCOMPARE(kit::readTestFile(target), QByteArray("earlier"));
    if (kind == "dangling")
        QVERIFY(!QFileInfo::exists(target)); // the link was not followed
}

void TestGlimmet::failedBitmapLeavesNoFile_data()
{
    // fileLimit: the most bytes this process may write to a file, as on a
    // disk that fills up; -1 for no limit.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fileLimit");
    QTest::addColumn<QString>("reason");
    const QString full = kit::fileTooLargeReason();
    QTest::newRow("folder does not exist")
        << "gone/glimm000.bmp" << 4 << -1 << kit::missingFolderReason();
    QTest::newRow("not one byte can be written") << "glimm000.bmp" << 100 << 0 << full;
    // The two headers take 54 bytes, so a limit of 20 stops the write before any pixel.
    QTest::newRow("disk full inside the header") << "glimm000.bmp" << 100 << 20 << full;
    // After the 54 header bytes there is room for 946 bytes, which is three rows of 300 and 46
    // bytes of the fourth.
    QTest::newRow("disk full half way, a short write") << "glimm000.bmp" << 100 << 1000 << full;
    // A row has 2048 * 3 = 6144 bytes and needs no padding. The limit leaves room for the headers,
    // 60 whole rows and 7 bytes of the next, so the gathered write ends in the middle of a row.
    QTest::newRow("disk full inside a gathered write of rows")
        << "glimm000.bmp" << -2048 << 54 + 2048 * 3 * 60 + 7 << full;
    // The complete file has 54 + 300 * 100 = 30054 bytes and the limit is 30053: even a loss of
    // one byte has to be reported and the file removed.
    QTest::newRow("disk full at the last byte")
        << "glimm000.bmp" << 100 << 54 + 300 * 100 - 1 << full;
    // A width of 0 stands for a null picture, which fails for a reason of its own and not because
    // of the disk.
    QTest::newRow("no picture") << "glimm000.bmp" << 0 << -1
                                << "the picture cannot be written as a bitmap";
}

void TestGlimmet::failedBitmapLeavesNoFile()
{
    QFETCH(QString, target);
    QFETCH(int, width);
    QFETCH(int, fileLimit);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    if (fileLimit >= 0 && kit::FileSizeLimit::unavailableReason())
        QSKIP(kit::FileSizeLimit::unavailableReason());
    const QString path = dir.filePath(target);
    kit::Result<void> written;
    {
        // The limit holds for the whole process, so it is kept to this block. The checks below,
        // and whatever the test run writes itself, come after it has ended.
        std::optional<kit::FileSizeLimit> limit;
        if (fileLimit >= 0)
            limit.emplace(fileLimit);
        // A negative width: that many columns of blue-green-red rows, which
        // go out in gathered writes.
        written = writeNewBmpFile(path,
            width > 0       ? picture(width, 100, 0)
                : width < 0 ? picture(-width, 100, 0).convertToFormat(QImage::Format_BGR888)
                            : QImage());
    }
    QVERIFY(!written);
    QCOMPARE(written.error().code, kit::ErrorCode::CannotWrite);
    QCOMPARE(written.error().reason, reason);
    // The partial file is removed.
    QVERIFY(!QFileInfo::exists(path));
}

void TestGlimmet::bitmapSizeLimit_data()
{
    // A bitmap file's size fields are signed 32-bit: at most 2^31 - 1 bytes.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("fits");
    QTest::newRow("beyond Qt's usual image limit") << QSize(8192, 4097) << 24 << true;
    // A row takes 26754 * 3 = 80262 bytes, padded to 80264. With 26755 rows and the headers that
    // makes 2147463374 bytes, just under 2147483647. One more row goes past it.
    QTest::newRow("24-bit, 26754 wide, most rows") << QSize(26754, 26755) << 24 << true;
    QTest::newRow("24-bit, one row more") << QSize(26754, 26756) << 24 << false;
    // One pixel a row takes 4 bytes: 54 + 4 * 536870898 = 2^31 - 2.
    QTest::newRow("24-bit, up to the last byte") << QSize(1, 536870898) << 24 << true;
    // One row more than the case above gives 2147483650 bytes, 3 over the limit.
    QTest::newRow("24-bit, one row past") << QSize(1, 536870899) << 24 << false;
    // 46340 is a multiple of 4, so the 8-bit rows have no padding: 46340 * 46340 pixels, 1024
    // bytes of table and 54 of headers make 2147396678 bytes, which fits. With 24 bits the pixels
    // alone take three times as much.
    QTest::newRow("8-bit fits where 24-bit does not") << QSize(46340, 46340) << 8 << true;
    QTest::newRow("the same 24-bit") << QSize(46340, 46340) << 24 << false;
    // A row needs 6000000000 bytes, more than a 32-bit int can hold. Arithmetic in int would wrap
    // and could call this size possible.
    QTest::newRow("widths beyond an int row") << QSize(2000000000, 2) << 24 << false;
    QTest::newRow("empty picture") << QSize(0, 10) << 24 << false;
}

void TestGlimmet::bitmapSizeLimit()
{
    QFETCH(QSize, size);
    QFETCH(int, bits);
    QFETCH(bool, fits);
    QCOMPARE(bmpFileCanHold(size, bits), fits);
}

void TestGlimmet::quickPngGivesQtsPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QList<int>>("filters");
    QTest::addColumn<int>("dataChunks");
    QTest::newRow("RGB, no filter") << 5 << 3 << false << QList<int> { 0 } << 1;
    QTest::newRow("RGB, every filter in turn")
        << 7 << 10 << false << QList<int> { 0, 1, 2, 3, 4 } << 1;
    QTest::newRow("RGBA, every filter in turn")
        << 6 << 10 << true << QList<int> { 4, 3, 2, 1, 0 } << 1;
    // A single pixel has no neighbours, so each value Paeth looks at is 0 and the stored bytes are
    // the pixel itself.
    QTest::newRow("one pixel, Paeth") << 1 << 1 << false << QList<int> { 4 } << 1;
    // The averaging filter on the first row has no row above, so it works with half the left
    // neighbour alone.
    QTest::newRow("first row averaged and Paeth") << 9 << 2 << true << QList<int> { 3, 4 } << 1;
    // The padding meant here is the bitmap's: 6 pixels are 18 bytes and are padded to 20. In the
    // next row 5 pixels are 15 bytes, padded to 16, although the PNG itself carries alpha.
    QTest::newRow("rows padded by 2 bytes") << 6 << 4 << false << QList<int> { 1, 2 } << 1;
    QTest::newRow("rows padded by 1 byte") << 5 << 4 << true << QList<int> { 2, 4 } << 1;
    QTest::newRow("data in three chunks") << 40 << 30 << false << QList<int> { 4, 1 } << 3;
    // 83 pixels are 16 steps of five and 3 left over, so both a loop over steps and the code for
    // its tail have work to do.
    QTest::newRow("RGB rows of many five-pixel steps and a tail")
        << 83 << 6 << false << QList<int> { 2, 1, 3 } << 1;
}

void TestGlimmet::quickPngGivesQtsPixels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, alpha);
    QFETCH(QList<int>, filters);
    QFETCH(int, dataChunks);
    PngRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.alpha = alpha;
    recipe.filters = filters;
    recipe.dataChunks = dataChunks;
    // Colour type 6 is RGB with alpha. The recipe's default header says type 2, which would not
    // fit rows of four bytes a pixel.
    if (alpha)
        recipe.header = QByteArray("\x08\x06\x00", 3);
    const QByteArray bytes = pngFromRecipe(recipe);
    // First the builder is checked against Qt's reader and the picture it was made from. A mistake
    // in pngFromRecipe() fails here and is not blamed on the quick reader.
    const QImage byQt = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(byQt.convertToFormat(QImage::Format_ARGB32), pngRecipePicture(recipe));

    // Placed after the check of the builder, so that part also runs in a build without the quick
    // reader.
    if (!quickPngReaderBuilt())
        SKIP_WITHOUT_QUICK_READER();
    const std::optional<QImage> quick = readCommonPng(bytes);
    QVERIFY(quick);
    // BGR888 is the byte order of the bitmap's own rows, the layout the writer tests call rows as
    // the file's.
    QCOMPARE(quick->format(), QImage::Format_BGR888);
    QCOMPARE(quick->size(), byQt.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            QCOMPARE(quick->pixel(x, y), byQt.pixel(x, y) | 0xff000000u); // alpha dropped
    // The same bitmap, byte for byte, padding included.
    QCOMPARE(encodeBmp(*quick), encodeBmp(byQt));
}

void TestGlimmet::quickPngLeavesOthersToQt_data()
{
    // Each PNG is left to Qt's reader: a kind the quick reader does not
    // read, or one that is damaged.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("maxPixels");
    const qint64 most = QuickPngMostPixels;
    PngRecipe plain;
    plain.width = 8;
    plain.height = 4;
    plain.filters = { 1, 2 };
    plain.dataChunks = 2;
    const QByteArray good = pngFromRecipe(plain);
    if (!quickPngReaderBuilt())
        SKIP_WITHOUT_QUICK_READER();
    // The unchanged file has to be accepted. Otherwise the rows below could be refused for some
    // fault they all share, and the test would prove nothing.
    QVERIFY(readCommonPng(good));
    // Starts from a fresh copy of plain each time, so a row differs from the accepted file by its
    // own change and not by those of earlier rows.
    const auto with = [&](auto &&change) {
        PngRecipe recipe = plain;
        change(recipe);
        return pngFromRecipe(recipe);
    };
    QTest::newRow("16 bits a channel")
        << with([](PngRecipe &r) { r.header = QByteArray("\x10\x02\x00", 3); }) << most;
    QTest::newRow("palette") << with([](PngRecipe &r) { r.header = QByteArray("\x08\x03\x00", 3); })
                             << most;
    QTest::newRow("grey") << with([](PngRecipe &r) { r.header = QByteArray("\x08\x00\x00", 3); })
                          << most;
    QTest::newRow("interlaced") << with([](PngRecipe &r) {
        r.header = QByteArray("\x08\x02\x01", 3);
    }) << most;
    QTest::newRow("no end chunk") << with([](PngRecipe &r) { r.end = false; }) << most;
    // In PNG an upper-case first letter marks a chunk a reader may not ignore. ABCD is therefore
    // critical, while a lower-case first letter would make it optional.
    QTest::newRow("unknown critical chunk")
        << with([](PngRecipe &r) { r.extraChunk = "ABCD1234"; }) << most;
    // indexOf() finds the type letters, so + 6 is the third byte of the chunk's data. One bit of
    // it is flipped and the stored CRC stays as it was.
    QByteArray badCrc = good;
    badCrc[badCrc.indexOf("IDAT") + 6] = char(badCrc[badCrc.indexOf("IDAT") + 6] ^ 1);
    QTest::newRow("data chunk with a wrong CRC") << badCrc << most;
    // The builder writes the number 5 in front of rows 1 and 3 but leaves their bytes unfiltered.
    // The chunks and their CRCs are right, so the fault shows only once the rows are unpacked.
    QTest::newRow("filter 5") << with([](PngRecipe &r) { r.filters = { 1, 5 }; }) << most;
    // The 20 bytes taken away are the whole end chunk of 12, the CRC of the last data chunk and
    // the last 4 bytes of its data.
    QTest::newRow("cut short") << good.left(good.size() - 20) << most;
    // The picture has 8 * 4 = 32 pixels, so a limit of 31 is exceeded by one.
    QTest::newRow("more pixels than allowed") << good << qint64(31);
    QTest::newRow("no PNG") << QByteArray("GIF89a") << most;
}

void TestGlimmet::quickPngLeavesOthersToQt()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, maxPixels);
    QVERIFY(!readCommonPng(bytes, maxPixels));
}

void TestGlimmet::picturesGoToTheNextFreeNames()
{
    QTemporaryDir dir;
    // Declared before the capture that works on it, so it is destroyed after it. The other tests
    // keep the same order.
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    QCOMPARE(capture.step().kind, Kind::Nothing); // an empty clipboard writes nothing
    for (int i = 0; i < 3; ++i) {
        const QImage copied = picture(20 + i, 10, i);
        system.putImage(copied);
        // Moves the clock well past the time in which an identical picture could count as a
        // clipboard manager's refill.
        system.now += 5000;
        const PictureCapture::Outcome outcome = capture.step();
        QCOMPARE(outcome.kind, Kind::Saved);
        QCOMPARE(outcome.fileName, fileNameFor(i));
        QVERIFY(samePixels(outcome.picture, copied));
        QVERIFY(samePixels(QImage(dir.filePath(fileNameFor(i))), copied));
        QVERIFY(system.image().isNull()); // emptied once saved
        // Emptying the clipboard counts as a change as well: clearClipboard() raises the change
        // counter. The next step must not take that for a new picture.
        QCOMPARE(capture.step().kind, Kind::Nothing);
    }
    QCOMPARE(capture.nextFileNumber(), qint16(3));
    QCOMPARE(seriesIn(dir.path()).size(), 3);
}

void TestGlimmet::seriesAndCounter_data()
{
    // glimm000.bmp up to seriesLast exist; a picture is copied, then the
    // file "removed" is deleted and a second picture is copied.
    QTest::addColumn<int>("seriesLast");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<int>("counterAfterFirst");
    QTest::addColumn<int>("removed"); // -1: none
    QTest::addColumn<QString>("secondName");
    QTest::addColumn<int>("counterAfterSecond");
    QTest::newRow("series from an earlier run is skipped")
        << 4 << "glimm005.bmp" << 6 << -1 << "glimm006.bmp" << 7;
    // With 0 to 998 present the first picture gets the last name and the counter returns to 0. The
    // search then passes 0 to 9, which are taken, and finds the name that was freed, 10.
    QTest::newRow("counter wraps after 999, then the lowest free name")
        << 998 << "glimm999.bmp" << 0 << 10 << "glimm010.bmp" << 11;
    // Name 3 is freed while the counter stands at 11. It stays unused, and the second picture gets
    // 11.
    QTest::newRow("a lower freed name waits for the wrap")
        << 9 << "glimm010.bmp" << 11 << 3 << "glimm011.bmp" << 12;
}

void TestGlimmet::seriesAndCounter()
{
    QFETCH(int, seriesLast);
    QFETCH(QString, firstName);
    QFETCH(int, counterAfterFirst);
    QFETCH(int, removed);
    QFETCH(QString, secondName);
    QFETCH(int, counterAfterSecond);
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, seriesLast);
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 0));
    QCOMPARE(capture.step().fileName, firstName);
    QCOMPARE(capture.nextFileNumber(), qint16(counterAfterFirst));
    if (removed >= 0)
        QVERIFY(QFile::remove(dir.filePath(fileNameFor(removed))));
    system.now += 5000;
    system.putImage(picture(8, 8, 1));
    QCOMPARE(capture.step().fileName, secondName);
    QCOMPARE(capture.nextFileNumber(), qint16(counterAfterSecond));
    // The files of the earlier run are as they were.
    for (int n : { 0, seriesLast })
        if (n != removed)
            QCOMPARE(kit::readTestFile(dir.filePath(fileNameFor(n))), fileNameFor(n).toLatin1());
}

void TestGlimmet::textIsLeftAlone()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    // Read after start(), which empties the clipboard once itself. The test is about clearings
    // that come after that.
    const int clears = system.clears;
    system.putText(QStringLiteral("some words"));
    QCOMPARE(capture.step().kind, Kind::Nothing);
    QCOMPARE(system.text(), QStringLiteral("some words"));
    QCOMPARE(system.clears, clears);
    QVERIFY(seriesIn(dir.path()).isEmpty());
}

void TestGlimmet::pictureFromBeforeTheStartIsNotSaved_data()
{
    // The picture is still on its way from its owner for pendingAsks asks,
    // or its owner refuses it; a clipboard manager may put it back once emptied.
    QTest::addColumn<int>("pendingAsks");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("refill");
    // With no pending asks, start() gets the picture at once and empties the clipboard itself; the
    // loop over the ticks does not run.
    QTest::newRow("there at once") << 0 << "" << false;
    QTest::newRow("on its way for a while, put back by a manager") << 3 << "" << true;
    QTest::newRow("never sent by its owner") << 3 << "never sent by its owner" << false;
}

void TestGlimmet::pictureFromBeforeTheStartIsNotSaved()
{
    QFETCH(int, pendingAsks);
    QFETCH(QString, refusal);
    QFETCH(bool, refill);
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    system.putImage(picture(8, 8, 0));
    system.pendingAsks = pendingAsks;
    system.refusal = refusal;
    system.refillOnClear = refill;
    PictureCapture capture(system, dir.path());
    // start() makes the first ask. With pendingAsks at 3, that ask and those of the first two
    // steps find the picture still on its way; the third step gets an answer and empties the
    // clipboard.
    capture.start();
    // Emptied once it has arrived (or been refused), by the step that sees it.
    for (int tick = 0; tick < pendingAsks; ++tick, system.now += 100) {
        QCOMPARE(system.clears, 0);
        QCOMPARE(capture.step().kind, Kind::Nothing);
    }
    QCOMPARE(system.clears, 1);
    // With a manager the old picture is back on the clipboard after the clearing, and the ten
    // steps below must recognise it and write no file.
    QCOMPARE(system.holdsPicture(), refill);
    system.refusal.clear();
    for (int tick = 0; tick < 10; ++tick, system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);
    QVERIFY(seriesIn(dir.path()).isEmpty());
}

void TestGlimmet::samePictureCopiedTwiceGivesTwoFiles()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    const QImage copied = picture(8, 8, 0);
    // The second value says whether the source is a clipboard manager. A named program that is
    // none can be believed when it offers the same picture again.
    const PictureSource viewer { QStringLiteral("/usr/bin/viewer"), false };
    system.putImage(copied, viewer);
    QCOMPARE(capture.step().kind, Kind::Saved);
    // Copied again at once by the same program.
    system.putImage(copied, viewer);
    // The clock has not moved since the first save, so the source is what tells this copy from a
    // refill, not the time.
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm001.bmp"));
    QVERIFY(samePixels(QImage(dir.filePath("glimm001.bmp")), copied));
    // By a program that cannot be told, a second or more later (sooner, a
    // picture identical to the one emptied is taken for a clipboard
    // manager's refill).
    system.now += 1500;
    // No source is given, so the age of the last clearing has to decide: 1500 ms is past the
    // second in which an identical picture counts as a refill.
    system.putImage(copied);
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm002.bmp"));
}

void TestGlimmet::failedWriteKeepsThePicture_data()
{
    // fileLimit: the most bytes this process may write to a file, as on a
    // disk that fills up; -1 for no limit.
    QTest::addColumn<bool>("folderRemoved");
    QTest::addColumn<int>("fileLimit");
    QTest::addColumn<QString>("reason");
    const QString full = kit::fileTooLargeReason();
    QTest::newRow("folder removed") << true << -1 << kit::missingFolderReason();
    QTest::newRow("no room for one byte") << false << 0 << full;
    QTest::newRow("disk full half way") << false << 1000 << full;
}

void TestGlimmet::failedWriteKeepsThePicture()
{
    QFETCH(bool, folderRemoved);
    QFETCH(int, fileLimit);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // A folder inside the temporary one. For the removed folder it is simply not made, which looks
    // the same to the writer.
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    if (fileLimit >= 0 && kit::FileSizeLimit::unavailableReason())
        QSKIP(kit::FileSizeLimit::unavailableReason());
    if (!folderRemoved)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pictures")));

    ScriptedCaptureSystem system;
    PictureCapture capture(system, folder);
    capture.start();
    const QImage copied = picture(100, 100, 0);
    system.putImage(copied);
    PictureCapture::Outcome outcome;
    {
        // Covers this one step. The limit is gone before the results are compared.
        std::optional<kit::FileSizeLimit> limit;
        if (fileLimit >= 0)
            limit.emplace(fileLimit);
        outcome = capture.step();
    }
    QCOMPARE(outcome.kind, Kind::Failed);
    // The name is reported with the failure too, since the window's message names the file that
    // could not be written.
    QCOMPARE(outcome.fileName, QStringLiteral("glimm000.bmp"));
    QCOMPARE(outcome.reason, reason);
    // The clipboard is emptied after a successful write, not before. The other order would lose
    // the picture on a full disk.
    QVERIFY(samePixels(system.image(), copied)); // still on the clipboard
    QVERIFY(!QFileInfo::exists(folder + "/glimm000.bmp"));
}

void TestGlimmet::pictureThatCannotBeTaken_data()
{
    // What the clipboard's owner does with the picture: sends these bytes
    // (empty: a plain picture), keeps it on its way for pendingAsks asks,
    // then refuses it when refusal is set.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("pendingAsks");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("reason"); // empty: the picture is saved
    QTest::newRow("on its way for a while, then there") << QByteArray() << 5 << ""
                                                        << "";
    QTest::newRow("PNG beyond Qt's usual image limit") << png(picture(8192, 4097, 3)) << 0 << ""
                                                       << "";
    // As 24-bit rows this would need 60000 * 180000 = 10800000000 bytes. The bytes hold no usable
    // pixels, so the size in the message has to come from the header.
    QTest::newRow("PNG header of a picture no bitmap holds") << pngHeader(60000, 60000) << 0 << ""
                                                             << "too large (60000 × 60000)";
    QTest::newRow("random bytes offered as a picture") << randomBytes(5000) << 0 << ""
                                                       << "not a picture";
    // The first 200 bytes include the whole header, so the size is known and allowed. The reading
    // fails later, in the pixel data, and gives a different reason than random bytes do.
    QTest::newRow("PNG cut short") << png(picture(64, 64, 1)).left(200) << 0 << ""
                                   << "picture could not be read";
    QTest::newRow("owner refuses the transfer") << QByteArray() << 0 << "refused by its owner"
                                                << "refused by its owner";
    QTest::newRow("owner stalls until the time limit")
        << QByteArray() << 5 << "never sent by its owner"
        << "never sent by its owner";
}

void TestGlimmet::pictureThatCannotBeTaken()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, pendingAsks);
    QFETCH(QString, refusal);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    const QImage copied = picture(16, 16, 2);
    if (bytes.isEmpty())
        system.putImage(copied);
    else
        system.putPictureBytes(bytes);
    // Set after start() and after the picture is in place, so the asks counted below belong to the
    // steps alone.
    system.pendingAsks = pendingAsks;
    system.refusal = refusal;
    // While the picture is on its way every tick finds nothing, and asks.
    for (int tick = 0; tick < pendingAsks; ++tick, system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);
    const PictureCapture::Outcome outcome = capture.step();
    // One ask per step: five pending asks and the one that gets the answer make 6.
    QCOMPARE(system.asks, pendingAsks + 1);
    if (reason.isEmpty()) {
        QCOMPARE(outcome.kind, Kind::Saved);
        const QImage saved(dir.filePath(QStringLiteral("glimm000.bmp")));
        // For pictures given as bytes the size is compared with the outcome's. The pixels are
        // compared just for the plain picture, whose original is at hand.
        QCOMPARE(saved.size(), outcome.picture.size());
        QVERIFY(!system.holdsPicture());
        if (bytes.isEmpty())
            QVERIFY(samePixels(saved, copied));
        return;
    }
    QCOMPARE(outcome.kind, Kind::NotTaken);
    QCOMPARE(outcome.reason, reason);
    // Said once: the same clipboard contents are neither asked for again nor
    // reported again, and stay where they are.
    for (int tick = 0; tick < 30; ++tick, system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);
    QCOMPARE(system.asks, pendingAsks + 1);
    QVERIFY(system.holdsPicture());
    QCOMPARE(system.clears, 1); // only the one at the start
    QVERIFY(seriesIn(dir.path()).isEmpty());
    // The next change of the clipboard is taken.
    system.refusal.clear();
    // putImage() raises the change counter, and that is what lets the capture ask again after a
    // refusal.
    system.putImage(copied);
    QCOMPARE(capture.step().kind, Kind::Saved);
    QVERIFY(samePixels(QImage(dir.filePath(QStringLiteral("glimm000.bmp"))), copied));
}

void TestGlimmet::fullSeriesAboveCounterNeverOverwrites()
{
    QTemporaryDir dir;
    // The counter stands at 5 after glimm004.bmp; then every name from 5 up
    // is taken and glimm002.bmp is free.
    makeSeries(dir.path(), 0, 3);
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 1));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm004.bmp"));
    QCOMPARE(capture.nextFileNumber(), qint16(5));
    makeSeries(dir.path(), 5, 999);
    QVERIFY(QFile::remove(dir.filePath("glimm002.bmp")));
    system.now += 5000;
    const QImage copied = picture(8, 8, 0);
    system.putImage(copied);
    // The search from 5 to 999 finds nothing. Although glimm002.bmp is free, this step does not go
    // back for it: it reports NoFreeName, sets the counter to 0 and leaves the picture for the
    // next step.
    QCOMPARE(capture.step().kind, Kind::NoFreeName);
    QCOMPARE(capture.nextFileNumber(), qint16(0));
    QVERIFY(samePixels(system.image(), copied));
    QCOMPARE(kit::readTestFile(dir.filePath("glimm999.bmp")), QByteArray("glimm999.bmp"));
    // The next tick searches from 0 and finds the gap.
    system.now += 100;
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm002.bmp"));
    QVERIFY(samePixels(QImage(dir.filePath("glimm002.bmp")), copied));
    QCOMPARE(capture.nextFileNumber(), qint16(3));
}

void TestGlimmet::allNamesTakenKeepsThePicture()
{
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, 999);
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    const QImage copied = picture(8, 8, 0);
    system.putImage(copied);
    // The counter starts at 0, so one search covers the whole series and the answer is
    // AllNamesTaken, not NoFreeName. The second round shows that the answer stays the same while
    // nothing changes.
    for (int tick = 0; tick < 2; ++tick)
        QCOMPARE(capture.step().kind, Kind::AllNamesTaken);
    QVERIFY(samePixels(system.image(), copied));
    QCOMPARE(kit::readTestFile(dir.filePath("glimm000.bmp")), QByteArray("glimm000.bmp"));
    QCOMPARE(kit::readTestFile(dir.filePath("glimm999.bmp")), QByteArray("glimm999.bmp"));
    // A name freed by the user is used on the next tick.
    QVERIFY(QFile::remove(dir.filePath("glimm500.bmp")));
    // No new copy was made: the picture left on the clipboard is tried again with each step, so a
    // freed name is enough.
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm500.bmp"));
}

void TestGlimmet::fileMadeBehindTheExistenceTestIsKept()
{
    QTemporaryDir dir;
    if (const char *why = kit::symbolicLinksUnavailable())
        QSKIP(why);
    makeSeries(dir.path(), 0, 0);
    // A link to a target that does not exist. Opened without care, the name would create the file
    // elsewhere.
    QVERIFY(kit::makeSymbolicLink(dir.filePath("elsewhere"), dir.filePath("glimm001.bmp")));
    ScriptedCaptureSystem system;
    // nameTaken() calls both names free although they exist, so the collision shows up only when
    // the file is to be created. One step has to get past both and end at glimm002.bmp.
    system.pretendFree = { QStringLiteral("glimm000.bmp"), QStringLiteral("glimm001.bmp") };
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 0));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm002.bmp"));
    QCOMPARE(kit::readTestFile(dir.filePath("glimm000.bmp")), QByteArray("glimm000.bmp"));
    QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere")));
    QCOMPARE(capture.nextFileNumber(), qint16(3));
}

void TestGlimmet::clipboardManagerRefill_data()
{
    // A clipboard manager puts back every picture the clipboard is emptied
    // of. firstBy copies a picture, saved at 0 ms as glimm000.bmp, which the
    // manager puts back; then, at "at" ms, copyBy puts "copy" on the
    // clipboard: nothing, the same picture or another one. A program is
    // "viewer" or "editor"; "manager" is the manager itself, "unnamed" a
    // manager that does not say it is one.
    QTest::addColumn<QString>("refiller");
    QTest::addColumn<QString>("firstBy");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<QString>("copyBy");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("files");
    // files is the number of bitmaps at the end, the first one included, so 1 means that nothing
    // after it was saved.
    QTest::newRow("refill alone, watched for 3 s") << "manager"
                                                   << "viewer"
                                                   << "nothing"
                                                   << "" << 3000 << 1;
    QTest::newRow("same picture by the same program at once") << "manager"
                                                              << "viewer"
                                                              << "same"
                                                              << "viewer" << 0 << 2;
    // 300 ms lies inside the refill window, but the copy comes from the named program that made
    // the first one and not from the manager, so it counts as a new copy.
    QTest::newRow("same picture by the same program within the window") << "manager"
                                                                        << "viewer"
                                                                        << "same"
                                                                        << "viewer" << 300 << 2;
    QTest::newRow("same picture by another program later") << "manager"
                                                           << "viewer"
                                                           << "same"
                                                           << "editor" << 3000 << 2;
    // The same moment, but now from a different program: a manager that does not say what it is
    // would look just like this, so the picture is taken for its refill.
    QTest::newRow("same picture by another program within the window is a refill")
        << "manager"
        << "viewer"
        << "same"
        << "editor" << 300 << 1;
    QTest::newRow("another picture by another program at once") << "manager"
                                                                << "viewer"
                                                                << "other"
                                                                << "editor" << 0 << 2;
    // Here the manager is also the source of the first picture. Its refill comes from the same
    // program as the copy, so a matching source must not be enough to save it twice.
    QTest::newRow("copied from the manager, its refill") << "manager"
                                                         << "manager"
                                                         << "nothing"
                                                         << "" << 3000 << 1;
    QTest::newRow("copied from the manager again later") << "manager"
                                                         << "manager"
                                                         << "same"
                                                         << "manager" << 3000 << 2;
    QTest::newRow("manager that does not say so") << "unnamed"
                                                  << "viewer"
                                                  << "nothing"
                                                  << "" << 3000 << 1;
    QTest::newRow("same program at once, manager that does not say so") << "unnamed"
                                                                        << "viewer"
                                                                        << "same"
                                                                        << "viewer" << 0 << 2;
    // Nothing is known about either source, so within the window being identical is all there is
    // to go by.
    QTest::newRow("program unknown, same picture within the window is a refill") << "manager"
                                                                                 << ""
                                                                                 << "same"
                                                                                 << "" << 300 << 1;
}

void TestGlimmet::clipboardManagerRefill()
{
    QFETCH(QString, refiller);
    QFETCH(QString, firstBy);
    QFETCH(QString, copy);
    QFETCH(QString, copyBy);
    QFETCH(int, at);
    QFETCH(int, files);
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    system.refillOnClear = true;
    const PictureSource manager = refiller == "manager"
        ? PictureSource { QStringLiteral("/usr/bin/clipboard-manager"), true }
        : PictureSource { QStringLiteral("/usr/bin/unnamed-manager"), false };
    system.manager = manager;
    // Builds the source for a name in the table. An empty name gives an empty path, the program
    // that cannot be told, and "manager" gives the very source that does the refilling in this
    // row.
    const auto by = [&](const QString &program) {
        if (program == "manager")
            return manager;
        return PictureSource { program.isEmpty() ? QString() : "/usr/bin/" + program, false };
    };
    const QImage first = picture(8, 8, 0);
    system.putImage(first, by(firstBy));
    PictureCapture capture(system, dir.path());
    capture.start(); // the picture from before the start comes back too
    // Fifteen steps take the clock to 1500 ms. The picture copied next is identical to the one
    // emptied at the start, and by then it is too late to pass for that one's refill.
    for (; system.now < 1500; system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);

    system.putImage(first, by(firstBy));
    QCOMPARE(capture.step().kind, Kind::Saved);
    const qint64 saved = system.now;
    // For 300 this steps at 100 and 200 ms and leaves the clock at 300 after the save. For 0 the
    // body does not run, so the copy replaces the refill before any step has seen it, with the
    // clock at 100.
    for (system.now = saved + 100; system.now < saved + at; system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);
    if (copy != "nothing")
        system.putImage(copy == "same" ? first : picture(8, 8, 1), by(copyBy));
    // Three seconds of steps whose single outcomes are not checked: the number of files afterwards
    // is what counts, whichever step wrote them.
    for (int tick = 0; tick < 30; ++tick, system.now += 100)
        capture.step();
    QCOMPARE(seriesIn(dir.path()).size(), files);
    QVERIFY(!system.image().isNull()); // the manager's copy stays
}

void TestGlimmet::mainWindowLayout()
{
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Form1 form(system, dialogs, dir.path());
    QCOMPARE(form.windowTitle(), QStringLiteral("Glimmet"));
    QCOMPARE(form.size(), QSize(312, 200));
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    // Positions and sizes in pixels for each control. The widths are the least a label may have,
    // as the loop below allows for fonts that need more.
    const struct {
        const char *name;
        QString text;
        QRect pixels;
    } table[] = {
        { "Label1", "Picture saved recently:", { 16, 8, 273, 17 } },
        { "Image1", "", { 16, 32, 153, 121 } },
        { "Command1", "&Info", { 184, 40, 105, 33 } },
        { "Command2", "&Close", { 184, 104, 105, 33 } },
        { "Label2", "File name:", { 16, 168, 57, 17 } },
        { "Label3", "", { 80, 168, 161, 17 } },
    };
    for (const auto &row : table) {
        QWidget *control = &child<QWidget>(form, row.name);
        QCOMPARE(control->parentWidget(), &form);
        const QRect &expected = row.pixels;
        const QRect actual = control->geometry();
        QCOMPARE(actual.topLeft(), expected.topLeft());
        QCOMPARE(actual.height(), expected.height());
        const auto *label = qobject_cast<QLabel *>(control);
        const auto *button = qobject_cast<QPushButton *>(control);
        // The controls in the table are labels or buttons, so when label is null, button is not.
        // An entry for another kind of control would need a case of its own.
        QCOMPARE(label ? label->text() : button->text(), row.text);
        // Only a label whose text would be cut off is wider than its box.
        if (label && !row.text.isEmpty())
            QCOMPARE(actual.width(), qMax(expected.width(), label->sizeHint().width()));
        else
            QCOMPARE(actual.width(), expected.width());
    }
    QVERIFY(child<QLabel>(form, "Image1").hasScaledContents());
    QVERIFY(!child<QLabel>(form, "Image1").accessibleName().isEmpty());
    // Without announcements from the clipboard the window has to look for itself, ten times a
    // second.
    QCOMPARE(child<QTimer>(form, "Timer1").interval(), 100);
    QVERIFY(child<QTimer>(form, "Timer1").isActive());
}

void TestGlimmet::windowShowsTheSavedPicture()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    system.putImage(picture(8, 8, 9)); // there before the start
    Form1 form(system, dialogs, dir.path());
    // Building the window has already started the capture, which emptied the clipboard of the old
    // picture without saving it.
    QVERIFY(system.image().isNull());
    QImage copied = picture(400, 300, 0);
    system.putImage(copied);
    // Runs the event loop until the text appears or the time limit passes, and Timer1 does the
    // step meanwhile.
    QTRY_COMPARE(child<QLabel>(form, "Label3").text(), QStringLiteral("glimm000.bmp")); // Timer1
    QCOMPARE(child<QLabel>(form, "Label2").text(), Form1::FileNameCaption);
    const QLabel &image1 = child<QLabel>(form, "Image1");
    QVERIFY(samePixels(image1.pixmap().toImage(), shownInView(copied, image1)));
    QVERIFY(samePixels(QImage(dir.filePath("glimm000.bmp")), copied));
    // Once written, the full-size picture is held by nobody but this test:
    // the view keeps only what it shows.
    QVERIFY(copied.isDetached());
    QCOMPARE(image1.pixmap().deviceIndependentSize().toSize(), image1.size());
    // A change of the clipboard starts a step without waiting for the tick.
    child<QTimer>(form, "Timer1").stop();
    system.now += 5000;
    system.putImage(picture(10, 10, 1));
    // The scripted clipboard does not announce by itself here, so the test sends the signal. With
    // Timer1 stopped, this is the only thing that can cause the save, and the text is checked at
    // once without waiting.
    emit system.clipboardChanged();
    QCOMPARE(child<QLabel>(form, "Label3").text(), QStringLiteral("glimm001.bmp"));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestGlimmet::announcedChangesNeedNoTimer()
{
    // Where every change of the clipboard is announced, Timer1 never runs:
    // pictures are saved on the announcement, and a name freed while all
    // were taken is learned from the folder.
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    // Has to be set before the window is built, which is when the window starts its timer or
    // leaves it off.
    system.announcing = true;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    const QTimer &timer1 = child<QTimer>(form, "Timer1");
    const QLabel &label3 = child<QLabel>(form, "Label3");
    QVERIFY(!timer1.isActive());
    system.putImage(picture(8, 8, 0));
    QTRY_COMPARE(label3.text(), QStringLiteral("glimm000.bmp"));

    // With glimm000.bmp just saved, the whole series is now taken and the counter stands at 1.
    makeSeries(dir.path(), 1, 999);
    const QImage copied = picture(8, 8, 1);
    system.putImage(copied);
    // None free from the counter up, then none at all from the first name.
    QTRY_COMPARE(label3.text(), Form1::AllNamesTakenText);
    QTest::qWait(300); // every announcement has been handled
    QCOMPARE(label3.text(), Form1::AllNamesTakenText);
    QCOMPARE(form.capture().nextFileNumber(), qint16(0));
    // The clipboard does not change here. The removed file is the one event the window can react
    // to.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("glimm500.bmp"))));
    QTRY_COMPARE(label3.text(), QStringLiteral("glimm500.bmp"));
    QVERIFY(samePixels(QImage(dir.filePath(QStringLiteral("glimm500.bmp"))), copied));
    QVERIFY(!timer1.isActive());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestGlimmet::windowSaysWhyNothingWasSaved_data()
{
    QTest::addColumn<bool>("fullSeries");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("text");
    QTest::newRow("all names taken") << true << "" << Form1::AllNamesTakenText;
    QTest::newRow("picture that cannot be taken") << false << "never sent by its owner"
                                                  << "never sent by its owner";
    QTest::newRow("picture too large for a bitmap") << false << "too large (60000 × 60000)"
                                                    << "too large (60000 × 60000)";
    // The widest size that two int values can give, to go beyond the room beside the caption.
    QTest::newRow("reason too long for the window")
        << false << "too large (2147483647 × 2147483647)"
        << "too large (2147483647 × 2147483647)";
}

void TestGlimmet::windowSaysWhyNothingWasSaved()
{
    QFETCH(bool, fullSeries);
    QFETCH(QString, refusal);
    QFETCH(QString, text);
    QTemporaryDir dir;
    if (fullSeries)
        makeSeries(dir.path(), 0, 999);
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    // Set after the window is built, so the refusal meets the picture put next and not the start.
    system.refusal = refusal;
    system.putImage(picture(8, 8, 0));
    const QLabel &label2 = child<QLabel>(form, "Label2");
    const QLabel &label3 = child<QLabel>(form, "Label3");
    QTRY_VERIFY(!label3.text().isEmpty());
    // "Not saved: ...", not a file name. What shows, shows whole and inside
    // the window; only a text no window of this size could hold is cut, and
    // shown whole in the tooltip.
    QCOMPARE(label2.text(), Form1::NotSavedCaption);
    QVERIFY(label2.sizeHint().width() <= label2.width());
    QVERIFY(label2.geometry().right() < label3.x());
    // The whole reason must be readable somewhere: in the label when the tooltip is empty,
    // otherwise in the tooltip.
    QCOMPARE(label3.toolTip().isEmpty() ? label3.text() : label3.toolTip(), text);
    // The left margin of Label2 serves as the right margin too. With the positions of the plain
    // layout that would be 312 - 80 - 16 = 216 pixels.
    const int room = form.width() - label3.x() - label2.x(); // to the right margin
    // Whether the text has to be cut depends on the font in use, so the test measures instead of
    // fixing which rows are cut. 0x2026 is the single character for an ellipsis.
    if (label3.fontMetrics().horizontalAdvance(text) <= room)
        QCOMPARE(label3.text(), text);
    else
        QVERIFY(label3.text().endsWith(QChar(0x2026)));
    QVERIFY(label3.sizeHint().width() <= label3.width());
    QVERIFY(form.rect().contains(label3.geometry()));
    QVERIFY(!system.image().isNull());
    QVERIFY(!form.hasEnded());

    // The next picture saved names its file again.
    system.refusal.clear();
    if (fullSeries)
        QVERIFY(QFile::remove(dir.filePath(QStringLiteral("glimm000.bmp"))));
    // A different picture, so it cannot be mistaken for the first one. Caption, name and tooltip
    // all have to leave the state of the refusal.
    system.putImage(picture(8, 8, 1));
    QTRY_COMPARE(label3.text(), QStringLiteral("glimm000.bmp"));
    QCOMPARE(label2.text(), Form1::FileNameCaption);
    QVERIFY(label3.toolTip().isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
}

void TestGlimmet::failedWriteIsShownAndEnds()
{
    QTemporaryDir dir;
    // The folder is not made, so the first write fails for certain.
    const QString folder = dir.filePath(QStringLiteral("gone"));
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, folder);
    // Connected before the picture is put, so that the signal cannot be missed. Its argument is 1
    // after a failure and 0 after an ordinary close, as closeEndsTheProgram() checks.
    QSignalSpy ended(&form, &Form1::programEnded);
    form.show();
    const QImage copied = picture(8, 8, 0);
    system.putImage(copied);
    QTRY_COMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 1);
    QVERIFY(form.hasEnded());
    QCOMPARE(dialogs.messages().size(), 1);
    const auto message = dialogs.messages().first();
    QCOMPARE(message.icon, kit::MessageIcon::Critical);
    QCOMPARE(message.text,
        Form1::failedWriteText(QStringLiteral("glimm000.bmp"), kit::missingFolderReason()));
    // The picture is still on the clipboard, so further ticks could try the same write again after
    // the program has ended.
    QVERIFY(!child<QTimer>(form, "Timer1").isActive());
    QVERIFY(!form.isVisible());
    QVERIFY(samePixels(system.image(), copied));
    // The window showed the new name and picture, as a save does.
    QCOMPARE(child<QLabel>(form, "Label3").text(), QStringLiteral("glimm000.bmp"));
    QCOMPARE(child<QLabel>(form, "Label2").text(), Form1::FileNameCaption);
    const QLabel &image1 = child<QLabel>(form, "Image1");
    QVERIFY(samePixels(image1.pixmap().toImage(), shownInView(copied, image1)));
}

void TestGlimmet::failedWriteMessageReadsWhole_data()
{
    QTest::addColumn<int>("error");
    // The texts come from the system for these error numbers, so their length depends on the
    // platform and its language. The box has to suit whatever the machine says.
    QTest::newRow("folder gone") << ENOENT;
    QTest::newRow("disk full") << ENOSPC;
    QTest::newRow("read-only file system") << EROFS;
    QTest::newRow("no permission") << EACCES;
#ifdef EDQUOT // not in the Windows runtime's errno values
    QTest::newRow("quota exceeded") << EDQUOT;
#endif
}

void TestGlimmet::failedWriteMessageReadsWhole()
{
    // The box as the program shows it: every line of the message in one piece,
    // none broken by the box's own wrapping.
    QFETCH(int, error);
    QWidget parent;
    parent.show();
    const QString text = Form1::failedWriteText(
        QStringLiteral("glimm999.bmp"), QString::fromLocal8Bit(strerror(error)));
    QStringList lines;
    // Start values that fail the checks at the end: if the function below does not get as far as
    // measuring the box, the test does not pass by accident.
    bool wrapped = true;
    int room = 0;
    // message() returns only when the box is closed. The timer fires inside the box's own event
    // loop, where the box can be measured and then accepted.
    QTimer::singleShot(0, &parent, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // The object name Qt gives to the label that holds a message box's text.
        const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        wrapped = label->wordWrap();
        room = label->contentsRect().width();
        // Collects the lines that are wider than the label, so a failure prints the offending text
        // and not just a false.
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            if (label->fontMetrics().horizontalAdvance(line) > room)
                lines << line;
        box->accept();
    });
    // The real dialogs, not the scripted ones: what is tested is how Qt lays out the box.
    kit::QtDialogs dialogs;
    dialogs.message(&parent, kit::MessageIcon::Critical, QStringLiteral("Glimmet"), text);
    QVERIFY2(lines.isEmpty(), qPrintable(lines.join(QLatin1Char('|'))));
    QVERIFY(!wrapped);
    QVERIFY(room > 0);
    // The full stop follows the reason directly, with no break or space between them.
    QVERIFY(text.contains(QString::fromLocal8Bit(strerror(error)) + QLatin1Char('.')));
}

void TestGlimmet::infoBoxIsTheSameBoxEachTime()
{
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Form1 form(system, dialogs, dir.path());
    form.show();
    // The box is made when it is first asked for, not together with the window.
    QVERIFY(!form.findChild<Dialog *>());
    QList<Dialog *> seen;
    for (int showing = 0; showing < 2; ++showing) {
        // The click on Command1 does not return while the box is open, so what happens inside it
        // has to be arranged beforehand.
        QTimer::singleShot(0, &form, [&] {
            Dialog *box = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            QVERIFY(box && box->isVisible());
            QCOMPARE(box->objectName(), QStringLiteral("Dialog"));
            seen << box;
            QTest::mouseClick(&child<QPushButton>(*box, "OKButton"), Qt::LeftButton);
        });
        QTest::mouseClick(&child<QPushButton>(form, "Command1"), Qt::LeftButton);
        // The box is hidden but still a child of the window; child() would end the program if it
        // had been deleted.
        QVERIFY(!child<Dialog>(form, "Dialog").isVisible());
    }
    QCOMPARE(seen.size(), 2);
    // The same address twice, together with a single Dialog among the children below, shows that
    // the second showing reused the first box.
    QCOMPARE(seen[0], seen[1]);
    QCOMPARE(form.findChildren<Dialog *>().size(), 1);
    const Dialog &box = child<Dialog>(form, "Dialog");
    QCOMPARE(box.windowTitle(), QStringLiteral("Info about Glimmet"));
    QCOMPARE(box.size(), QSize(325, 194));
    QCOMPARE(child<QLabel>(box, "Label1").text(), QStringLiteral("Glimmet 1.1"));
    QCOMPARE(child<QPushButton>(box, "OKButton").geometry(), QRect(120, 160, 81, 25));
    for (const char *name : { "Label2", "Label3", "Label4", "Label5" })
        QVERIFY(!child<QLabel>(box, name).text().isEmpty());
    QVERIFY(!form.hasEnded());
}

void TestGlimmet::closeEndsTheProgram_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Close button") << true;
    QTest::newRow("window frame") << false;
}

void TestGlimmet::closeEndsTheProgram()
{
    QFETCH(bool, byButton);
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Form1 form(system, dialogs, dir.path());
    QSignalSpy ended(&form, &Form1::programEnded);
    form.show();
    if (byButton)
        QTest::mouseClick(&child<QPushButton>(form, "Command2"), Qt::LeftButton);
    else
        form.close();
    // Exactly one signal for either way of closing. The button must not report the end once for
    // the click and again for the window it closes.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 0);
    QVERIFY(!child<QTimer>(form, "Timer1").isActive());
    QVERIFY(!form.isVisible());
    system.putImage(picture(8, 8, 0));
    // Two and a half intervals of Timer1, long enough for a tick that was still under way to show
    // itself as a file.
    QTest::qWait(250);
    QVERIFY(QDir(dir.path()).isEmpty()); // no further ticks
}

// Supplies main() with the QApplication the widgets need. The include below is required because
// the class with Q_OBJECT is defined in a source file, so its generated code has to be compiled
// here.
QTEST_MAIN(TestGlimmet)
#include "tst_glimmet.moc"
