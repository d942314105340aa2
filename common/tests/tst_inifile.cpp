/*
 * Pins down, byte for byte, how IniFile and IniBatch read and write settings files. Each function
 * ending in _data fills a table, and the slot of the same name runs once for each row, after
 * init() has given it an empty temporary folder. Where a starting file is needed it is laid down
 * as raw bytes; the test then goes through the class and compares the value returned or the whole
 * file. The batch test takes the single calls as its reference, so a change to one class has to be
 * matched in the other. The last test puts a FIFO, a device link, an oversized file and an
 * ordinary link in place of the file and checks what is read, what is refused and what stays
 * untouched.
 */
#include "HostileFiles.h"
#include "IniFile.h"
#include "SymbolicLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A write that must succeed; on failure the reason is shown.
#define QVERIFY_WRITTEN(expr)                                                                      \
    do {                                                                                           \
        const kit::Result<void> written_ = (expr);                                                 \
        QVERIFY2(written_, written_ ? "" : qPrintable(kit::describe(written_.error())));           \
    } while (false)

using namespace kit;

// Qt Test finds the tests through the private slots. It treats init() and names ending in _data
// specially, so a table has to keep the name of its test with that ending.
class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    void init();

    void readString_data();
    void readString();
    void readStringWithoutFile();

    void parseInteger_data();
    void parseInteger();
    void readIntegerAndBool_data();
    void readIntegerAndBool();

    void write_data();
    void write();
    void writeIntegerAndBoolForms();
    void rewritingAValueKeepsTheFile_data();
    void rewritingAValueKeepsTheFile();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void writeThatCannotReadTheOldFileChangesNothing();
    void writeIntoMissingFolderFails();

    void batchMatchesSingleCalls_data();
    void batchMatchesSingleCalls();
    void hostileFiles_data();
    void hostileFiles();

private:
    // This is only a name: nothing is created here, so a test that does not call put() starts
    // without a file.
    QString path() const { return dir_->filePath(QStringLiteral("pimsel.ini")); }
    void put(const QByteArray &bytes) const;
    QByteArray contents() const;

    // Held by pointer so that init() can put a fresh folder in its place. It is null until the
    // first init(), so path() must not be called before that.
    std::unique_ptr<QTemporaryDir> dir_;
};

