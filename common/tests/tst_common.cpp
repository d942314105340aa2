/*
 * Checks the small shared helpers: packed colours, number texts, error messages, results and the
 * detection of the windowing system. Most checks are tables: a slot ending in _data declares typed
 * columns and fills rows, and QTest then runs the slot of the same name once per row, which
 * fetches the cells by column name. Names and types must therefore agree between the two slots.
 * The windowing check changes environment variables of the whole process and sets them back before
 * it compares.
 */
#include "ColorValue.h"
#include "DesktopSession.h"
#include "PlainDecimal.h"
#include "Result.h"
#include "SignedNumber.h"

#include <QTest>

using namespace kit;

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void colorComposition_data();
    void colorComposition();
    void componentsAreCutToAByte();
    void qrgbRoundTrip();
    void hexCodeText_data();
    void hexCodeText();
    void signedNumber_data();
    void signedNumber();
    void plainDecimalText_data();
    void plainDecimalText();
    void describeError_data();
    void describeError();
    void resultHoldsValueOrError();
    void windowingFromEnvironment_data();
    void windowingFromEnvironment();
    void voidResult();
};

void TestCommon::colorComposition_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    // The cells must have exactly the column's type, hence the u suffix on the values below; a
    // plain int would stop the test at run time.
    QTest::addColumn<uint>("value");
    QTest::newRow("black") << 0 << 0 << 0 << 0x000000u;
    QTest::newRow("red in the low byte") << 255 << 0 << 0 << 0x0000FFu;
    QTest::newRow("green in the second byte") << 0 << 255 << 0 << 0x00FF00u;
    QTest::newRow("blue in the third byte") << 0 << 0 << 255 << 0xFF0000u;
    // 200 + 25600 + 3276800 = 3302600, which is 0x3264C8. Three different components reveal a swap
    // that the single-colour rows might miss.
    QTest::newRow("mixed") << 200 << 100 << 50 << (200u + 256u * 100u + 65536u * 50u);
}

void TestCommon::colorComposition()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(uint, value);
    QCOMPARE(makeColor(red, green, blue), value);
    QCOMPARE(redOf(value), red);
    QCOMPARE(greenOf(value), green);
    QCOMPARE(blueOf(value), blue);
}

void TestCommon::componentsAreCutToAByte()
{
    // 263 keeps its low eight bits, 7, and -1 becomes 255. Uncut, 256 would carry into green and
    // -1 would set all the higher bits.
    QCOMPARE(makeColor(256 + 7, -1, 0), 0x00FF07u);
    // A high byte set (a system colour reference) does not leak into blue.
    QCOMPARE(blueOf(0x8012345Fu), 0x12);
}

// QRgb has red in the third byte and alpha on top, while ColorValue has red lowest, so the same
// colour is 0x030201 here and 0xFF010203 there. Going out, alpha is set to opaque; coming back,
// any alpha is dropped.
void TestCommon::qrgbRoundTrip()
{
    const ColorValue c = makeColor(1, 2, 3);
    QCOMPARE(toQRgb(c), 0xFF010203u);
    QCOMPARE(fromQRgb(0x80010203u), c);
}

void TestCommon::hexCodeText_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("code");
    QTest::newRow("black") << 0x000000u << "000000";
    QTest::newRow("white") << 0xFFFFFFu << "FFFFFF";
    // The text starts with the lowest byte: 0A for red, 00 for green, FF for blue, the reverse of
    // how the number is written.
    QTest::newRow("one-digit components get a leading zero") << 0xFF000Au << "0A00FF";
    QTest::newRow("red first, blue last, upper case") << 0x0CAB12u << "12AB0C";
    QTest::newRow("a high byte is not shown") << 0x01FF0000u << "0000FF";
    QTest::newRow("system colour reference") << 0x8000000Fu << "0F0000";
}

void TestCommon::hexCodeText()
{
    QFETCH(uint, value);
    QFETCH(QString, code);
    QCOMPARE(hexCode(value), code);
}

// The first character is the place of the sign, a blank unless the number is negative, so " 25"
// and "-25" are equally long.
void TestCommon::signedNumber_data()
{
    QTest::addColumn<qlonglong>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero has a blank") << 0LL << " 0";
    QTest::newRow("positive has a blank") << 5LL << " 5";
    QTest::newRow("negative has a minus") << -25LL << "-25";
    QTest::newRow("three digits") << 255LL << " 255";
}

void TestCommon::signedNumber()
{
    QFETCH(qlonglong, value);
    QFETCH(QString, text);
    QCOMPARE(signedNumberText(value), text);
}

void TestCommon::plainDecimalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "17" << true << 17.0;
    QTest::newRow("blanks around") << "  255 " << true << 255.0;
    QTest::newRow("fraction") << "1.5" << true << 1.5;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "3." << true << 3.0;
    QTest::newRow("signs") << "-2" << true << -2.0;
    QTest::newRow("plus") << "+2" << true << 2.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "   " << false << 0.0;
    QTest::newRow("exponent") << "1e2" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("inner blank") << "1 2" << false << 0.0;
    QTest::newRow("comma decimal") << "1,5" << false << 0.0;
    QTest::newRow("letters after digits") << "12abc" << false << 0.0;
}

