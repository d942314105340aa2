/*
 * Tests the 8-bit bitmap reader and writer on files built field by field. bmpFile turns a Spec and
 * raw pixel bytes into a file, so a test can make one header field odd and keep the others. Pixel
 * bytes are given in stored order, bottom row first unless the height is negative, while expected
 * rows run from top to bottom. The rows of decode_data serve twice: decode checks them in memory,
 * and readFileAsDecoded requires the file reader to agree with decodeBmp8. The hostile cases limit
 * the reader's memory and the writer's file size.
 */
#include "Bmp8.h"
#include "FileSizeLimit.h"
#include "MemoryHeadroom.h"
#include "SymbolicLink.h"
#include "SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

using namespace kit;

// Needed for test data columns of these types, whose values are kept in a QVariant.
Q_DECLARE_METATYPE(std::optional<kit::ErrorCode>)
Q_DECLARE_METATYPE(kit::ErrorCode)

namespace {

// The colour of table entry i in every fixture: distinct per entry.
QRgb fixtureColor(int i)
{
    // Entry 200 is (200, 55, 120), since 200 * 7 = 1400 and 1400 & 255 = 120. Red equals the
    // index, which alone keeps the 256 entries distinct.
    return qRgb(i, 255 - i, (i * 7) & 255);
}

// Header values as they are to be stored. They are neither checked nor matched with each other, so
// a test can describe a contradictory file; the defaults give a valid 3 x 2 picture.
struct Spec {
    int width = 3;
    // A negative height is stored as it is and means that the top row comes first.
    int height = 2;
    int bitCount = 8;
    std::uint32_t compression = BmpUncompressed;
    // Written to the header's size field as given, even where bmpFile lays out more bytes than
    // that.
    std::uint32_t infoSize = 40;
    // Sets the header field only; how many entries the file really holds is up to tableEntries.
    std::uint32_t colorsUsed = 0;
    int tableEntries = 256;
};

// A bitmap file: the file header, an info header of infoSize bytes (the
// standard 40 bytes for a smaller size), a colour table of tableEntries
// entries, then the given pixel data.
QByteArray bmpFile(const Spec &s, const QByteArray &pixels)
{
    // 14 bytes of file header come first: 14 + 40 = 54 for the plain header and 14 + 108 = 122 for
    // a longer one. A size of 12 still gets 54 bytes, so the fixed positions written below stay
    // inside the buffer.
    const std::uint32_t headers = 14 + std::max<std::uint32_t>(40, s.infoSize);
    QByteArray out(qsizetype(headers), '\0');
    char *p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    // With the defaults this is 54 + 4 * 256 = 1078. Header fields must be written through p
    // before the first append below, which may move the buffer and leave p dangling.
    const std::uint32_t offset = headers + 4 * s.tableEntries;
    qToLittleEndian(std::uint32_t(offset + pixels.size()), p + 2);
    qToLittleEndian(offset, p + 10);
    qToLittleEndian(s.infoSize, p + 14);
    qToLittleEndian(std::int32_t(s.width), p + 18);
    qToLittleEndian(std::int32_t(s.height), p + 22);
    qToLittleEndian(std::uint16_t(1), p + 26);
    qToLittleEndian(std::uint16_t(s.bitCount), p + 28);
    qToLittleEndian(s.compression, p + 30);
    qToLittleEndian(std::uint32_t(pixels.size()), p + 34);
    qToLittleEndian(s.colorsUsed, p + 46);
    // An entry is stored as blue, green, red and a zero byte, the reverse of the order in qRgb.
    for (int i = 0; i < s.tableEntries; ++i) {
        const QRgb c = fixtureColor(i);
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    }
    return out + pixels;
}

// With an info size that the reader accepts, the bit count is left as the one cause for a refusal.
Spec s4WithInfo(std::uint32_t infoSize)
{
    Spec s;
    s.bitCount = 4;
    s.infoSize = infoSize;
    return s;
}

// The cast keeps the low 8 bits, so 255 becomes the byte 0xFF whether char is signed or not.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// The picture's pixel indices, rows top to bottom.
QList<QByteArray> rowsOf(const QImage &image)
{
    // Takes one byte per pixel and only width bytes of each line, because QImage aligns its lines
    // to 4 bytes: a line of 3 pixels has a fourth byte that means nothing.
    QList<QByteArray> rows;
    for (int y = 0; y < image.height(); ++y)
        rows.append(
            QByteArray(reinterpret_cast<const char *>(image.constScanLine(y)), image.width()));
    return rows;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with _data has set up. The
// tests share no members, so each can be run on its own.
class TestBmp8 : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void headersAreReadAsStored();
    void colourTables();
    void colourTableAfterTheInfoHeader_data();
    void colourTableAfterTheInfoHeader();
    void sizeBound();
    void defaultSizeBound_data();
    void defaultSizeBound();
    void writerBytes();
    void roundTripThroughFile();
    void readFailures_data();
    void readFailures();
    void writeFailureKeepsReason();
    void readFileAsDecoded_data();
    void readFileAsDecoded();
    void hostileFiles_data();
    void hostileFiles();
    void writeToHostilePlace_data();
    void writeToHostilePlace();
};

void TestBmp8::decode_data()
{
    QTest::addColumn<QByteArray>("file");
    // Unset for a file that must decode. Where it has a value, decode() returns before looking at
    // rows.
    QTest::addColumn<std::optional<ErrorCode>>("error");
    QTest::addColumn<QList<QByteArray>>("rows"); // expected, top to bottom
    const std::optional<ErrorCode> ok;
    const Spec plain;
    Spec topDown;
    topDown.height = -2;
    Spec rle;
    rle.width = 4;
    rle.height = 3;
    rle.compression = BmpRle8;

    // Rows of 3 pixels are padded to 4 bytes; the first stored row is the bottom one.
    QTest::newRow("bottom-up, odd width, padded rows")
        << bmpFile(plain, bytes({ 1, 2, 3, 0, 4, 5, 6, 0 })) << ok
        << QList<QByteArray> { bytes({ 4, 5, 6 }), bytes({ 1, 2, 3 }) };
    // The same bytes as in the row above; the sign of the height alone puts the first stored row
    // on top.
    QTest::newRow("top-down (negative height)")
        << bmpFile(topDown, bytes({ 1, 2, 3, 0, 4, 5, 6, 0 })) << ok
        << QList<QByteArray> { bytes({ 1, 2, 3 }), bytes({ 4, 5, 6 }) };
    // 7 bytes instead of 8. The missing one holds no pixel, so the picture is complete without it.
    QTest::newRow("last row without its padding")
        << bmpFile(plain, bytes({ 1, 2, 3, 0, 4, 5, 6 })) << ok
        << QList<QByteArray> { bytes({ 4, 5, 6 }), bytes({ 1, 2, 3 }) };
    Spec wide;
    wide.width = 5;
    wide.height = 1;
    QTest::newRow("width 5 padded to 8") << bmpFile(wide, bytes({ 9, 8, 7, 6, 5, 0, 0, 0 })) << ok
                                         << QList<QByteArray> { bytes({ 9, 8, 7, 6, 5 }) };
    // These headers add their fields after the first 40 bytes, so each fixture must decode exactly
    // as it does with the plain header.
    for (const std::uint32_t size : { 108u, 124u }) {
        Spec longer = plain;
        longer.infoSize = size;
        QTest::addRow("%u-byte header", size)
            << bmpFile(longer, bytes({ 1, 2, 3, 0, 4, 5, 6, 0 })) << ok
            << QList<QByteArray> { bytes({ 4, 5, 6 }), bytes({ 1, 2, 3 }) };
        // longer stays top-down from here on, which the truncated row at the end of this loop uses
        // too.
        longer.height = -2;
        QTest::addRow("%u-byte header, top-down", size)
            << bmpFile(longer, bytes({ 1, 2, 3, 0, 4, 5, 6, 0 })) << ok
            << QList<QByteArray> { bytes({ 1, 2, 3 }), bytes({ 4, 5, 6 }) };
        Spec longerRle = rle;
        longerRle.infoSize = size;
        QTest::addRow("%u-byte header, RLE8", size)
            << bmpFile(longerRle, bytes({ 4, 7, 0, 0, 2, 8, 2, 9, 0, 0, 1, 3, 3, 4, 0, 1 })) << ok
            << QList<QByteArray> { bytes({ 3, 4, 4, 4 }), bytes({ 8, 8, 9, 9 }),
                   bytes({ 7, 7, 7, 7 }) };
        QTest::addRow("%u-byte header, truncated pixel rows", size)
            << bmpFile(longer, bytes({ 1, 2, 3, 0, 4, 5 })) << std::optional(ErrorCode::Truncated)
            << QList<QByteArray> {};
    }

    // A nonzero count and a value make a run, 0 0 ends the line and 0 1 ends the bitmap. The
    // bottom line comes first: 4 7 fills it with 7, 2 8 2 9 gives the middle line, and 1 3 3 4 the
    // top one.
    QTest::newRow("RLE8 encoded runs, end of line, end of bitmap")
        << bmpFile(rle, bytes({ 4, 7, 0, 0, 2, 8, 2, 9, 0, 0, 1, 3, 3, 4, 0, 1 })) << ok
        << QList<QByteArray> { bytes({ 3, 4, 4, 4 }), bytes({ 8, 8, 9, 9 }),
               bytes({ 7, 7, 7, 7 }) };
    // 0 followed by a count of 3 or more introduces that many literal bytes, padded to an even
    // number. So 0 3 1 2 3 has a 0 after it, and 1 5 then fills the fourth pixel; 0 4 6 7 8 9 is
    // even and has no pad.
    QTest::newRow("RLE8 absolute run of odd length with its pad byte")
        << bmpFile(rle, bytes({ 0, 3, 1, 2, 3, 0, 1, 5, 0, 0, 0, 4, 6, 7, 8, 9, 0, 1 })) << ok
        << QList<QByteArray> { bytes({ 0, 0, 0, 0 }), bytes({ 6, 7, 8, 9 }),
               bytes({ 1, 2, 3, 5 }) };
    QTest::newRow("RLE8 delta moves right and up")
        << bmpFile(rle, bytes({ 1, 5, 0, 2, 2, 1, 1, 6, 0, 0, 0, 2, 1, 0, 1, 7, 0, 1 })) << ok
        << QList<QByteArray> { bytes({ 0, 7, 0, 0 }), bytes({ 0, 0, 0, 6 }),
               bytes({ 5, 0, 0, 0 }) };
    // A move by 255 and 255 leaves the 4 x 3 picture, so the run 4 9 after it must write nothing.
    QTest::newRow("RLE8 delta past the picture ends it")
        << bmpFile(rle, bytes({ 1, 1, 0, 2, 255, 255, 4, 9, 0, 1 })) << ok
        << QList<QByteArray> { QByteArray(4, 0), QByteArray(4, 0), bytes({ 1, 0, 0, 0 }) };
    // The run 4 9 after the end marker must not be decoded.
    QTest::newRow("RLE8 end of bitmap at once leaves index 0")
        << bmpFile(rle, bytes({ 0, 1, 4, 9 })) << ok
        << QList<QByteArray> { QByteArray(4, 0), QByteArray(4, 0), QByteArray(4, 0) };
    // The run of 200 fills the 4 pixels of its line and does not spill into the next. Of the 5
    // literal bytes 4 are shown, but all 5 and the pad byte have to be consumed, or the following
    // 0 0 would be read out of step.
    QTest::newRow("RLE8 runs past the row's end are cut there")
        << bmpFile(rle, bytes({ 200, 1, 0, 0, 0, 5, 1, 2, 3, 4, 5, 0, 0, 0, 3, 3, 0, 1 })) << ok
        << QList<QByteArray> { bytes({ 3, 3, 3, 0 }), bytes({ 1, 2, 3, 4 }),
               bytes({ 1, 1, 1, 1 }) };
    // Three ends of line use up the 3 rows, so the run 4 9 would fall above the picture.
    QTest::newRow("RLE8 lines past the picture are ignored")
        << bmpFile(rle, bytes({ 0, 0, 0, 0, 0, 0, 4, 9 })) << ok
        << QList<QByteArray> { QByteArray(4, 0), QByteArray(4, 0), QByteArray(4, 0) };
    // The literal run announces 6 bytes and 2 are there; those 2 are kept, which gives 2 2 1 2.
    // Unlike missing uncompressed rows, an RLE8 stream that stops midway is not an error.
    QTest::newRow("RLE8 stream cut short keeps what was decoded")
        << bmpFile(rle, bytes({ 2, 2, 0, 6, 1, 2 })) << ok
        << QList<QByteArray> { QByteArray(4, 0), QByteArray(4, 0), bytes({ 2, 2, 1, 2 }) };
    // The step up is missing, so the move is dropped and the pixels before it stay.
    QTest::newRow("RLE8 delta cut short")
        << bmpFile(rle, bytes({ 2, 3, 0, 2, 1 })) << ok
        << QList<QByteArray> { QByteArray(4, 0), QByteArray(4, 0), bytes({ 3, 3, 0, 0 }) };

    const QList<QByteArray> none;
    Spec s4 = plain;
    s4.bitCount = 4;
    QTest::newRow("4-bit refused")
        << bmpFile(s4, QByteArray(8, 0)) << std::optional(ErrorCode::Not8Bit) << none;
    Spec s24 = plain;
    s24.bitCount = 24;
    s24.tableEntries = 0;
    QTest::newRow("24-bit refused")
        << bmpFile(s24, QByteArray(24, 0)) << std::optional(ErrorCode::Not8Bit) << none;
    Spec os2 = plain;
    os2.infoSize = 12;
    QTest::newRow("12-byte header refused")
        << bmpFile(os2, QByteArray(8, 0)) << std::optional(ErrorCode::NotInfoHeader) << none;
    Spec v3 = plain;
    v3.infoSize = 56;
    QTest::newRow("56-byte header refused")
        << bmpFile(v3, QByteArray(8, 0)) << std::optional(ErrorCode::NotInfoHeader) << none;
    QTest::newRow("108-byte header, 4-bit, refused")
        << bmpFile(s4WithInfo(108), QByteArray(8, 0)) << std::optional(ErrorCode::Not8Bit) << none;
    QByteArray notBm = bmpFile(plain, QByteArray(8, 0));
    notBm[1] = 'A';
    QTest::newRow("type BA refused") << notBm << std::optional(ErrorCode::NotBm) << none;
    // 53 is one byte less than the 14 + 40 bytes of the two headers.
    QTest::newRow("shorter than the headers")
        << bmpFile(plain, {}).left(53) << std::optional(ErrorCode::TooShort) << none;
    // Two rows of 3 pixels need 7 bytes even without the last padding. With 6 the final pixel is
    // missing, so this is refused where the 7-byte row above is accepted.
    QTest::newRow("truncated pixel rows") << bmpFile(plain, bytes({ 1, 2, 3, 0, 4, 5 }))
                                          << std::optional(ErrorCode::Truncated) << none;
    QTest::newRow("table but no pixels")
        << bmpFile(plain, {}) << std::optional(ErrorCode::Truncated) << none;
    Spec zero = plain;
    zero.width = 0;
    QTest::newRow("zero width") << bmpFile(zero, {}) << std::optional(ErrorCode::BadSize) << none;
    Spec negative = plain;
    negative.width = -3;
    QTest::newRow("negative width")
        << bmpFile(negative, QByteArray(8, 0)) << std::optional(ErrorCode::BadSize) << none;
    // This height has no positive counterpart in 32 bits: negating it to get the number of rows
    // would overflow.
    Spec lowest = plain;
    lowest.height = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("height -2^31") << bmpFile(lowest, QByteArray(8, 0))
                                  << std::optional(ErrorCode::BadSize) << none;
    // In 32-bit arithmetic the product would wrap to 0 and slip under the bound.
    Spec overflow = rle;
    overflow.width = 65536;
    overflow.height = 65536; // 2^32 pixels: past the bound, and past 32 bits
    QTest::newRow("width x height overflowing 32 bits")
        << bmpFile(overflow, bytes({ 0, 1 })) << std::optional(ErrorCode::TooLarge) << none;
    Spec rle4 = plain;
    rle4.compression = 2;
    QTest::newRow("RLE4 code on an 8-bit picture")
        << bmpFile(rle4, QByteArray(8, 0)) << std::optional(ErrorCode::BadCompression) << none;
}

void TestBmp8::decode()
{
    QFETCH(QByteArray, file);
    QFETCH(std::optional<ErrorCode>, error);
    QFETCH(QList<QByteArray>, rows);
    const auto result = decodeBmp8(file);
    if (error) {
        QVERIFY(!result);
        QCOMPARE(int(result.error().code), int(*error));
        return;
    }
    if (!result)
        QFAIL(qPrintable(describe(result.error())));
    const QImage &image = result->image;
    // Has to hold before rowsOf is called, which reads one byte per pixel.
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(rowsOf(image), rows);
}

// The parsed headers keep the raw values: the height keeps its sign, and colorsUsed stays 17
// although the file stores 256 entries.
void TestBmp8::headersAreReadAsStored()
{
    Spec s;
    s.height = -2;
    s.colorsUsed = 17;
    const auto parsed = parseBmpHeaders(bmpFile(s, QByteArray(8, 0)));
    QVERIFY(parsed);
    const BmpHeaders h = *parsed;
    QCOMPARE(h.file.pixelOffset, 54u + 1024u);
    QCOMPARE(h.file.fileSize, 54u + 1024u + 8u);
    QCOMPARE(h.info.size, 40u);
    QCOMPARE(h.info.width, 3);
    QCOMPARE(h.info.height, -2);
    QCOMPARE(h.info.planes, 1);
    QCOMPARE(h.info.bitCount, 8);
    QCOMPARE(h.info.imageSize, 8u);
    QCOMPARE(h.info.colorsUsed, 17u);
}

void TestBmp8::colourTables()
{
    // Colours used 2: the picture shows two colours, the rest black; the
    // stored table is read whole from offset 54 all the same.
    Spec s;
    s.colorsUsed = 2;
    const QByteArray file = bmpFile(s, QByteArray(8, 0));
    const QImage image = decodeBmp8(file)->image;
    QCOMPARE(image.colorCount(), 256);
    QCOMPARE(image.color(1), fixtureColor(1));
    // Entry 2 is the first past the colours used: black in the picture, although the file stores
    // (2, 253, 14) there.
    QCOMPARE(image.color(2), qRgb(0, 0, 0));
    const auto table = bmpColorTable(file);
    QCOMPARE(table[200], fromQRgb(fixtureColor(200)));
    QCOMPARE(table[255], fromQRgb(fixtureColor(255)));

    // A file that ends inside the table: entries past the end are black.
    const auto shortTable = bmpColorTable(file.left(54 + 4 * 10 + 2));
    // The cut file has 54 + 40 + 2 = 96 bytes, which hold entries 0 to 9 and half of entry 10. The
    // half entry counts as missing, so it is black as well.
    QCOMPARE(shortTable[9], fromQRgb(fixtureColor(9)));
    QCOMPARE(shortTable[10], 0u);
    QCOMPARE(shortTable[255], 0u);
}

void TestBmp8::colourTableAfterTheInfoHeader_data()
{
    QTest::addColumn<std::uint32_t>("infoSize");
    QTest::addColumn<qint64>("tableOffset");
    // The table follows the info header directly, so its offset is 14 plus the header's size: 14 +
    // 40 = 54, 14 + 108 = 122, 14 + 124 = 138.
    QTest::newRow("40-byte header: table at 54") << 40u << qint64(54);
    QTest::newRow("108-byte header: table at 122") << 108u << qint64(122);
    QTest::newRow("124-byte header: table at 138") << 124u << qint64(138);
}

// The colours come from where the table is, through the reader and the
// table on its own, and the picture is written back in the 40-byte form.
void TestBmp8::colourTableAfterTheInfoHeader()
{
    QFETCH(std::uint32_t, infoSize);
    QFETCH(qint64, tableOffset);
    Spec s;
    s.infoSize = infoSize;
    QByteArray file = bmpFile(s, bytes({ 0, 1, 255, 0, 2, 3, 254, 0 }));
    // The bytes of a longer header after its first 40 (masks, colour space)
    // are not taken for colours.
    for (qint64 i = 54; i < tableOffset; ++i)
        file[i] = char(0x5A);
    const auto parsed = parseBmpHeaders(file);
    QVERIFY(parsed);
    // The offset is worked out from the info header alone, while pixelOffset was stored by
    // bmpFile. The 1024 bytes between them are the 256 entries of 4 bytes.
    QCOMPARE(bmpColorTableOffset(parsed->info), tableOffset);
    QCOMPARE(qint64(parsed->file.pixelOffset), tableOffset + 1024);

    const auto table = bmpColorTable(file);
    const auto decoded = decodeBmp8(file);
    QVERIFY(decoded);
    // A table read from a wrong place would shift all entries, so both ends and a few between are
    // enough to show it.
    for (int i : { 0, 1, 2, 128, 255 }) {
        QCOMPARE(table[size_t(i)], fromQRgb(fixtureColor(i)));
        QCOMPARE(decoded->table[size_t(i)], fromQRgb(fixtureColor(i)));
        QCOMPARE(decoded->image.color(i), fixtureColor(i));
    }
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(
        rowsOf(decoded->image), (QList<QByteArray> { bytes({ 2, 3, 254 }), bytes({ 0, 1, 255 }) }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("longer.bmp"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
    // Closing flushes QFile's buffer, so that the reader finds the whole file.
    out.close();
    const auto read = readBmp8File(path);
    QVERIFY(read);
    QCOMPARE(read->table, table);
    QCOMPARE(read->image, decoded->image);

    // With a 124-byte source the pixels move from 138 + 1024 = 1162 to 1078, and the colours have
    // to move with the table.
    const QByteArray written = encodeBmp8(decoded->image);
    const auto rewritten = parseBmpHeaders(written);
    QVERIFY(rewritten);
    QCOMPARE(rewritten->info.size, 40u);
    QCOMPARE(rewritten->file.pixelOffset, 54u + 1024u);
    QCOMPARE(bmpColorTable(written), table);
    QCOMPARE(decodeBmp8(written)->image, decoded->image);
}

void TestBmp8::sizeBound()
{
    Spec s;
    s.compression = BmpRle8;
    s.width = 10;
    s.height = 10;
    // The second argument is the largest number of pixels allowed, itself included: 10 * 10 = 100
    // passes and 1 * 101 does not. An RLE8 stream of just the end marker allows any size without
    // pixel data to match.
    QVERIFY(decodeBmp8(bmpFile(s, bytes({ 0, 1 })), 100));
    s.width = 1;
    s.height = 101;
    const auto refused = decodeBmp8(bmpFile(s, bytes({ 0, 1 })), 100);
    QVERIFY(!refused);
    QCOMPARE(refused.error().code, ErrorCode::TooLarge);
}

void TestBmp8::defaultSizeBound_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("decodes");
    // 16384 * 8192 is 2^14 * 2^13, so the bound itself is still allowed.
    QTest::newRow("exactly 2^27 pixels") << 16384 << 8192 << true;
    // 2^27 + 1 = 3^4 x 19 x 87211 is no picture with both sides within 65536,
    // so 2^27 + 2 is the smallest picture past the bound.
    QTest::newRow("2^27 + 2 pixels, the next picture size") << 3226 << 41605 << false;
    // 65536 * 2048 is 2^16 * 2^11 = 2^27, with one side as long as it may be.
    QTest::newRow("a side of 65536 at 2^27 pixels") << 65536 << 2048 << true;
}

void TestBmp8::defaultSizeBound()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, decodes);
    Spec s;
    s.compression = BmpRle8;
    s.width = width;
    s.height = height;
    // Two bytes of stream are enough for a picture of 2^27 pixels, so the size check is all that
    // stands between a tiny file and a 128 MiB image.
    const auto decoded = decodeBmp8(bmpFile(s, bytes({ 0, 1 })));
    QCOMPARE(decoded.ok(), decodes);
    if (decodes)
        QCOMPARE(decoded->image.size(), QSize(width, height));
    else
        QCOMPARE(decoded.error().code, ErrorCode::TooLarge);
}

void TestBmp8::writerBytes()
{
    QImage image(3, 2, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (int i = 0; i < 4; ++i) // a short table is padded with black
        colors.append(qRgb(10 * i, 20 * i, 30 * i));
    // The table has to be set before the pixels: on an indexed image setPixel takes an index and
    // ignores one that is outside the table.
    image.setColorTable(colors);
    image.setPixel(0, 0, 1);
    image.setPixel(1, 0, 2);
    image.setPixel(2, 0, 3);
    image.setPixel(0, 1, 3);
    image.setPixel(1, 1, 0);
    image.setPixel(2, 1, 1);
    const QByteArray out = encodeBmp8(image);
    // 14 + 40 + 4 * 256 = 1078 bytes come before the pixels, and each of the two rows of 3 takes 4
    // bytes.
    QCOMPARE(out.size(), 1078 + 8);
    // Numbers are little-endian: 3e 04 is 0x043e = 1086, the file's size, and 36 04 is 0x0436 =
    // 1078, the pixel offset. The colours used near the end, 00 01 00 00, are 256 although the
    // image was given only 4.
    QCOMPARE(out.left(54).toHex(' '),
        QByteArray("42 4d 3e 04 00 00 00 00 00 00 36 04 00 00 28 00 00 00 03 00 00 00 "
                   "02 00 00 00 01 00 08 00 00 00 00 00 08 00 00 00 00 00 00 00 00 00 "
                   "00 00 00 01 00 00 00 00 00 00"));
    QCOMPARE(out.mid(54 + 4, 4).toHex(' '), QByteArray("1e 14 0a 00")); // blue, green, red, 0
    // Entry 4 starts at 54 + 4 * 4 and is the first that the image did not supply.
    QCOMPARE(out.mid(54 + 16, 4), QByteArray(4, 0));
    // The 00 that ends each row is padding; the 00 in second place is pixel (1, 1), whose index is
    // 0.
    QCOMPARE(out.mid(1078).toHex(' '), QByteArray("03 00 01 00 01 02 03 00")); // bottom row first
}

void TestBmp8::roundTripThroughFile()
{
    QTemporaryDir dir;
    QImage image(37, 5, QImage::Format_Indexed8);
    QList<QRgb> colors;
    for (int i = 0; i < 256; ++i)
        colors.append(fixtureColor(i));
    image.setColorTable(colors);
    // The index depends on both x and y, so shifted or swapped rows would show. A width of 37 also
    // needs 3 bytes of padding per row.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            image.setPixel(x, y, uint((x * 5 + y * 31) & 255));
    const QString path = dir.filePath(QStringLiteral("round.bmp"));
    QVERIFY(writeBmp8File(path, image));
    const auto read = readBmp8File(path);
    QVERIFY(read);
    QCOMPARE(read->image, image);
    QCOMPARE(read->headers.info.width, 37);

    const auto missing = readBmp8File(dir.filePath(QStringLiteral("none.bmp")));
    QVERIFY(!missing);
    QCOMPARE(missing.error().code, ErrorCode::CannotOpen);
}

void TestBmp8::readFailures_data()
{
    QTest::addColumn<QString>("path"); // relative: made in a temporary folder
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<ErrorCode>("code");
    QTest::addColumn<QString>("sentence");
    // With no contents no file is written; readFailures makes a folder of this name instead.
    QTest::newRow("a folder") << "folder" << QByteArray() << ErrorCode::CannotOpen
                              << "The file cannot be opened: ";
    QTest::newRow("shorter than the headers")
        << "short.bmp" << bmpFile(Spec(), QByteArray(8, 0)).left(53) << ErrorCode::TooShort
        << "The file is too short: ";
    // Opens, but reading its first bytes fails (EIO: nothing is mapped at address 0).
    QTest::newRow("an I/O error on reading")
        << "/proc/self/mem" << QByteArray() << ErrorCode::ReadFailed << "The file cannot be read: ";
}

void TestBmp8::readFailures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, contents);
    QFETCH(ErrorCode, code);
    QFETCH(QString, sentence);
    QTemporaryDir dir;
    if (path == QStringLiteral("folder"))
        QVERIFY(QDir(dir.path()).mkdir(path));
    if (!contents.isEmpty()) {
        QFile file(dir.filePath(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
    }
    // An absolute path names something the system already provides, so it is used as it stands and
    // not placed in the temporary folder.
    const auto read = readBmp8File(QDir::isAbsolutePath(path) ? path : dir.filePath(path));
    QVERIFY(!read);
    QCOMPARE(read.error().code, code);
    // Only the start of the sentence is compared, because the reason that follows differs between
    // systems and languages. The next check makes sure that there is one.
    QVERIFY2(describe(read.error()).startsWith(sentence), qPrintable(describe(read.error())));
    QVERIFY(!read.error().reason.isEmpty());
}

void TestBmp8::writeFailureKeepsReason()
{
    QTemporaryDir dir;
    QImage image(1, 1, QImage::Format_Indexed8);
    image.setColorTable({ qRgb(1, 2, 3) });
    // Not even the first folder of this path exists, so the write cannot get as far as creating a
    // file.
    const auto written = writeBmp8File(dir.filePath(QStringLiteral("no/such/folder/x.bmp")), image);
    QVERIFY(!written);
    QCOMPARE(written.error().code, ErrorCode::CannotWrite);
    QVERIFY(!written.error().reason.isEmpty());
    QVERIFY(describe(written.error()).startsWith(QStringLiteral("The file cannot be written: ")));
}

void TestBmp8::readFileAsDecoded_data()
{
    // This also declares the columns, so it has to run before the rows below are added.
    decode_data();

    // Pixel data longer than one piece of the reader's reads, so that the
    // pieces end inside rows and inside RLE8 commands.
    QRandomGenerator random(12);
    // The generator's fixed seed gives the same bytes on every run, so a failure can be repeated.
    Spec big;
    big.width = 1500;
    big.height = 1000;
    QByteArray rows(big.width * big.height, Qt::Uninitialized); // rows of 1500 need no padding
    for (char &c : rows)
        c = char(random.bounded(256));
    // The rows column stays empty because readFileAsDecoded does not fetch it: there decodeBmp8
    // supplies the expected picture.
    QTest::newRow("uncompressed rows over several reads")
        << bmpFile(big, rows) << std::optional<ErrorCode>() << QList<QByteArray>();
    big.compression = BmpRle8;
    big.width = 2000;
    big.height = 3000;
    QByteArray stream;
    for (int y = 0; y < big.height; ++y) {
        // x only estimates the column, to decide when to end the line. The last run may go past
        // the width, and the reader has to cut it there.
        for (int x = 0; x < big.width;) {
            const int kind = int(random.bounded(10));
            if (kind < 4) { // encoded run
                const int n = 1 + int(random.bounded(255));
                stream.append(char(n)).append(char(random.bounded(256)));
                x += n;
            } else if (kind < 9) { // absolute run with its pad byte
                // Gives 3 to 255. After a zero byte the counts 0, 1 and 2 would mean end of line,
                // end of bitmap and delta.
                const int n = 3 + int(random.bounded(253));
                stream.append('\0').append(char(n));
                // n & 1 adds the pad byte for an odd count, so 5 literals take 6 bytes. The pad is
                // random too, which shows a reader that takes it for a pixel.
                for (int i = 0; i < n + (n & 1); ++i)
                    stream.append(char(random.bounded(256)));
                x += n;
            } else { // delta
                // Moves 0 to 19 pixels right and 0 up, so that the number of lines still matches
                // the height. The 10 added to x is about the average step.
                stream.append('\0').append('\2').append(char(random.bounded(20))).append('\0');
                x += 10;
            }
        }
        stream.append('\0').append('\0');
    }
    stream.append('\0').append('\1');
    // Guards the premise of this row: a stream shorter than 2 MiB might no longer be split over
    // several reads, and the test would pass without covering that.
    QVERIFY(stream.size() > 2 * (1 << 20));
    QTest::newRow("RLE8 stream over several reads")
        << bmpFile(big, stream) << std::optional<ErrorCode>() << QList<QByteArray>();
}

void TestBmp8::readFileAsDecoded()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(file), file.size());
    out.close();