// Runs before each test function and again before each data row, so no row sees a file left by an
// earlier one. The assignment destroys the previous QTemporaryDir, which removes its folder.
void TestIniFile::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// WriteOnly empties an existing file first. The Text flag is left out, so no line end is
// translated and the CRs and LFs of the tables reach the disk as they stand.
void TestIniFile::put(const QByteArray &bytes) const
{
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Read without the Text flag too, so a CR LF stays visible in a comparison. A file that cannot be
// opened gives a marker that no table expects, and so cannot pass for an empty file.
QByteArray TestIniFile::contents() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The key 1n stands under form2 only. Asking for it in position therefore shows that the
    // search ends at the next header.
    const QByteArray twoSections = "[position]\nleft=12\ntop=34\n[form2]\n1n=note\n";
    QTest::newRow("plain value") << twoSections << "position"
                                 << "top"
                                 << "34";
    QTest::newRow("section and key in other case") << twoSections << "POSITION"
                                                   << "Left"
                                                   << "12";
    QTest::newRow("key of another section is not found") << twoSections << "position"
                                                         << "1n"
                                                         << "<default>";
    QTest::newRow("missing section") << twoSections << "zoom"
                                     << "left"
                                     << "<default>";
    QTest::newRow("missing key") << twoSections << "form2"
                                 << "2n"
                                 << "<default>";
    // A key that is present without a value must be told apart from a missing key; only the latter
    // gives the default.
    QTest::newRow("empty value is empty, not the default") << QByteArray("[s]\nk=\n") << "s"
                                                           << "k"
                                                           << "";
    // Spaces and tabs go from before the header, from both sides of the key and from both ends of
    // the value, while the one between the two words stays.
    QTest::newRow("blanks round key and value")
        << QByteArray("  [s]\n \t k \t=  some text \t \n") << "s"
        << "k"
        << "some text";
    QTest::newRow("double quotes stripped") << QByteArray("[s]\nk=\"quoted\"\n") << "s"
                                            << "k"
                                            << "quoted";
    QTest::newRow("single quotes stripped") << QByteArray("[s]\nk='quoted'\n") << "s"
                                            << "k"
                                            << "quoted";
    // The outer blanks have to go before the quotes, and nothing may be trimmed afterwards. The
    // first step leaves the quoted text, the second leaves x with two blanks on either side.
    QTest::newRow("blanks inside the quotes kept") << QByteArray("[s]\nk= \"  x  \" \n") << "s"
                                                   << "k"
                                                   << "  x  ";
    QTest::newRow("only one pair of quotes") << QByteArray("[s]\nk=\"\"x\"\"\n") << "s"
                                             << "k"
                                             << "\"x\"";
    QTest::newRow("unmatched quotes kept") << QByteArray("[s]\nk=\"x'\n") << "s"
                                           << "k"
                                           << "\"x'";
    // The one quote is both the first and the last character of the value. A strip that compared
    // only the two ends would take it for a pair.
    QTest::newRow("a lone quote kept") << QByteArray("[s]\nk=\"\n") << "s"
                                       << "k"
                                       << "\"";
    QTest::newRow("inner quotes kept") << QByteArray("[s]\nk=a \"b\"\n") << "s"
                                       << "k"
                                       << "a \"b\"";
    QTest::newRow("equals sign in the value") << QByteArray("[s]\nk=a=b\n") << "s"
                                              << "k"
                                              << "a=b";
    // K differs from k in case alone, so both lines name the same key and the earlier one is read.
    QTest::newRow("first of two keys wins") << QByteArray("[s]\nk=1\nK=2\n") << "s"
                                            << "k"
                                            << "1";
    QTest::newRow("first of two sections wins") << QByteArray("[s]\nk=1\n[S]\nk=2\n") << "s"
                                                << "k"
                                                << "1";
    // The bare k does not end the search with an empty value; the next line still gets its turn.
    QTest::newRow("line without equals sign is no key") << QByteArray("[s]\nk\nk=found\n") << "s"
                                                        << "k"
                                                        << "found";
    QTest::newRow("CRLF lines") << QByteArray("[s]\r\nk=v\r\n") << "s"
                                << "k"
                                << "v";
    // Taking off the CR LF leaves one more CR behind the v, and that has to go as well.
    QTest::newRow("CR before the CR LF end is no part of the value")
        << QByteArray("[s]\r\nk=v\r\r\n") << "s"
        << "k"
        << "v";
    QTest::newRow("CRs before an LF end") << QByteArray("[s]\nk=v\r\r\r\n") << "s"
                                          << "k"
                                          << "v";
    // The CRs must be gone before the quotes are looked for. With one left, the value would end in
    // a CR instead of a quote and the pair would stay on.
    QTest::newRow("CR before CR LF after quotes") << QByteArray("[s]\r\nk=\" v \"\r\r\n") << "s"
                                                  << "k"
                                                  << " v ";
    QTest::newRow("CR CR at the end of the file") << QByteArray("[s]\nk=v\r\r") << "s"
                                                  << "k"
                                                  << "v";
    QTest::newRow("last line without a break") << QByteArray("[s]\nk=v") << "s"
                                               << "k"
                                               << "v";
    QTest::newRow("UTF-8 note") << QByteArray("[s]\nk=gr\xc3\xb8n\n") << "s"
                                << "k" << QString::fromUtf8("gr\xc3\xb8n");
    // The byte F8 is not valid UTF-8, so this value has to be read as 8-bit text instead. The
    // result is the same string as in the row before.
    QTest::newRow("8-bit note from an older file") << QByteArray("[s]\nk=gr\xf8n\n") << "s"
                                                   << "k" << QString::fromUtf8("gr\xc3\xb8n");
    QTest::newRow("3000 characters cut to 2047")
        << QByteArray("[s]\nk=" + QByteArray(3000, 'x') + "\n") << "s"
        << "k" << QString(2047, u'x');
    // With its quotes this value is 2049 characters long, yet all 2047 inside must come back.
    // Cutting before the quotes are stripped would lose the closing quote and leave the opening
    // one standing.
    QTest::newRow("2047 characters whole")
        << QByteArray("[s]\nk=\"" + QByteArray(2047, 'y') + "\"\n") << "s"
        << "k" << QString(2047, u'y');
}

