/*
 * Checks how 256-entry colour palettes are recognised, read and written as JASC text, RIFF,
 * bitmap, GIF, tileset and animation data, and how a separate track palette reader and writer
 * handle the RIFF form. Small helpers build the input bytes. Tests of one layout hand those bytes
 * to the reader with a chosen kind, while the file tests let loadPaletteFile recognise the kind
 * first. Expected headers are spelled out as literal bytes, so a reader and writer that share a
 * mistake do not pass by agreeing with each other. Tests share no state: whatever buffers or
 * temporary folder a test needs, it makes itself.
 */
#include "FileSizeLimit.h"
#include "PaletteReader.h"
#include "PaletteWriter.h"
#include "Recognition.h"
#include "TrackPalette.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace palfmt;

// These enums travel as columns of the data tables, and QTest stores and fetches column values by
// their metatype. The macro has to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(palfmt::SourceKind)
Q_DECLARE_METATYPE(palfmt::SaveFormat)
Q_DECLARE_METATYPE(palfmt::ErrorCode)
Q_DECLARE_METATYPE(palfmt::TrackHeaderCheck)

namespace {

// Entry i is (i, i, i), so bytes in a written file show at once which entry they belong to:
// 02020200 is entry 2. Equal components cannot reveal a swap of red and blue; mixedPalette is
// there for that.
Palette greyRamp()
{
    Palette p;
    for (int i = 0; i < PaletteSize; ++i)
        p[i] = Rgb { std::uint8_t(i), std::uint8_t(i), std::uint8_t(i) };
    return p;
}

// Every entry different in each component, so that a swapped or shifted
// component shows.
Palette mixedPalette()
{
    Palette p;
    // Red rises, green falls and blue steps by 37 modulo 256. Because 37 is odd, blue takes each
    // value from 0 to 255 once. Entry 0 is (0, 255, 11); entry 10 is (10, 245, 125), as 10 * 37 +
    // 11 = 381 and 381 - 256 = 125.
    for (int i = 0; i < PaletteSize; ++i)
        p[i] = Rgb { std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t((i * 37 + 11) & 255) };
    return p;
}

// Extends start with 0x07 bytes to length bytes in total; a start that is already longer comes
// back unchanged. The filler is not zero, so entries read from it differ from the black that
// stands for missing data, which pastTheEndIsBlack depends on.
QByteArray padded(QByteArray start, qsizetype length)
{
    start.append(QByteArray(length - start.size(), '\x07'));
    return start;
}

// Its lines take 10, 6 and 5 bytes with their ends, 21 in all, the number used in the size sums of
// jascBytes.
QByteArray jascHeader()
{
    return "JASC-PAL\r\n0100\r\n256\r\n";
}

// A JASC text with 256 lines "i i i", except where a line is replaced.
QByteArray jascWith(int replacedIndex = -1, const QByteArray &replacement = {}, int lines = 256)
{
    // The default index -1 matches no line. The header says 256 whatever lines is, so jascWith(-1,
    // {}, 16) gives a text that announces more colours than it holds.
    QByteArray text = jascHeader();
    for (int i = 0; i < lines; ++i)
        text += (i == replacedIndex ? replacement
                                    : QByteArray::number(i) + ' ' + QByteArray::number(i) + ' '
                            + QByteArray::number(i))
            + "\r\n";
    return text;
}

// The caller names the kind, so recognition plays no part in the result. That permits inputs which
// recognise would class differently, such as the 8 bytes read as a tileset in fixedLayouts.
Result<Palette> readBytes(const QByteArray &bytes, SourceKind kind)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readPalette(buffer, kind);
}

// Digits are given in file order and spaces only group them, so the little-endian 32-bit number
// 1040 is written 10040000.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

// QTest runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name without that ending, which then runs once per row, so the two must be
// renamed together.
class TestPaletteFormats : public QObject {
    Q_OBJECT
private slots:
    void recognition_data();
    void recognition();
    void recogniseFileFailures();

    void riffHeaderBytes();
    void trackHeaderBytes();
    void jascBytes();

    void roundTrip_data();
    void roundTrip();
    void fixedLayouts_data();
    void fixedLayouts();
    void pastTheEndIsBlack_data();
    void pastTheEndIsBlack();

    void jascReading_data();
    void jascReading();
    void jascFailures_data();
    void jascFailures();
    void jascLineEnds_data();
    void jascLineEnds();
    void jascTooFewLinesSaysHowMany();
    void bitmapColourTable_data();
    void bitmapColourTable();

    void atomicReplace();
    void writeFailureKeepsOldFile();

    void trackPaletteChecks_data();
    void trackPaletteChecks();
    void trackPaletteShortFile();
    void trackPaletteHeaderLastsBetweenReads();
    void trackAndConverterReadEachOther();
};