    const auto decoded = decodeBmp8(file);
    const auto read = readBmp8File(path);
    // Both readers must first agree on success or refusal; only then may the picture or the error
    // of either be taken.
    QCOMPARE(read.ok(), decoded.ok());
    if (!decoded) {
        QCOMPARE(read.error().code, decoded.error().code);
        return;
    }
    const Bmp8Picture &expected = *decoded;
    const Bmp8Picture &got = *read;
    QCOMPARE(got.image, expected.image);
    QVERIFY(got.table == expected.table);
}

namespace {

// What the reader made of a file, in a few words: the refusal, or the size
// and the first bytes of the top and the bottom row.
QString outcome(const Result<Bmp8Picture> &result)
{
    if (!result)
        return QStringLiteral("refused: ") + describe(result.error());
    const QImage &image = result->image;
    // Shows at most 4 bytes, so a picture one pixel wide gives a single one, as in "1x1: 07 / 07".
    auto start = [&](int y) {
        return QByteArray(
            reinterpret_cast<const char *>(image.constScanLine(y)), std::min(image.width(), 4))
            .toHex(' ');
    };
    return QStringLiteral("%1x%2: %3 / %4")
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(start(0)), QString::fromLatin1(start(image.height() - 1)));
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reserves a huge range of addresses for its own records, so a process built with
// it cannot work under a limit on address space.
constexpr bool addressSpaceCanBeLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// This check is nested because a compiler without __has_feature could not parse it in the same
// condition as the test for the macro's existence.
constexpr bool addressSpaceCanBeLimited = false;
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif
#else
constexpr bool addressSpaceCanBeLimited = true;
#endif

// Reads the file where its memory may grow by no more than `headroom`
// bytes, so that a reader that loads more than the picture needs fails there
// instead of taking the machine's memory.
QString outcomeWithin(const QString &path, qint64 headroom)
{
    // The picture is both read and described inside the limited run, which hands back a short text
    // and not the image.
    return runWithMemoryHeadroom(headroom, addressSpaceCanBeLimited,
        [&path] { return outcome(readBmp8File(path)).toUtf8(); });
}

} // namespace