// The default is a text that no row holds as a value, so a found value, even an empty one, cannot
// be mistaken for a missing key.
void TestIniFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    put(file);
    QCOMPARE(IniFile(path()).readString(section, key, QStringLiteral("<default>")), expected);
}

// Without a file each read hands back the default it was given, and reading must not create the
// file as a side effect.
void TestIniFile::readStringWithoutFile()
{
    const IniFile ini(path());
    QCOMPARE(ini.readString("position", "left", "dflt"), QStringLiteral("dflt"));
    QCOMPARE(ini.readInteger("position", "left", 100), 100);
    QCOMPARE(ini.readBool("zoom", "RBut4x", true), true);
    QVERIFY(!QFile::exists(path()));
}

// The value column is compared only where converts is true; the 0 in the refused rows is a filler.
void TestIniFile::parseInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("converts");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "546" << true << 546;
    QTest::newRow("negative decimal") << "-2147483633" << true << -2147483633;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    // Written as a subtraction because 2147483648 does not fit in an int, so that literal with a
    // minus in front would not have the type int.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("too large") << "2147483648" << false << 0;
    QTest::newRow("too small") << "-2147483649" << false << 0;
    QTest::newRow("0x hexadecimal") << "0x1F" << true << 31;
    QTest::newRow("0X hexadecimal") << "0Xff" << true << 255;
    // Hexadecimal is taken as a 32-bit pattern in two's complement. 0x8000000F is 2147483663, and
    // less 4294967296 that gives -2147483633. A decimal number of that size is refused, as the row
    // "too large" shows.
    QTest::newRow("dollar hexadecimal") << "$8000000F" << true << -2147483633;
    QTest::newRow("hexadecimal wraps") << "0xFFFFFFFF" << true << -1;
    // The value decides, not the number of digits. This row and the next both have nine digits,
    // but here they make 16, while $100000000 needs 33 bits and is refused.
    QTest::newRow("leading zeros in hexadecimal") << "$000000010" << true << 16;
    QTest::newRow("hexadecimal too large") << "$100000000" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("dollar alone") << "$" << false << 0;
    QTest::newRow("bad hex digit") << "0x1G" << false << 0;
    // A sign is accepted in front of decimal digits, but not in front of a hexadecimal prefix.
    QTest::newRow("signed hexadecimal") << "-$5" << false << 0;
    QTest::newRow("trailing letters") << "12a" << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
}

void TestIniFile::parseInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, converts);
    QFETCH(int, value);
    const std::optional<int> parsed = parseSettingsInteger(text);
    // A mismatch returns from the test here, so the optional is dereferenced below only when it
    // holds a value.
    QCOMPARE(parsed.has_value(), converts);
    if (converts)
        QCOMPARE(*parsed, value);
}

void TestIniFile::readIntegerAndBool_data()
{
    QTest::addColumn<QByteArray>("value"); // the line "k=" + value; "-" for no line at all
    QTest::addColumn<int>("integer"); // readInteger with default 30
    QTest::addColumn<bool>("boolFalse"); // readBool with default false
    QTest::addColumn<bool>("boolTrue"); // readBool with default true
    QTest::newRow("missing") << QByteArray("-") << 30 << false << true;
    // An empty value counts as one that does not convert, so the default 30 and both bool defaults
    // come back.
    QTest::newRow("empty") << QByteArray("") << 30 << false << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false << false;
    QTest::newRow("one") << QByteArray("1") << 1 << true << true;
    QTest::newRow("any other number is true") << QByteArray("-1") << -1 << true << true;
    // The value gets the same clean-up as in readString: the blanks go, then the quotes, and the
    // 0x10 that is left converts to 16.
    QTest::newRow("quoted and blank") << QByteArray("  \"0x10\" ") << 16 << true << true;
    QTest::newRow("words do not convert") << QByteArray("yes") << 30 << false << true;
}

// The bool is read with both defaults to tell a stored value from a fallback. For 0 both reads
// give false, while for yes each read gives its own default back.
void TestIniFile::readIntegerAndBool()
{
    QFETCH(QByteArray, value);
    QFETCH(int, integer);
    QFETCH(bool, boolFalse);
    QFETCH(bool, boolTrue);
    // The marker row still gets a file with section s in it, so what is missing is the key and not
    // the section. The whole value is compared with the marker, so the row with -1 is not caught
    // by it.
    put(value == "-" ? QByteArray("[s]\nother=1\n") : "[s]\nk=" + value + "\n");
    const IniFile ini(path());
    QCOMPARE(ini.readInteger("s", "k", 30), integer);
    QCOMPARE(ini.readBool("s", "k", false), boolFalse);
    QCOMPARE(ini.readBool("s", "k", true), boolTrue);
}