// The rows pin down which check wins when several fit. JASC or RIFF at the start comes before the
// length, a length of exactly 1024 comes before BM and GIF8, and what matches nothing is an
// animation palette. Changing the order of the checks changes the 1024-byte rows.
void TestPaletteFormats::recognition_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SourceKind>("kind");

    QTest::newRow("JASC text") << jascWith() << SourceKind::Jasc;
    QTest::newRow("RIFF palette") << padded("RIFF", 1048) << SourceKind::Riff;
    QTest::newRow("1024 bytes starting JASC is JASC") << padded("JASC", 1024) << SourceKind::Jasc;
    QTest::newRow("1024 bytes starting RIFF is RIFF") << padded("RIFF", 1024) << SourceKind::Riff;
    QTest::newRow("1024-byte bitmap is a tileset") << padded("BM", 1024) << SourceKind::Tileset;
    QTest::newRow("1024-byte GIF is a tileset") << padded("GIF8", 1024) << SourceKind::Tileset;
    QTest::newRow("plain 1024 bytes is a tileset") << padded("", 1024) << SourceKind::Tileset;
    QTest::newRow("BM at position 1") << padded("BMxx", 2000) << SourceKind::Bitmap;
    QTest::newRow("BM at position 2") << padded("xBMx", 2000) << SourceKind::Bitmap;
    QTest::newRow("BM at position 3") << padded("xxBM", 2000) << SourceKind::Bitmap;
    QTest::newRow("B and M split is no bitmap") << padded("BxMx", 2000) << SourceKind::Animation;
    // A headerless palette whose first colour has red 66 and green 77 starts with the letters BM.
    // Only the first four bytes and the length are looked at, so it counts as a bitmap in spite of
    // its 768 bytes.
    QTest::newRow("768-byte palette with red 66 green 77")
        << padded("BM\x10\x20", 768) << SourceKind::Bitmap;
    QTest::newRow("GIF89a") << padded("GIF89a", 900) << SourceKind::Gif;
    QTest::newRow("GIF87a") << padded("GIF87a", 900) << SourceKind::Gif;
    QTest::newRow("GIF7 is no GIF") << padded("GIF7", 900) << SourceKind::Animation;
    QTest::newRow("lower-case jasc") << padded("jasc", 900) << SourceKind::Animation;
    QTest::newRow("lower-case riff") << padded("riff", 900) << SourceKind::Animation;
    QTest::newRow("RIFF sound file is read as RIFF palette")
        << padded("RIFF\x24\0\0\0WAVEfmt ", 44) << SourceKind::Riff;
    QTest::newRow("768 bytes of anything")
        << padded("\x01\x02\x03\x04", 768) << SourceKind::Animation;
    QTest::newRow("four bytes") << QByteArray("abcd") << SourceKind::Animation;
    // One byte less or more than 1024 is no tileset: the length has to match exactly.
    QTest::newRow("1023 bytes") << padded("", 1023) << SourceKind::Animation;
    QTest::newRow("1025 bytes") << padded("", 1025) << SourceKind::Animation;
}

void TestPaletteFormats::recognition()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SourceKind, kind);
    // Taking the first four bytes requires that a row has at least four; shorter input is tested
    // in recogniseFileFailures. The same bytes then go through a file, where recogniseFile must
    // come to the same kind.
    QCOMPARE(recognise(QByteArrayView(bytes).first(4), bytes.size()), kind);

    QTemporaryDir dir;
    const QString path = dir.filePath("file.bin");
    QVERIFY(writeBytes(path, bytes));
    const Result<SourceKind> fromFile = recogniseFile(path);
    QVERIFY(fromFile.ok());
    QCOMPARE(*fromFile, kind);
}

void TestPaletteFormats::recogniseFileFailures()
{
    QTemporaryDir dir;
    const Result<SourceKind> missing = recogniseFile(dir.filePath("missing.pal"));
    QVERIFY(!missing.ok());
    QCOMPARE(missing.error().code, ErrorCode::CannotOpen);

    // Lengths 0, 1 and 3 all stop short of the four bytes that recognition needs. Even "JAS" must
    // not be taken for the start of a JASC file, and loadPaletteFile has to report the same code
    // instead of an empty palette.
    for (const QByteArray &bytes : { QByteArray(), QByteArray("J"), QByteArray("JAS") }) {
        const QString path = dir.filePath("short.pal");
        QVERIFY(writeBytes(path, bytes));
        const Result<SourceKind> kind = recogniseFile(path);
        QVERIFY2(!kind.ok(), bytes.constData());
        QCOMPARE(kind.error().code, ErrorCode::TooShort);
        const Result<LoadedPalette> loaded = loadPaletteFile(path);
        QVERIFY(!loaded.ok());
        QCOMPARE(loaded.error().code, ErrorCode::TooShort);
    }
}