void TestBmp8::hostileFiles_data()
{
    // A file of the headers and the 256-entry table, the pixel bytes at the
    // pixel offset and, past them, a hole up to the file's length: sparse
    // files of gigabytes that take no room on the disk.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<uint>("compression");
    QTest::addColumn<quint32>("pixelOffset");
    QTest::addColumn<QByteArray>("pixels"); // written at the pixel offset
    QTest::addColumn<qint64>("length"); // the file's length; 0: it ends after the table
    QTest::addColumn<QString>("outcome");

    // 16 below 2^32: taken for a signed 32-bit number it would be -16.
    const quint32 far = 0xFFFFFFF0u;
    const QString truncated = QStringLiteral("refused: The bitmap's pixel data is incomplete.");
    // The single row is 1 pixel and 3 bytes of padding, so the file ends exactly with it.
    QTest::newRow("1x1 at offset 0xFFFFFFF0 in a sparse file that long")
        << 1 << 1 << BmpUncompressed << far << bytes({ 7, 0, 0, 0 }) << qint64(far) + 4
        << "1x1: 07 / 07";
    // The row 1 2 3 4 is stored first and is therefore the bottom one, while the expected text
    // names the top row first.
    QTest::newRow("4x2 at offset 0xFFFFFFF0 with the hole ending after it")
        << 4 << 2 << BmpUncompressed << far << bytes({ 1, 2, 3, 4, 5, 6, 7, 8 }) << qint64(far) + 8
        << "4x2: 05 06 07 08 / 01 02 03 04";
    QTest::newRow("uncompressed rows one byte past the end")
        << 4 << 2 << BmpUncompressed << far << bytes({ 1, 2, 3, 4, 5, 6, 7 }) << qint64(0)
        << truncated;
    QTest::newRow("1x1 at offset 0xFFFFFFF0 in a small file")
        << 1 << 1 << BmpUncompressed << far << QByteArray() << qint64(0) << truncated;
    QTest::newRow("RLE8 at offset 0xFFFFFFF0 in a small file")
        << 1 << 1 << BmpRle8 << far << QByteArray() << qint64(0) << truncated;
    // 54 + 1024 = 1078 is also the file's length, so there is not a single byte of stream. That is
    // refused, unlike a stream that breaks off midway.
    QTest::newRow("RLE8 starting at the end of the file")
        << 1 << 1 << BmpRle8 << quint32(1078) << QByteArray() << qint64(0) << truncated;
    // The program's bound of 2^27 pixels; the picture itself needs 128 MiB.
    QTest::newRow("RLE8 65536x2048 at offset 4 GiB in a 6 GiB sparse file")
        << 65536 << 2048 << BmpRle8 << quint32(0xF0000000u) << bytes({ 3, 9, 0, 1 })
        << (qint64(6) << 30) << "65536x2048: 00 00 00 00 / 09 09 09 00";
    // The hole reads as zeros, and each pair of them is an end of line. The run 2 5 comes after
    // the first end of line, so it lands in the second row from the bottom, which the expected
    // text does not show.
    QTest::newRow("RLE8 65536x2048 with 6 GiB of empty lines after the table")
        << 65536 << 2048 << BmpRle8 << quint32(1078) << bytes({ 0, 0, 2, 5 }) << (qint64(6) << 30)
        << "65536x2048: 00 00 00 00 / 00 00 00 00";
}