// The last column is the entire file, so a row also fails when a byte outside the written value
// changes.
void TestIniFile::write_data()
{
    QTest::addColumn<QByteArray>("before"); // "-": no file
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("creates the file") << QByteArray("-") << "position"
                                      << "left"
                                      << "100" << QByteArray("[position]\nleft=100\n");
    // The comment, the odd blanks and the empty line are there to show what a write leaves alone.
    // In the row below, "left = 5   " becomes "left =7": the line is kept up to its equals sign
    // and everything after that is replaced, trailing blanks included.
    const QByteArray busy = "; made by hand\n[position]\nleft = 5   \n top=6\n\n[zoom]\nRBut1x=0\n";
    QTest::newRow("replaces in place, everything else kept")
        << busy << "position"
        << "left"
        << "7" << QByteArray("; made by hand\n[position]\nleft =7\n top=6\n\n[zoom]\nRBut1x=0\n");
    QTest::newRow("names in other case replace the existing key")
        << busy << "ZOOM"
        << "rbut1X"
        << "1"
        << QByteArray("; made by hand\n[position]\nleft = 5   \n top=6\n\n[zoom]\nRBut1x=1\n");
    // The line goes in after top=6 and not right before the next header, so the empty line still
    // parts the two sections.
    QTest::newRow("new key after the section's last line")
        << busy << "position"
        << "width"
        << "546"
        << QByteArray(
               "; made by hand\n[position]\nleft = 5   \n top=6\nwidth=546\n\n[zoom]\nRBut1x=0\n");
    QTest::newRow("new key in a section without keys")
        << QByteArray("[form2]\n[zoom]\n") << "form2"
        << "1"
        << "-2147483633" << QByteArray("[form2]\n1=-2147483633\n[zoom]\n");
    // The missing break is added in front of the new line, not behind it. The file had no final
    // break and still has none.
    QTest::newRow("new key at the end of a file without a final break")
        << QByteArray("[s]\na=1") << "s"
        << "b"
        << "2" << QByteArray("[s]\na=1\nb=2");
    // The CR at the end is completed to a CR LF like the one after the header, with no second
    // break added. Taking the CR for part of the value would leave a stray CR in the middle of the
    // file.
    QTest::newRow("new key after a last line ending in a lone carriage return")
        << QByteArray("[s]\r\na=1\r") << "s"
        << "b"
        << "2" << QByteArray("[s]\r\na=1\r\nb=2");
    QTest::newRow("new section after a last line ending in a lone carriage return")
        << QByteArray("[s]\r\na=1\r") << "zoom"
        << "RBut1x"
        << "1" << QByteArray("[s]\r\na=1\r\n[zoom]\r\nRBut1x=1\r\n");
    // Unlike a key added at the end, a new section ends with a line break even where the file had
    // none.
    QTest::newRow("new section at the end")
        << QByteArray("[position]\nleft=1") << "form2"
        << "1h"
        << "FF0000" << QByteArray("[position]\nleft=1\n[form2]\n1h=FF0000\n");
    // Added lines take the line end already used in the file. A newly created file, as in the
    // first row, gets LF.
    QTest::newRow("CRLF file keeps CRLF")
        << QByteArray("[position]\r\nleft=1\r\n") << "zoom"
        << "RBut2x"
        << "1" << QByteArray("[position]\r\nleft=1\r\n[zoom]\r\nRBut2x=1\r\n");
    QTest::newRow("old blanks replaced by the new ones")
        << QByteArray("[form2]\n1n=   old\n") << "form2"
        << "1n"
        << "  new" << QByteArray("[form2]\n1n=  new\n");
    QTest::newRow("old blanks go when the new value has none")
        << QByteArray("[s]\nk= \t old\n") << "s"
        << "k"
        << "new" << QByteArray("[s]\nk=new\n");
    QTest::newRow("a value of blanks only is replaced whole") << QByteArray("[s]\nk=    \n") << "s"
                                                              << "k"
                                                              << "v" << QByteArray("[s]\nk=v\n");
    // Both CRs belong to the line end here, so just the old text is replaced. This agrees with
    // reading, where such CRs are no part of the value either.
    QTest::newRow("value replaced before a CR CR LF end, the end kept")
        << QByteArray("[s]\r\nk=old\r\r\nn=1\r\n") << "s"
        << "k"
        << "new" << QByteArray("[s]\r\nk=new\r\r\nn=1\r\n");
    QTest::newRow("empty value") << QByteArray("[s]\nk=old\n") << "s"
                                 << "k"
                                 << "" << QByteArray("[s]\nk=\n");
    QTest::newRow("blanks and quotes written as given")
        << QByteArray("-") << "form2"
        << "1n"
        << "  \"x\" " << QByteArray("[form2]\n1n=  \"x\" \n");
    // Each CR and each LF becomes one blank, so the CR LF leaves two and the later LF one. Written
    // as they are, the breaks would start a section zoom of their own inside the file.
    QTest::newRow("line breaks in a value stay on its line")
        << QByteArray("[s]\nk=old\n") << "s"
        << "k"
        << "a\r\n[zoom]\nRBut1x=1" << QByteArray("[s]\nk=a  [zoom] RBut1x=1\n");
    // The F8 in the other line is not valid UTF-8. Decoding the whole file and encoding it again
    // would change that byte, so lines that are not written to have to be carried over as bytes.
    QTest::newRow("8-bit bytes of other lines kept") << QByteArray("[s]\nn=gr\xf8n\nk=1\n") << "s"
                                                     << "k"
                                                     << "2" << QByteArray("[s]\nn=gr\xf8n\nk=2\n");
}

void TestIniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    if (before != "-")
        put(before);
    IniFile ini(path());
    QVERIFY_WRITTEN(ini.writeString(section, key, value));
    // The file is read back from the disk, so the write must have reached it by the time
    // writeString returns.
    QCOMPARE(contents(), after);
}

void TestIniFile::writeIntegerAndBoolForms()
{
    IniFile ini(path());
    // The pattern 0x8000000F becomes the int -2147483633, and it is that signed decimal which
    // lands in the file, not the hexadecimal form.
    QVERIFY_WRITTEN(ini.writeInteger("form2", "1", static_cast<int>(0x8000000Fu)));
    QVERIFY_WRITTEN(ini.writeBool("zoom", "RBut1x", false));
    QVERIFY_WRITTEN(ini.writeBool("zoom", "RBut2x", true));
    // The two bools are stored as 0 and 1, and the second zoom key joins the section that the
    // first one created.
    QCOMPARE(contents(), QByteArray("[form2]\n1=-2147483633\n[zoom]\nRBut1x=0\nRBut2x=1\n"));
    QCOMPARE(ini.readInteger("form2", "1", 0), -2147483633);
}

// What the colour bank does at every close: the same notes written again.
void TestIniFile::rewritingAValueKeepsTheFile_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("note with leading blanks") << "   note";
    QTest::newRow("note with trailing blanks") << "note   ";
    QTest::newRow("blanks inside quotes") << "\"  note \"";
    QTest::newRow("blanks only") << "   ";
}

void TestIniFile::rewritingAValueKeepsTheFile()
{
    QFETCH(QString, value);
    put("[form2]\r\n1n=old\r\n2n=x\r\n");
    IniFile ini(path());
    QVERIFY_WRITTEN(ini.writeString("form2", "1n", value));
    const QByteArray first = contents();
    QCOMPARE(first, "[form2]\r\n1n=" + value.toUtf8() + "\r\n2n=x\r\n");
    // If the blanks already behind the equals sign were kept, "   note" would gain three more each
    // time and stand behind twelve after these three rounds. The repeated write must find the file
    // as it is and leave the same bytes.
    for (int close = 0; close < 3; ++close)
        QVERIFY_WRITTEN(ini.writeString("form2", "1n", value));
    QCOMPARE(contents(), first);
}