void TestPaletteFormats::riffHeaderBytes()
{
    const QByteArray bytes = paletteBytes(greyRamp(), SaveFormat::Riff);
    QCOMPARE(bytes.size(), 1048);
    // The numbers are little-endian. 10040000 is 1040, the 1048 bytes of the file less the 8 of
    // "RIFF" and the size itself. 04040000 is 1028, 256 entries of 4 bytes plus 4 for version and
    // count. The closing 0001 is the count, 256.
    QCOMPARE(bytes.left(24), hex("52494646 10040000 50414C20 64617461 04040000 0003 0001"));
    QCOMPARE(bytes.mid(24, 8), hex("00000000 01010100"));
    QCOMPARE(bytes.right(4), hex("FFFFFF00"));
}

void TestPaletteFormats::trackHeaderBytes()
{
    const QByteArray bytes = trackPaletteBytes(greyRamp());
    QCOMPARE(bytes.size(), TrackPaletteFileSize);
    // Both sizes are 4 higher than in riffHeaderBytes: 14040000 is 1044 and 08040000 is 1032. The
    // two writers therefore cannot share one fixed header, though the track reader accepts either
    // pair.
    QCOMPARE(bytes.left(24), hex("52494646 14040000 50414C20 64617461 08040000 0003 0001"));
    QCOMPARE(bytes.mid(24, 12), hex("00000000 01010100 02020200"));
    QCOMPARE(bytes.right(4), hex("FFFFFF00"));
    QCOMPARE(RiffPalHeader::written().bytes(), bytes.left(24));
}

void TestPaletteFormats::jascBytes()
{
    const QByteArray grey = paletteBytes(greyRamp(), SaveFormat::Jasc);
    QVERIFY(grey.startsWith("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n1 1 1\r\n"));
    QVERIFY(grey.endsWith("\r\n254 254 254\r\n255 255 255\r\n"));
    // Three header lines and 256 colour lines make 259 line ends. As the count of LF alone is the
    // same, each LF is part of a CR LF.
    QCOMPARE(grey.count("\r\n"), 259);
    QCOMPARE(grey.count('\n'), 259); // no bare LF anywhere

    Palette p {};
    p[0] = Rgb { 255, 128, 0 };
    const QByteArray text = paletteBytes(p, SaveFormat::Jasc);
    QVERIFY(text.startsWith(jascHeader() + "255 128 0\r\n0 0 0\r\n"));
    // Shortest and longest possible files.
    QCOMPARE(text.size(), 21 + 11 + 255 * 7);
    // A white entry takes 13 bytes with its line end, so the file has 21 + 256 * 13 = 3349. A
    // black one takes 7, giving 21 + 256 * 7 = 1813. The size of a JASC file thus depends on its
    // colours.
    Palette white;
    white.fill(Rgb { 255, 255, 255 });
    QCOMPARE(paletteBytes(white, SaveFormat::Jasc).size(), 3349);
    QCOMPARE(paletteBytes(Palette {}, SaveFormat::Jasc).size(), 1813);
}

// A length of -1 means that the size is not checked, since that of JASC text varies with the
// colours.
void TestPaletteFormats::roundTrip_data()
{
    QTest::addColumn<SaveFormat>("format");
    QTest::addColumn<int>("length");
    QTest::addColumn<SourceKind>("kind");
    QTest::newRow("JASC") << SaveFormat::Jasc << -1 << SourceKind::Jasc;
    QTest::newRow("RIFF") << SaveFormat::Riff << 1048 << SourceKind::Riff;
    QTest::newRow("animation") << SaveFormat::Animation << 768 << SourceKind::Animation;
    QTest::newRow("tileset") << SaveFormat::Tileset << 1024 << SourceKind::Tileset;
}

