/*
 * Checks the functions that turn a captured colour into the texts on show, and the scheme lookup
 * beneath them. A raw value first goes through ResolveColor() with a ColorScheme, and its result
 * feeds the HTML, name and decimal texts; TColorText() takes the raw value itself. FixedScheme
 * gives known entries for most tests, while the last one uses PaletteColorScheme and the
 * application's palette. The tests are largely tables: a _data slot lists inputs and expected
 * results, and the slot of the same name runs once for each row.
 */
#include "ColorReadouts.h"
#include "PaletteColorScheme.h"

#include <QGuiApplication>
#include <QTest>

#include <array>

using namespace pimsel;
using kit::makeColor;

namespace {

// Entry i holds the colour (i, 100, 200) except the button face, which the
// test chooses.
class FixedScheme final : public ColorScheme {
public:
    explicit FixedScheme(kit::ColorValue buttonFace)
        : buttonFace_(buttonFace)
    {
    }
    kit::ColorValue entry(int index) const override
    {
        // The index becomes the red component, so a resolved colour tells which entry was read:
        // index 24 gives (24, 100, 200).
        return index == buttonFace ? buttonFace_ : makeColor(index, 100, 200);
    }

private:
    kit::ColorValue buttonFace_;
};

constexpr kit::ColorValue silver = 192 + 256 * 192 + 65536 * 192;

} // namespace

class TestColorReadouts : public QObject {
    Q_OBJECT
private slots:
    void readouts_data();
    void readouts();
    void resolve_data();
    void resolve();
    void namedColours_data();
    void namedColours();
    void identifierTable();
    void position_data();
    void position();
    void paletteScheme();
};

// Column types have to match the streamed values exactly, hence the casts: raw values are signed
// and resolved ones unsigned. The HTML text puts red first and the TColor text puts blue first, so
// (10, 11, 12) gives 0A0B0C and $000C0B0A.
void TestColorReadouts::readouts_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<uint>("buttonFace"); // of the desktop scheme
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("tcolor");

    // Has no name of its own, so the button face row that uses it expects an empty name; the
    // silver scheme covers the named case.
    const uint grey = makeColor(239, 239, 239);
    QTest::newRow("black") << 0 << grey << "000000"
                           << "Black"
                           << "0,0,0"
                           << "$00000000";
    QTest::newRow("orange, no name") << int(makeColor(255, 128, 0)) << grey << "FF8000"
                                     << ""
                                     << "255,128,0"
                                     << "$000080FF";
    QTest::newRow("small components zero-padded") << int(makeColor(10, 11, 12)) << grey << "0A0B0C"
                                                  << ""
                                                  << "10,11,12"
                                                  << "$000C0B0A";
    QTest::newRow("silver") << int(silver) << grey << "C0C0C0"
                            << "Silver"
                            << "192,192,192"
                            << "$00C0C0C0";
    QTest::newRow("one step from silver") << int(makeColor(192, 192, 193)) << grey << "C0C0C1"
                                          << ""
                                          << "192,192,193"
                                          << "$00C1C0C0";
    // -1 has the top bit set and 255 as its low byte. It is taken as a reference past the end of
    // the scheme and resolves to black, while the TColor text still shows all the bits.
    QTest::newRow("failed read: all bits set") << -1 << grey << "000000"
                                               << "Black"
                                               << "0,0,0"
                                               << "$FFFFFFFF";
    QTest::newRow("button face, silver scheme") << clBtnFace << uint(silver) << "C0C0C0"
                                                << "Silver"
                                                << "192,192,192"
                                                << "$8000000F";
    QTest::newRow("button face, unnamed scheme colour") << clBtnFace << grey << "EFEFEF"
                                                        << ""
                                                        << "239,239,239"
                                                        << "$8000000F";
    // clNone has the top bit clear and passes through unresolved. The HTML and decimal texts use
    // its low three bytes and read as white, but the name lookup sees the whole value and answers
    // None.
    QTest::newRow("none value") << clNone << grey << "FFFFFF"
                                << "None"
                                << "255,255,255"
                                << "$1FFFFFFF";
    // The low three bytes are pure blue, yet the name is empty because the high byte takes part in
    // the lookup.
    QTest::newRow("high byte set without the top bit: no name") << 0x01FF0000 << grey << "0000FF"
                                                                << ""
                                                                << "0,0,255"
                                                                << "$01FF0000";
}