void TestCommon::plainDecimalText()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> number = plainDecimal(text);
    QCOMPARE(number.has_value(), isNumber);
    // A failed QCOMPARE leaves the slot, so from here on isNumber also tells whether the optional
    // holds a value to read.
    if (isNumber)
        QCOMPARE(*number, value);
}

void TestCommon::describeError_data()
{
    QTest::addColumn<ErrorCode>("code");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("reason after a colon") << ErrorCode::CannotWrite << "Permission denied"
                                          << "The file cannot be written: Permission denied.";
    // The reason already ends in a full stop, and the sentence must not get a second one.
    QTest::newRow("a reason with its own full stop")
        << ErrorCode::CannotOpen << "The system cannot find the file specified."
        << "The file cannot be opened: The system cannot find the file specified.";
    QTest::newRow("no reason, no colon") << ErrorCode::NotBm << ""
                                         << "The file is no Windows bitmap.";
    QTest::newRow("offending text") << ErrorCode::JascNotANumber << "x"
                                    << "A colour component is not a number: x.";
    // For this code the reason is the whole message: no sentence before it and no full stop added.
    QTest::newRow("an entry's message stands as it is")
        << ErrorCode::BadEntry << "Index must be between 0 and 255"
        << "Index must be between 0 and 255";
}

void TestCommon::describeError()
{
    QFETCH(ErrorCode, code);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QCOMPARE(describe(Error { code, reason }), text);
}

void TestCommon::resultHoldsValueOrError()
{
    const Result<QString> value(QStringLiteral("abc"));
    QVERIFY(value.ok());
    QVERIFY(bool(value));
    QCOMPARE(*value, QStringLiteral("abc"));
    QCOMPARE(value->size(), 3);

    const Result<QString> failed(Error { ErrorCode::CannotOpen, QStringLiteral("gone") });
    QVERIFY(!failed.ok());
    QVERIFY(!failed);
    QCOMPARE(failed.error().code, ErrorCode::CannotOpen);
    QCOMPARE(failed.error().reason, QStringLiteral("gone"));

    Result<QString> movable(QStringLiteral("moved"));
    // Takes the string out of an expiring result. Only the taken value is checked, since a
    // moved-from object promises no particular content.
    const QString taken = std::move(movable).value();
    QCOMPARE(taken, QStringLiteral("moved"));
}

void TestCommon::voidResult()
{
    // There is no value to hand over, so default construction stands for success.
    const Result<void> done;
    QVERIFY(done.ok());
    const Result<void> failed(Error { ErrorCode::AlreadyExists, {} });
    QVERIFY(!failed);
    QCOMPARE(failed.error().code, ErrorCode::AlreadyExists);
}

// An empty cell means that the variable is not set while the row runs.
void TestCommon::windowingFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<Windowing>("expected");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray()
                                 << Windowing::Other;
    QTest::newRow("DISPLAY alone")
        << QByteArray() << QByteArray() << QByteArray(":0") << Windowing::X11;
    // Both variables are set when a Wayland session also runs an X11 server, so WAYLAND_DISPLAY
    // has to win over DISPLAY.
    QTest::newRow("Wayland with its X11 server")
        << QByteArray() << QByteArray("wayland-1") << QByteArray(":0") << Windowing::Wayland;
    // An explicit QT_QPA_PLATFORM outranks the session's variables, and only the name before the
    // colon counts.
    QTest::newRow("xcb asked for, options after the colon")
        << QByteArray("xcb:nograb") << QByteArray("wayland-1") << QByteArray() << Windowing::X11;
    // Of a list the first entry decides, and "wayland-egl" counts as Wayland although it is not
    // the bare name.
    QTest::newRow("wayland first in a list")
        << QByteArray("wayland-egl;xcb") << QByteArray() << QByteArray(":0") << Windowing::Wayland;
    // A named platform that is neither X11 nor Wayland gives Other; DISPLAY is not consulted as a
    // fallback.
    QTest::newRow("a platform of Qt's own")
        << QByteArray("offscreen") << QByteArray() << QByteArray(":0") << Windowing::Other;
}

void TestCommon::windowingFromEnvironment()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(Windowing, expected);
    // The order must match that of values below, as both are walked with one index.
    const QByteArray names[] = { "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY" };
    const QByteArray values[] = { platform, waylandDisplay, display };
    QByteArray saved[3];
    for (int i = 0; i < 3; ++i) {
        saved[i] = qgetenv(names[i]);
        if (values[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], values[i]);
    }
    // Read while the row's variables are in force. The comparison waits until they are set back,
    // because a failing QCOMPARE returns at once and would leave the changed environment to later
    // rows.
    const Windowing seen = detectWindowing();
    for (int i = 0; i < 3; ++i) {
        if (saved[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], saved[i]);
    }
#ifdef Q_OS_WIN
    // A Windows program is on Windows' desktop whatever the Unix variables say.
    expected = Windowing::Windows;
#endif
    QCOMPARE(seen, expected);
}

// No window system is needed even for the windowing rows, as they depend on environment variables
// alone.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