void TestPaletteFormats::roundTrip()
{
    QFETCH(SaveFormat, format);
    QFETCH(int, length);
    QFETCH(SourceKind, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("out");
    // Entry 0 is chosen so that no headerless file starts with "BM" or "GIF8".
    const Palette palette = mixedPalette();
    QVERIFY(writePaletteFile(path, palette, format));
    if (length >= 0)
        QCOMPARE(QFileInfo(path).size(), qint64(length));
    // No kind is handed over here: the written file has to be recognised from its own start and
    // length. The kind found must also lead back to the format it was saved in.
    const Result<LoadedPalette> loaded = loadPaletteFile(path);
    QVERIFY(loaded.ok());
    QCOMPARE(loaded->kind, kind);
    QCOMPARE(saveFormatAfterReading(loaded->kind), format);
    QVERIFY(loaded->palette == palette);
}

void TestPaletteFormats::fixedLayouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");

    // Bitmap: entries from offset 54, blue green red reserved.
    QByteArray bmp = padded("BM", 54) + hex("30201000 60504000");
    // The size field at offset 14 holds filler, 0x07070707, which matches no known info header, so
    // the table is read from 54. There 30 20 10 00 is blue, green, red and a reserved byte, giving
    // red 0x10, green 0x20, blue 0x30.
    QTest::newRow("bitmap entry 0 is stored blue first")
        << bmp << SourceKind::Bitmap << 0 << 0x10 << 0x20 << 0x30;
    QTest::newRow("bitmap entry 1") << bmp << SourceKind::Bitmap << 1 << 0x40 << 0x50 << 0x60;
    // The colour table follows 13 bytes of header with three bytes per entry, so entry 1 is at 13
    // + 3 = 16.
    QByteArray gif = padded("GIF89a", 13) + hex("102030 405060");
    QTest::newRow("GIF entry 1 from offset 16")
        << gif << SourceKind::Gif << 1 << 0x40 << 0x50 << 0x60;
    QByteArray riff = padded("RIFF", 24) + hex("112233FF 445566FF");
    QTest::newRow("RIFF flags byte ignored")
        << riff << SourceKind::Riff << 1 << 0x44 << 0x55 << 0x66;
    QByteArray wpe = hex("11223399 44556699");
    QTest::newRow("tileset fourth byte ignored")
        << wpe << SourceKind::Tileset << 1 << 0x44 << 0x55 << 0x66;
    QByteArray sc = hex("112233 445566");
    QTest::newRow("animation three bytes per entry")
        << sc << SourceKind::Animation << 1 << 0x44 << 0x55 << 0x66;
    // A RIFF whose count says 16 is still read as 256 entries from offset 24.
    QByteArray riff16
        = padded(hex("52494646 00000000 50414C20 64617461 00000000 0003 1000"), 24 + 4 * 200)
        + hex("AABBCC00");
    // Entry 200 lies at 24 + 4 * 200 = 824, exactly where the padding stops. The count field 1000
    // is 16 in little-endian; a reader that obeyed it would not reach this entry.
    QTest::newRow("RIFF with count 16 reads entry 200")
        << riff16 << SourceKind::Riff << 200 << 0xAA << 0xBB << 0xCC;
}

// A bitmap's file header and an info header of the given size (the size
// field set, the rest of the header 0x01 bytes; at most 124 of them), then a
// colour table whose entry i is (i, 255 - i, 7) stored blue first, then
// pixel bytes.
QByteArray bitmapWithInfoHeader(quint32 infoHeaderSize, const char *type = "BM")
{
    // Two letters and 12 bytes make the 14-byte file header, which puts the size field at offset
    // 14, where the reader looks for it.
    QByteArray bytes = QByteArray(type) + QByteArray(12, '\x01');
    for (int k = 0; k < 4; ++k)
        bytes.append(char((infoHeaderSize >> (8 * k)) & 0xFF));
    // With the size field written there are 18 bytes. A size of 40 adds 36 more, so the table
    // starts at 54; a size of 12 adds 8, so it starts at 26. The cap at 124 keeps the row with
    // size 4294967295 at a 138-byte header instead of about four gigabytes.
    bytes.append(QByteArray(14 + qMin<qsizetype>(infoHeaderSize, 124) - bytes.size(), '\x01'));
    for (int i = 0; i < PaletteSize; ++i)
        bytes.append('\x07').append(char(255 - i)).append(char(i)).append('\0');
    return bytes + QByteArray(64, '\x05');
}

// For the known sizes the offset is 14 plus the size, for example 14 + 124 = 138. Where wholeTable
// is false, the reader is expected to take bytes that are not the table as written.
void TestPaletteFormats::bitmapColourTable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("wholeTable"); // the table written is the table read
    QTest::newRow("40-byte info header") << bitmapWithInfoHeader(40) << qint64(54) << true;
    QTest::newRow("52-byte info header") << bitmapWithInfoHeader(52) << qint64(66) << true;
    QTest::newRow("56-byte info header") << bitmapWithInfoHeader(56) << qint64(70) << true;
    QTest::newRow("108-byte info header (version 4)")
        << bitmapWithInfoHeader(108) << qint64(122) << true;
    QTest::newRow("124-byte info header (version 5)")
        << bitmapWithInfoHeader(124) << qint64(138) << true;
    // Sizes of no info header version, and "BM" elsewhere than at the start,
    // keep the table at 54.
    QTest::newRow("size 12 (core header) read at 54")
        << bitmapWithInfoHeader(12) << qint64(54) << false;
    // This table starts at 14 + 64 = 78, so the first 24 bytes read from 54 are header bytes and
    // become six colours. For size 12 the table starts at 26, so reading begins at its entry 7 and
    // runs 28 bytes into the pixels.
    QTest::newRow("size 64 read at 54") << bitmapWithInfoHeader(64) << qint64(54) << false;
    QTest::newRow("size 4294967295 read at 54")
        << bitmapWithInfoHeader(0xFFFFFFFF) << qint64(54) << false;
    QTest::newRow("BM at position 1, size 124 read at 54")
        << QByteArray("x") + bitmapWithInfoHeader(124) << qint64(54) << false;
    QTest::newRow("shorter than the size field") << QByteArray("BM\x01\x01") << qint64(54) << false;
}