void TestColorReadouts::readouts()
{
    QFETCH(int, raw);
    QFETCH(uint, buttonFace);
    QFETCH(QString, html);
    QFETCH(QString, name);
    QFETCH(QString, decimal);
    QFETCH(QString, tcolor);
    const FixedScheme scheme(buttonFace);
    // Mirrors the split in the readouts: three texts come from the resolved colour, the fourth
    // from the raw value.
    const kit::ColorValue rgb = ResolveColor(raw, scheme);
    QCOMPARE(HtmlCodeText(rgb), html);
    QCOMPARE(ColorNameText(rgb), name);
    QCOMPARE(DecimalText(rgb), decimal);
    QCOMPARE(TColorText(raw), tcolor);
}

// The top bit decides: clear, the value is returned as it is; set, the low byte is an index into
// the scheme. So 0x8012340F reads entry 0x0F, the button face, and its middle bytes are ignored.
// Indexes run from 0 to 24 (0x18); beyond that the result is black, without the scheme's formula
// showing through as (25, 100, 200).
void TestColorReadouts::resolve_data()
{
    QTest::addColumn<uint>("raw");
    QTest::addColumn<uint>("resolved");
    QTest::newRow("colour value unchanged") << 0x00123456u << 0x00123456u;
    QTest::newRow("largest non-negative unchanged") << 0x7FFFFFFFu << 0x7FFFFFFFu;
    QTest::newRow("first scheme entry") << 0x80000000u << uint(makeColor(0, 100, 200));
    QTest::newRow("last scheme entry") << 0x80000018u << uint(makeColor(24, 100, 200));
    QTest::newRow("button face") << 0x8000000Fu << uint(silver);
    QTest::newRow("only the low byte is the index") << 0x8012340Fu << uint(silver);
    QTest::newRow("index just past the scheme is black") << 0x80000019u << 0u;
    QTest::newRow("index 255 is black") << 0x800000FFu << 0u;
}

void TestColorReadouts::resolve()
{
    QFETCH(uint, raw);
    QFETCH(uint, resolved);
    // The table holds unsigned values so that they can be written in hex with the top bit set; the
    // cast turns them into the signed type that ResolveColor() takes.
    QCOMPARE(ResolveColor(static_cast<RawColor>(raw), FixedScheme(silver)), resolved);
}

void TestColorReadouts::namedColours_data()
{
    QTest::addColumn<uint>("rgb");
    QTest::addColumn<QString>("name");
    const struct {
        int r, g, b;
        const char *name;
    } named[] = { { 0, 0, 0, "Black" }, { 128, 0, 0, "Maroon" }, { 0, 128, 0, "Green" },
        { 128, 128, 0, "Olive" }, { 0, 0, 128, "Navy" }, { 128, 0, 128, "Purple" },
        { 0, 128, 128, "Teal" }, { 128, 128, 128, "Gray" }, { 192, 192, 192, "Silver" },
        { 255, 0, 0, "Red" }, { 0, 255, 0, "Lime" }, { 255, 255, 0, "Yellow" },
        { 0, 0, 255, "Blue" }, { 255, 0, 255, "Fuchsia" }, { 0, 255, 255, "Aqua" },
        { 255, 255, 255, "White" } };
    // The name serves both as the row's label in the test log and as the expected text.
    for (const auto &c : named)
        QTest::newRow(c.name) << uint(makeColor(c.r, c.g, c.b)) << QString::fromLatin1(c.name);
}