void TestBmp8::hostileFiles()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(uint, compression);
    QFETCH(quint32, pixelOffset);
    QFETCH(QByteArray, pixels);
    QFETCH(qint64, length);
    QFETCH(QString, outcome);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    Spec s;
    s.width = width;
    s.height = height;
    s.compression = compression;
    // bmpFile stores 1078 as the pixel offset; the field at byte 10 is then overwritten with the
    // row's own value.
    QByteArray head = bmpFile(s, {});
    qToLittleEndian(pixelOffset, head.data() + 10);
    QCOMPARE(file.write(head), head.size());
    // Seeking past the end and resizing leave gaps that read as zeros. With length 0 the file ends
    // after the table, whatever its offset field says.
    if (length > 0) {
        QVERIFY(file.seek(pixelOffset));
        QCOMPARE(file.write(pixels), pixels.size());
        QVERIFY(file.resize(length));
    }
    file.close();

    // Room for the picture and a little more; far less than the gap.
    QCOMPARE(outcomeWithin(path, qint64(256) << 20), outcome);
}

void TestBmp8::writeToHostilePlace_data()
{
    QTest::addColumn<QString>("place"); // what stands at TVNEtmp1.bmp before the write
    QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to; 0 for no limit
    QTest::addColumn<QString>("message"); // empty for a write that succeeds
    QTest::newRow("planted link replaced, its target kept") << "link" << 0 << QString();
    QTest::newRow("short write names the system's reason")
        << "file" << 2000 << "The file cannot be written: " + fileTooLargeReason() + ".";
}