void TestPaletteFormats::bitmapColourTable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, offset);
    QFETCH(bool, wholeTable);
    // Eighteen bytes are enough, as the size field fills offsets 14 to 17. For the row of four
    // bytes left() returns just those four, and the answer must still be 54.
    QCOMPARE(bitmapColourTableOffset(bytes.left(18)), offset);
    const Result<Palette> palette = readBytes(bytes, SourceKind::Bitmap);
    QVERIFY(palette.ok());
    // What the reader takes is the table of four-byte entries at that offset,
    // blue first, black beyond the end of the file.
    QByteArray table = bytes.mid(offset, 4 * PaletteSize);
    // A file that ends inside or before the table gives a short or empty slice. Filling it with
    // zeros up to 1024 bytes gives the expected black entries and keeps the pointer below inside
    // the array for all 256 entries.
    table.resize(4 * PaletteSize, '\0');
    for (int i = 0; i < PaletteSize; ++i) {
        const auto *p = reinterpret_cast<const std::uint8_t *>(table.constData() + 4 * i);
        QCOMPARE((*palette)[i], (Rgb { p[2], p[1], p[0] }));
    }
    // After a header of a known size no header byte becomes a colour.
    if (wholeTable) {
        for (int i = 0; i < PaletteSize; ++i)
            QCOMPARE((*palette)[i], (Rgb { std::uint8_t(i), std::uint8_t(255 - i), 7 }));
    }
}

void TestPaletteFormats::fixedLayouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SourceKind, kind);
    QFETCH(int, index);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const Result<Palette> palette = readBytes(bytes, kind);
    QVERIFY(palette.ok());
    QCOMPARE(
        (*palette)[index], (Rgb { std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue) }));
}

// firstBlack is the number of whole entries that the file holds: 6 / 3 = 2 for the animation, (62
// - 54) / 4 = 2 for the bitmap. It is 0 where the file ends at or before the start of its table.
void TestPaletteFormats::pastTheEndIsBlack_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<SourceKind>("kind");
    QTest::addColumn<int>("firstBlack");
    QTest::newRow("animation of 6 bytes") << QByteArray(6, '\x09') << SourceKind::Animation << 2;
    QTest::newRow("RIFF header only") << padded("RIFF", 24) << SourceKind::Riff << 0;
    QTest::newRow("bitmap without colour table") << padded("BM", 54 + 8) << SourceKind::Bitmap << 2;
    QTest::newRow("GIF of four bytes") << QByteArray("GIF8") << SourceKind::Gif << 0;
}

void TestPaletteFormats::pastTheEndIsBlack()
{
    QFETCH(QByteArray, bytes);
    QFETCH(SourceKind, kind);
    QFETCH(int, firstBlack);
    const Result<Palette> palette = readBytes(bytes, kind);
    QVERIFY(palette.ok());
    // The entries that are present must come out as colours, so a reader that returned black for
    // the whole short file would fail here.
    for (int i = 0; i < firstBlack; ++i)
        QVERIFY((*palette)[i] != Rgb {});
    for (int i = firstBlack; i < PaletteSize; ++i)
        QCOMPARE((*palette)[i], Rgb {});
}

// Red ends at the first space and green at the second; blue is all that remains. In "1 2  3" the
// rest is " 3", whose blank is skipped. The same double space after red leaves green empty, which
// jascFailures_data expects to fail.
void TestPaletteFormats::jascReading_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::newRow("plain") << QByteArray("255 128 0") << 255 << 128 << 0;
    QTest::newRow("fraction dropped") << QByteArray("12.7 3 4") << 12 << 3 << 4;
    QTest::newRow("255.9 is 255") << QByteArray("255.9 0 0") << 255 << 0 << 0;
    QTest::newRow("leading blanks skipped") << QByteArray("   7 8 9") << 7 << 8 << 9;
    QTest::newRow("blue takes the rest") << QByteArray("1 2  3") << 1 << 2 << 3;
    QTest::newRow("leading zeros") << QByteArray("007 08 9") << 7 << 8 << 9;
}

void TestPaletteFormats::jascReading()
{
    QFETCH(QByteArray, line);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    const Result<Palette> palette = readBytes(jascWith(5, line), SourceKind::Jasc);
    QVERIFY2(palette.ok(), palette.ok() ? "" : qPrintable(describe(palette.error())));
    QCOMPARE((*palette)[5], (Rgb { std::uint8_t(red), std::uint8_t(green), std::uint8_t(blue) }));
    // The neighbours on both sides must keep their own values, which shows that the unusual line
    // counted as exactly one entry and shifted nothing.
    QCOMPARE((*palette)[4], (Rgb { 4, 4, 4 }));
    QCOMPARE((*palette)[6], (Rgb { 6, 6, 6 }));
}