// Reading is not the mirror of writing. Outer blanks and one pair of quotes go into the file as
// given and are dropped on the way back.
void TestIniFile::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << "a note"
                           << "a note";
    QTest::newRow("leading and trailing blanks dropped") << "   a note  "
                                                         << "a note";
    QTest::newRow("enclosing quotes dropped") << "\"a note\""
                                              << "a note";
    QTest::newRow("3000 characters come back as 2047")
        << QString(3000, u'n') << QString(2047, u'n');
    QTest::newRow("non-ASCII") << QString::fromUtf8("bl\xc3\xa5 \xe2\x82\xac")
                               << QString::fromUtf8("bl\xc3\xa5 \xe2\x82\xac");
}

void TestIniFile::writtenValuesReadBack()
{
    QFETCH(QString, written);
    QFETCH(QString, read);
    IniFile ini(path());
    QVERIFY_WRITTEN(ini.writeString("form2", "3n", written));
    // The second key is added after the first, so a very long line that upset the search for a
    // section or the place of a new line would show in 4n.
    QVERIFY_WRITTEN(ini.writeString("form2", "4n", QStringLiteral("after")));
    QCOMPARE(ini.readString("form2", "3n", QString()), read);
    QCOMPARE(ini.readString("form2", "4n", QString()), QStringLiteral("after"));
}

// A file that cannot be read is handled in two ways: a write fails and gives a reason, while a
// read quietly falls back to the default.
void TestIniFile::writeThatCannotReadTheOldFileChangesNothing()
{
    // A folder where the file should be: it cannot be read, so it must not be replaced.
    QVERIFY(QDir(dir_->path()).mkdir("pimsel.ini"));
    IniFile ini(path());
    const Result<void> written = ini.writeString("position", "left", "1");
    QVERIFY(!written);
    QVERIFY(!written.error().reason.isEmpty());
    QVERIFY(QFileInfo(path()).isDir());
    QCOMPARE(ini.readInteger("position", "left", 100), 100);
}

// The write does not create the missing folder. The error text depends on the path alone, so it
// can be asked for without a failed write, as the relative file below shows.
void TestIniFile::writeIntoMissingFolderFails()
{
    const QString missing = dir_->filePath("no such folder/pimsel.ini");
    IniFile ini(missing);
    QVERIFY(!ini.writeInteger("position", "left", 1));
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(ini.writeErrorText(), "Unable to write to " + missing);

    // The message names the full path even when the file was given relative to the
    // working directory.
    const IniFile relative(QStringLiteral("pimsel.ini"));
    QCOMPARE(relative.writeErrorText(),
        "Unable to write to " + QDir::current().absoluteFilePath("pimsel.ini"));
}