void TestBmp8::writeToHostilePlace()
{
    QFETCH(QString, place);
    QFETCH(int, sizeLimit);
    QFETCH(QString, message);
    if (place == "link" && symbolicLinksUnavailable())
        QSKIP(symbolicLinksUnavailable());
    if (sizeLimit > 0 && FileSizeLimit::unavailableReason())
        QSKIP(FileSizeLimit::unavailableReason());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("TVNEtmp1.bmp"));
    const QString target = dir.filePath(QStringLiteral("mine.bmp"));
    // For a link the old bytes go into its target, so a write that followed the link would destroy
    // them.
    QFile old(place == "link" ? target : path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    QCOMPARE(old.write("old"), 3);
    old.close();
    if (place == "link")
        QVERIFY(makeSymbolicLink(QStringLiteral("mine.bmp"), path));

    // The file would take 1078 + 64 * 64 = 5174 bytes. Under the limit of 2000 the headers and the
    // table fit, and the pixels do not.
    QImage image(64, 64, QImage::Format_Indexed8);
    image.setColorTable({ qRgb(1, 2, 3) });
    image.fill(0);
    // Declared outside the block so that the result outlasts the limit, which has to be gone
    // before the checks.
    Result<void> written;
    {
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit.emplace(sizeLimit);
        written = writeBmp8File(path, image, LinkPolicy::Replace);
    }
    QCOMPARE(written ? QString() : describe(written.error()), message);
    QFile kept(place == "link" ? target : path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    if (place == "link") {
        QCOMPARE(kept.readAll(), QByteArray("old"));
        // The name must now hold a plain file with the new picture, so the link itself was
        // replaced.
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(readBmp8File(path)->image, image);
    } else {
        // The failed write must leave the earlier file whole, not a shortened new one.
        QCOMPARE(kept.readAll(), QByteArray("old"));
    }
}

QTEST_GUILESS_MAIN(TestBmp8)
#include "tst_bmp8.moc"