// The codes mark three stages for a colour line: JascBadItem when it lacks the two spaces,
// JascNotANumber when a part is no finite number, and JascOutOfRange when the number without its
// fraction lies outside 0 to 255. JascTooFewLines is about the file as a whole.
void TestPaletteFormats::jascFailures_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<ErrorCode>("code");
    QTest::newRow("no space") << jascWith(3, "255") << ErrorCode::JascBadItem;
    QTest::newRow("one space") << jascWith(3, "255 0") << ErrorCode::JascBadItem;
    QTest::newRow("empty line") << jascWith(3, "") << ErrorCode::JascBadItem;
    QTest::newRow("not a number") << jascWith(3, "1 x 2") << ErrorCode::JascNotANumber;
    QTest::newRow("two spaces leave green empty")
        << jascWith(3, "1  2 3") << ErrorCode::JascNotANumber;
    QTest::newRow("infinity is no number") << jascWith(3, "inf 0 0") << ErrorCode::JascNotANumber;
    QTest::newRow("256") << jascWith(3, "256 0 0") << ErrorCode::JascOutOfRange;
    QTest::newRow("negative") << jascWith(3, "0 -1 0") << ErrorCode::JascOutOfRange;
    // Fractions are dropped downwards, so -0.5 becomes -1 and is refused. Cutting towards zero
    // would turn it into 0 and accept the line.
    QTest::newRow("-0.5 drops to -1") << jascWith(3, "0 0 -0.5") << ErrorCode::JascOutOfRange;
    // The comma ends the item, leaving "1 2" with a single space. Were it kept as part of the
    // text, green would be "2,3" and the code JascNotANumber.
    QTest::newRow("comma splits the line") << jascWith(3, "1 2,3 4") << ErrorCode::JascBadItem;
    QTest::newRow("255 lines") << jascWith(-1, {}, 255) << ErrorCode::JascTooFewLines;
    QByteArray sixteen = "JASC-PAL\r\n0100\r\n16\r\n";
    for (int i = 0; i < 16; ++i)
        sixteen += "1 2 3\r\n";
    // Its 16 colour lines are read as such, then the file ends.
    QTest::newRow("16-colour file ends early") << sixteen << ErrorCode::JascTooFewLines;
    QTest::newRow("16 good lines end early") << jascWith(-1, {}, 16) << ErrorCode::JascTooFewLines;
    QTest::newRow("header only") << jascHeader() << ErrorCode::JascTooFewLines;
    QTest::newRow("shorter than the header")
        << QByteArray("JASC-PAL\r\n") << ErrorCode::JascTooFewLines;
    QTest::newRow("no line end at all")
        << QByteArray("JASC-PAL 0100 256 0 0 0") << ErrorCode::JascTooFewLines;
    // The overlong second line still counts as one header line. The text then ends after the
    // third, so the failure is the lack of colours and not the length.
    QByteArray longLine = QByteArray("JASC-PAL\r\n") + QByteArray(100000, '7') + "\r\n256\r\n";
    QTest::newRow("header line of 100000 bytes, then no colours")
        << longLine << ErrorCode::JascTooFewLines;
}

void TestPaletteFormats::jascFailures()
{
    QFETCH(QByteArray, text);
    QFETCH(ErrorCode, code);
    const Result<Palette> palette = readBytes(text, SourceKind::Jasc);
    QVERIFY(!palette.ok());
    QCOMPARE(palette.error().code, code);
    QVERIFY(!describe(palette.error()).isEmpty());
}

// With CR LF the colours start at byte 21, with LF at byte 18, so the reader has to count line
// ends and not bytes. The last two rows also change the text of the version and count lines, which
// must not stop the reading.
void TestPaletteFormats::jascLineEnds_data()
{
    QTest::addColumn<QByteArray>("lineEnd"); // empty: mixed, a different one on each line
    QTest::addColumn<QByteArray>("header"); // the three header lines, joined by the line end
    QTest::newRow("CR LF") << QByteArray("\r\n") << QByteArray("JASC-PAL|0100|256");
    QTest::newRow("LF") << QByteArray("\n") << QByteArray("JASC-PAL|0100|256");
    QTest::newRow("CR") << QByteArray("\r") << QByteArray("JASC-PAL|0100|256");
    QTest::newRow("mixed") << QByteArray() << QByteArray("JASC-PAL|0100|256");
    QTest::newRow("LF, count line with a blank")
        << QByteArray("\n") << QByteArray("JASC-PAL|0100|256 ");
    QTest::newRow("CR LF, header lines of other lengths")
        << QByteArray("\r\n") << QByteArray("JASC-PAL|010|0256");
}