// Each row is a starting file for the same list of steps. The rows differ in line ends, repeated
// names, stray header-like lines and empty space, which decide where a new line has to go.
void TestIniFile::batchMatchesSingleCalls_data()
{
    QTest::addColumn<QByteArray>("file"); // "-": no file

    QTest::newRow("no file") << QByteArray("-");
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("plain") << QByteArray("[position]\nleft=12\ntop=34\n[form2]\n1n=note\n");
    QTest::newRow("CRLF") << QByteArray("[position]\r\nleft=12\r\n[zoom]\r\nRBut1x=1\r\n");
    QTest::newRow("last line without a break") << QByteArray("[position]\nleft=1");
    QTest::newRow("lone CR at the end of a CRLF file") << QByteArray("[s]\r\na=1\r");
    QTest::newRow("lone CR at the end, no CRLF before") << QByteArray("[position]\nleft=1\r");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF[position]\nleft=3\n");
    QTest::newRow("only a byte order mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("same section twice, in other case")
        << QByteArray("[position]\nleft=1\n[zoom]\n[POSITION]\nleft=2\ntop=5\n");
    QTest::newRow("same key twice") << QByteArray("[form2]\n1n=first\n1N=second\n");
    QTest::newRow("keys before the first section") << QByteArray("left=9\ntop=8\n[form2]\n");
    QTest::newRow("blank lines and blanks")
        << QByteArray("\n\n[position]\n\n  \n\t\nleft = 5  \n\n\n[zoom]\n\n");
    QTest::newRow("section without keys at the end, no break")
        << QByteArray("[a]\nk=1\n[position]");
    QTest::newRow("carriage returns inside lines")
        << QByteArray("[position]\nleft=1\r\r\ntop=2\r \n\r\n[form2]\r");
    QTest::newRow("lines that look almost like headers")
        << QByteArray("[position\nleft=4\n[=x\n]\n[]\n[position]x\ntop=1\n");
    QTest::newRow("non-ASCII names") << QByteArray("[Gr\xc3\xb8n]\n\xc3\x86ble=1\n[gr\xf8n]\n");
    // New keys of position belong right after left=1, far ahead of the next header, so finding the
    // place means passing over all the empty lines.
    QTest::newRow("10000 empty lines between sections")
        << QByteArray("[position]\nleft=1\n" + QByteArray(10000, '\n') + "[form2]\n1n=x\n");
}

void TestIniFile::batchMatchesSingleCalls()
{
    QFETCH(QByteArray, file);
    // Reads and writes of every kind: existing and new keys and sections,
    // names in other case, reads after writes, a key that makes a header
    // line, and names with line breaks in them.
    struct Step {
        // Chooses writeString or readString; a reading step leaves its value empty.
        bool write;
        QString section;
        QString key;
        QString value;
    };
    // The order matters, since later steps work on what earlier ones left behind. Writing the key
    // [x with the value ] gives the line [x=], which is a header for the section x=, so the batch
    // has to notice a section that came in through a key. The literals with \xa6 are split because
    // B and b are hexadecimal digits and would otherwise be read as part of the escape.
    const QList<Step> steps {
        { false, "position", "left", {} },
        { true, "position", "left", "7" },
        { false, "POSITION", "Left", {} },
        { false, "position", "top", {} },
        { true, "form2", "1n", "a note" },
        { true, "FORM2", "1N", "  \"again\" " },
        { false, "form2", "1n", {} },
        { true, "zoom", "RBut1x", "1" },
        { false, "zoom", "rbut1x", {} },
        { true, "Added", "k", "v" },
        { true, "added", "k2", "v2" },
        { false, "ADDED", "K2", {} },
        { true, "position", "width", QString(3000, u'w') },
        { false, "position", "width", {} },
        { true, "position", "[x", "]" },
        { false, "x=", "anything", {} },
        { true, "x=", "y", "in the new header's section" },
        { false, QString::fromUtf8("GR\xc3\x98N"),
            QString::fromUtf8("\xc3\xa6"
                              "BLE"),
            {} },
        { true, QString::fromUtf8("gr\xc3\xb8n"),
            QString::fromUtf8("\xc3\xa6"
                              "ble"),
            "2" },
        { true, "form2", "a\nb", "1" },
        { false, "form2", "b", {} },
        { true, "new\r\nsection", "k", "v" },
        { false, "section", "k", {} },
        { true, "position", "left", "8" },
        { true, "s", "b", "2" },
        { false, "s", "a", {} },
    };

    // Each writer gets a folder of its own, so both files can have the same name without touching
    // each other.
    QTemporaryDir singleDir;
    QTemporaryDir batchDir;
    const QString singlePath = singleDir.filePath("pimsel.ini");
    const QString batchPath = batchDir.filePath("pimsel.ini");
    for (const QString &path : { singlePath, batchPath }) {
        if (file == "-")
            continue;
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file), file.size());
    }
    IniFile single(singlePath);
    // The braces matter: with round brackets this line would declare a function named batch.
    IniBatch batch { IniFile(batchPath) };
    for (const Step &step : steps) {
        if (step.write) {
            QVERIFY_WRITTEN(single.writeString(step.section, step.key, step.value));
            QVERIFY_WRITTEN(batch.writeString(step.section, step.key, step.value));
        } else {
            // The batch has to see its own writes here, although its file on the disk still has
            // the old bytes. The single calls have already written theirs.
            QCOMPARE(batch.readString(step.section, step.key, "<default>"),
                single.readString(step.section, step.key, "<default>"));
        }
    }
    QCOMPARE(batch.readInteger("position", "left", 0), single.readInteger("position", "left", 0));
    QCOMPARE(batch.readBool("zoom", "RBut1x", false), single.readBool("zoom", "RBut1x", false));
    // Nothing is written before the commit, and the commit writes what the
    // single calls wrote one by one.
    QFile before(batchPath);
    if (file == "-")
        QVERIFY(!before.exists());
    else
        QVERIFY(before.open(QIODevice::ReadOnly) && before.readAll() == file);
    // Closed first: Windows replaces no file that is open without sharing.
    before.close();
    QVERIFY_WRITTEN(batch.commit());
    QFile a(singlePath);
    QFile b(batchPath);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // Comparing bytes and not values means that the places of new lines, the line ends and the
    // blanks have to agree too.
    QCOMPARE(b.readAll(), a.readAll());
}