void TestColorReadouts::namedColours()
{
    QFETCH(uint, rgb);
    QFETCH(QString, name);
    QCOMPARE(ColorNameText(rgb), name);
    // One step off in any component has no name.
    QCOMPARE(ColorNameText(rgb ^ 1u), QString());
    // The XOR flips the lowest bit of one component: 192 becomes 193, 255 becomes 254 and 0
    // becomes 1. The table uses just 0, 128, 192 and 255, so a changed colour cannot land on
    // another named one. Bit 0 belongs to red, bit 8 to green and bit 16 to blue.
    QCOMPARE(ColorNameText(rgb ^ 0x100u), QString());
    QCOMPARE(ColorNameText(rgb ^ 0x10000u), QString());
}

void TestColorReadouts::identifierTable()
{
    QCOMPARE(ColorIdentifier(0x80000000u), QStringLiteral("clScrollBar"));
    QCOMPARE(ColorIdentifier(0x8000000Fu), QStringLiteral("clBtnFace"));
    QCOMPARE(ColorIdentifier(0x80000018u), QStringLiteral("clInfoBk"));
    // The first index past the scheme has no identifier, which comes back as an empty optional
    // rather than an empty string.
    QCOMPARE(ColorIdentifier(0x80000019u), std::nullopt);
    QCOMPARE(ColorIdentifier(0x1FFFFFFFu), QStringLiteral("clNone"));
    // An unresolved reference has a name of its own (the readouts only ever pass
    // resolved colours).
    QCOMPARE(ColorNameText(0x80000006u), QStringLiteral("WindowFrame"));
}

void TestColorReadouts::position_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QString>("text");
    QTest::newRow("origin") << 0 << 0 << "0, 0";
    QTest::newRow("monitor left of the primary") << -1280 << 300 << "-1280, 300";
    QTest::newRow("above the primary") << 5 << -7 << "5, -7";
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int, so
    // negating it would give a wider type. Both ends must print in full, with the sign and no
    // grouping.
    QTest::newRow("extremes") << int(-2147483647 - 1) << 2147483647 << "-2147483648, 2147483647";
}

void TestColorReadouts::position()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QString, text);
    QCOMPARE(PositionText(x, y), text);
}

void TestColorReadouts::paletteScheme()
{
    // A fixed palette: the button face is its Button colour.
    const PaletteColorScheme fixed { QPalette(QColor(192, 192, 192)) };
    QCOMPARE(fixed.entry(ColorScheme::buttonFace), silver);
    // Follows the whole path from a reference to a name: clBtnFace, the palette's Button colour,
    // then the lookup.
    QCOMPARE(ColorNameText(ResolveColor(clBtnFace, fixed)), QStringLiteral("Silver"));
    // An index the scheme does not know gives black here too, as with FixedScheme.
    QCOMPARE(ResolveColor(static_cast<RawColor>(0x800000FFu), fixed), 0u);

    // The application's scheme follows the application's palette.
    const PaletteColorScheme app;
    // The application's palette is shared by the whole process, so it is kept here and put back at
    // the end.
    const QPalette before = QGuiApplication::palette();
    QPalette red = before;
    red.setColor(QPalette::Button, QColor(255, 0, 0));
    QGuiApplication::setPalette(red);
    // The same scheme object answers red now and navy after the second change, so the palette has
    // to be looked up at the time of the call, not stored at construction.
    QCOMPARE(ResolveColor(clBtnFace, app), makeColor(255, 0, 0));
    QPalette navy = before;
    navy.setColor(QPalette::Button, QColor(0, 0, 128));
    QGuiApplication::setPalette(navy);
    QCOMPARE(ColorNameText(ResolveColor(clBtnFace, app)), QStringLiteral("Navy"));
    QGuiApplication::setPalette(before);
}

QTEST_MAIN(TestColorReadouts)
#include "tst_colorreadouts.moc"