void TestPaletteFormats::jascLineEnds()
{
    QFETCH(QByteArray, lineEnd);
    QFETCH(QByteArray, header);
    const QByteArray mixed[] = { "\r\n", "\n", "\r" };
    int line = 0;
    // In the mixed row each call moves on to the next line end, so it has to be called exactly
    // once per line. The 259 lines use indexes 0 to 258, and 258 % 3 = 0 gives the last one CR LF.
    const auto end = [&] { return lineEnd.isEmpty() ? mixed[line++ % 3] : lineEnd; };
    QByteArray text;
    for (const QByteArray &part : header.split('|'))
        text += part + end();
    const Palette palette = mixedPalette();
    for (const Rgb &e : palette)
        text += QByteArray::number(e.red) + ' ' + QByteArray::number(e.green) + ' '
            + QByteArray::number(e.blue) + end();
    const Result<Palette> read = readBytes(text, SourceKind::Jasc);
    QVERIFY2(read.ok(), read.ok() ? "" : qPrintable(describe(read.error())));
    QVERIFY(*read == palette);
    // The last line's end may be missing.
    text.chop(text.endsWith("\r\n") ? 2 : 1);
    const Result<Palette> unended = readBytes(text, SourceKind::Jasc);
    QVERIFY(unended.ok());
    QVERIFY(*unended == palette);
}

void TestPaletteFormats::jascTooFewLinesSaysHowMany()
{
    // The message counts colour lines only: the text has 19 lines, of which three are header.
    const Result<Palette> sixteen = readBytes(jascWith(-1, {}, 16), SourceKind::Jasc);
    QVERIFY(!sixteen.ok());
    QCOMPARE(describe(sixteen.error()),
        QStringLiteral("The file ends before 256 colour lines: it holds 16."));
}

void TestPaletteFormats::atomicReplace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("same.pal");
    QVERIFY(writePaletteFile(path, mixedPalette(), SaveFormat::Jasc));
    // This makes sure that the first file is longer than the 768 bytes written next. Writing over
    // it in place would leave a tail of old text, which the comparison of the whole content would
    // show.
    QVERIFY(QFileInfo(path).size() > 1048);
    // A shorter format replaces the longer file whole.
    QVERIFY(writePaletteFile(path, mixedPalette(), SaveFormat::Animation));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), paletteBytes(mixedPalette(), SaveFormat::Animation));
}

void TestPaletteFormats::writeFailureKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.pal");
    QVERIFY(writePaletteFile(path, greyRamp(), SaveFormat::Riff));
    // The expected content is computed from the palette, not read back, so the final comparison
    // also covers the first write.
    const QByteArray before = paletteBytes(greyRamp(), SaveFormat::Riff);

    // A path inside a missing folder fails.
    QVERIFY(!writePaletteFile(dir.filePath("no/such/folder/x.pal"), greyRamp(), SaveFormat::Jasc));

    // The check of the missing folder has already run by now; where the limit is not available,
    // only the rest of the test is skipped.
    if (const char *why = kit::FileSizeLimit::unavailableReason())
        QSKIP(why);
    // The results are declared outside the block so that they outlive the limit. The checks and
    // the reading of the file then run after the limit object is gone, and only the two writes
    // fall under it.
    Result<void> written;
    Result<void> trackWritten;
    {
        // As on a full disk: nothing past 100 bytes can be written.
        kit::FileSizeLimit limit(100);
        written = writePaletteFile(path, mixedPalette(), SaveFormat::Riff);
        trackWritten = writeTrackPaletteFile(path, mixedPalette());
    }
    QVERIFY(!written);
    QVERIFY(!trackWritten);
    QCOMPARE(written.error().code, ErrorCode::CannotWrite);
    QVERIFY(!written.error().reason.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Hidden files are listed too, so a temporary file left behind by a failed write would show up
    // here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "keep.pal" });
}

// The replacements go by header offsets: 0 "RIFF", 4 file size, 8 "PAL ", 12 "data", 16 data size,
// 20 version, 22 count, with entries from 24. Rows copy good before changing it, so each starts
// from an intact file.
void TestPaletteFormats::trackPaletteChecks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TrackHeaderCheck>("check");
    const QByteArray good = trackPaletteBytes(mixedPalette());
    QTest::newRow("own file") << good << TrackHeaderCheck::Ok;
    QTest::newRow("converter's sizes 1040/1028")
        << paletteBytes(mixedPalette(), SaveFormat::Riff) << TrackHeaderCheck::Ok;
    // Replacing bytes 4 to 7 and 16 to 21 changes both sizes and the version but stops just before
    // the count at 22, the one number that is checked.
    QByteArray odd = good;
    odd.replace(4, 4, hex("DEADBEEF")).replace(16, 6, hex("01020304 0500"));
    QTest::newRow("any sizes and version") << odd << TrackHeaderCheck::Ok;
    QTest::newRow("lower-case riff")
        << QByteArray(good).replace(0, 4, "riff") << TrackHeaderCheck::NotRiff;
    QTest::newRow("sound file") << QByteArray(good).replace(8, 8, "WAVEfmt ")
                                << TrackHeaderCheck::NotPalData;
    QTest::newRow("PAL without data chunk")
        << QByteArray(good).replace(12, 4, "LIST") << TrackHeaderCheck::NotPalData;
    QTest::newRow("16 entries") << QByteArray(good).replace(22, 2, hex("1000"))
                                << TrackHeaderCheck::CountNot256;
    // 00FF is 0xFF00 in little-endian, which is -256 as a signed 16-bit number.
    QTest::newRow("-256 entries") << QByteArray(good).replace(22, 2, hex("00FF"))
                                  << TrackHeaderCheck::CountNot256;
}