void TestIniFile::hostileFiles_data()
{
    // What stands at pimsel.ini, holding or pointing to "[position]\nleft=12\n"
    // where it holds anything.
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("left"); // read with the default 100
    QTest::addColumn<bool>("written"); // whether a write succeeds
    QTest::newRow("FIFO: read at once as missing, never replaced") << "fifo" << 100 << false;
    QTest::newRow("link to /dev/zero: refused, never replaced") << "zero" << 100 << false;
    // The file does begin with left=12, and still the default is expected: a file over the bound
    // is refused as a whole, not read up to the bound.
    QTest::newRow("file longer than the bound: refused, never replaced") << "long" << 100 << false;
    QTest::newRow("link to a settings file kept elsewhere: followed") << "link" << 12 << true;
}

void TestIniFile::hostileFiles()
{
    QFETCH(QString, place);
    QFETCH(int, left);
    QFETCH(bool, written);
    const QString elsewhere = dir_->filePath("dotfiles/pimsel.ini");
    const QByteArray settings("[position]\nleft=12\n");
    // The helper's result serves as the condition and also as the reason shown for skipping this
    // row.
    if (place == "fifo" && fifosUnavailable())
        QSKIP(fifosUnavailable());
    if ((place == "zero" || place == "link") && symbolicLinksUnavailable())
        QSKIP(symbolicLinksUnavailable());
    // Opening a FIFO for reading normally waits until a writer opens it, and no writer comes here.
    // Reading /dev/zero, in the next case, never reaches an end.
    if (place == "fifo")
        QVERIFY(makeFifo(path()));
    if (place == "zero")
        QVERIFY(makeSymbolicLink("/dev/zero", path()));
    if (place == "long") {
        put(settings);
        // Growing the file keeps the settings at its front, so a reader that ignored the bound
        // would find 12 and fail the row.
        QVERIFY(QFile(path()).resize(IniFile::maxFileBytes + 1)); // sparse: no room on the disk
    }
    if (place == "link") {
        QVERIFY(QDir(dir_->path()).mkdir("dotfiles"));
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::WriteOnly) && target.write(settings) == settings.size());
        QVERIFY(makeSymbolicLink(elsewhere, path()));
    }
    // Taken before the classes touch the path, so that the checks at the end can tell an object
    // left alone from one put in its place.
    const std::optional<FileIdentity> old = identityOf(path());
    QVERIFY(old);

    // Declared outside the block because it is checked after it, while the watchdog lives only
    // inside.
    Result<void> failure;
    {
        // A read that waits or reads without end fails here instead of hanging the run.
        const Watchdog watchdog(std::chrono::seconds(60));
        IniFile ini(path());
        QCOMPARE(ini.readInteger("position", "left", 100), left);
        failure = ini.writeInteger("position", "top", 5);
        // The batch is made after top has been written, so in the link row it starts from a file
        // that already holds top=5 and adds width after it.
        IniBatch batch(ini);
        QCOMPARE(batch.readInteger("position", "left", 100), left);
        // In the refused rows the batch must already report the failure at the write, and the
        // commit must fail as well.
        QCOMPARE(batch.writeInteger("position", "width", 6).ok(), written);
        QCOMPARE(batch.commit().ok(), written);
    }

    QCOMPARE(failure.ok(), written);
    if (!failure)
        QVERIFY(!failure.error().reason.isEmpty());
    const std::optional<FileIdentity> now = identityOf(path());
    QVERIFY(now);
    QCOMPARE(now->kind, old->kind);
    // For the followed link the new lines must have arrived in the target. In the refused rows
    // nothing may have changed, so size and number are compared too.
    if (written) {
        QFile target(elsewhere);
        QVERIFY(target.open(QIODevice::ReadOnly));
        QCOMPARE(target.readAll(), settings + "top=5\nwidth=6\n");
    } else {
        QCOMPARE(now->size, old->size);
        QCOMPARE(now->number, old->number);
    }
}

// No window is needed, so these tests run on a QCoreApplication and do not need a display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