void TestPaletteFormats::trackPaletteChecks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TrackHeaderCheck, check);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    RiffPalHeader header;
    const Result<TrackPaletteRead> read = readTrackPalette(buffer, header);
    // A header that fails its check is not a read error: the result is ok and the reason stands in
    // check. Callers therefore have to look at both before they use the entries, of which none are
    // counted in that case.
    QVERIFY(read.ok());
    QCOMPARE(read->check, check);
    if (check == TrackHeaderCheck::Ok) {
        QCOMPARE(read->entries.count, 256);
        QVERIFY(read->entries.entries == mixedPalette());
        QCOMPARE(header.bytes(), bytes.left(24));
    } else {
        QCOMPARE(read->entries.count, 0);
    }
}

void TestPaletteFormats::trackPaletteShortFile()
{
    // Header, ten whole entries and two bytes of the eleventh.
    const QByteArray bytes = trackPaletteBytes(mixedPalette()).left(24 + 40 + 2);
    QTemporaryDir dir;
    const QString path = dir.filePath("short.pal");
    QVERIFY(writeBytes(path, bytes));
    RiffPalHeader header;
    const Result<TrackPaletteRead> read = readTrackPaletteFile(path, header);
    QVERIFY(read.ok());
    QCOMPARE(read->check, TrackHeaderCheck::Ok);
    // The file has 42 bytes after the header, which is ten entries of 4 bytes and 2 left over; the
    // broken entry is not counted. The header still says 256, so the check is Ok and only count
    // tells that the file is short.
    QCOMPARE(read->entries.count, 10);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(read->entries.entries[i], mixedPalette()[i]);

    const Result<TrackPaletteRead> missing = readTrackPaletteFile(dir.filePath("none.pal"), header);
    QVERIFY(!missing.ok());
    QCOMPARE(missing.error().code, ErrorCode::CannotOpen);
}

// The caller owns the header record and the reader writes into it, so what an earlier read left
// there stays visible. The order matters: the full file must fill the record before the 4-byte
// file overlays its start.
void TestPaletteFormats::trackPaletteHeaderLastsBetweenReads()
{
    RiffPalHeader header;
    QByteArray good = trackPaletteBytes(greyRamp());
    QBuffer first(&good);
    first.open(QIODevice::ReadOnly);
    QVERIFY(readTrackPalette(first, header).ok());

    // A 4-byte file overlays only the chunk id; the rest of the record stays.
    QByteArray tiny("riff");
    QBuffer second(&tiny);
    second.open(QIODevice::ReadOnly);
    const Result<TrackPaletteRead> read = readTrackPalette(second, header);
    QVERIFY(read.ok());
    QCOMPARE(read->check, TrackHeaderCheck::NotRiff);
    QCOMPARE(header.bytes().mid(4), good.mid(4, 20));
}

// The two writers store different sizes in their headers, so each reader is given the other's
// file. Both must return all 256 colours unchanged.
void TestPaletteFormats::trackAndConverterReadEachOther()
{
    QTemporaryDir dir;
    const QString trackFile = dir.filePath("track.pal");
    QVERIFY(writeTrackPaletteFile(trackFile, mixedPalette()));
    const Result<LoadedPalette> byConverter = loadPaletteFile(trackFile);
    QVERIFY(byConverter.ok());
    QCOMPARE(byConverter->kind, SourceKind::Riff);
    QVERIFY(byConverter->palette == mixedPalette());

    const QString converterFile = dir.filePath("conv.pal");
    QVERIFY(writePaletteFile(converterFile, mixedPalette(), SaveFormat::Riff));
    RiffPalHeader header;
    const Result<TrackPaletteRead> byTrack = readTrackPaletteFile(converterFile, header);
    QVERIFY(byTrack.ok());
    QCOMPARE(byTrack->check, TrackHeaderCheck::Ok);
    QVERIFY(byTrack->entries.entries == mixedPalette());
}

// Runs the tests under a QCoreApplication, with no need for a display. As the test class is
// declared in a source file, its moc output has to be included after it, or the meta-object code
// would be missing at link time.
QTEST_GUILESS_MAIN(TestPaletteFormats)
#include "tst_palette_formats.moc"
