#include "BmpFile.h"
#include "FileSizeLimit.h"
#include "ReadOnlyFolder.h"
#include "SymbolicLink.h"
#include "Dialog.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "Form1.h"
#include "PictureCapture.h"
#include "ScriptedCaptureSystem.h"
#include "ScriptedDialogs.h"
#include "TestPictures.h"
#include "Twips.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace glimmet;
using Kind = PictureCapture::Outcome::Kind;

using namespace glimmet::testing;

namespace {

bool samePixels(const QImage &a, const QImage &b)
{
    return !a.isNull()
        && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes glimmNNN.bmp for every number in [first, last], each holding its name.
void makeSeries(const QDir &dir, int first, int last)
{
    for (int n = first; n <= last; ++n)
        writeFile(dir.filePath(fileNameFor(n)), fileNameFor(n).toLatin1());
}

QStringList seriesIn(const QDir &dir)
{
    return dir.entryList({QStringLiteral("glimm*")}, QDir::AllEntries | QDir::System | QDir::Hidden,
                         QDir::Name);
}

quint32 le32(const QByteArray &bytes, int offset)
{
    return quint32(quint8(bytes[offset])) | quint32(quint8(bytes[offset + 1])) << 8
        | quint32(quint8(bytes[offset + 2])) << 16 | quint32(quint8(bytes[offset + 3])) << 24;
}

} // namespace

class TestGlimmet : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data();
    void fileNames();
    void nameSearch_data();
    void nameSearch();
    void anythingAtANameCountsAsTaken_data();
    void anythingAtANameCountsAsTaken();

    void bitmapIsAStandardFileWithThePixels();
    void bitmapKeepsAnEightBitColourTable();
    void bitmapNeverReplacesWhatExists_data();
    void bitmapNeverReplacesWhatExists();
    void failedBitmapLeavesNoFile();

    void picturesGoToTheNextFreeNames();
    void seriesFromEarlierRunIsSkipped();
    void textIsLeftAlone();
    void pictureFromBeforeTheStartIsNotSaved();
    void samePictureCopiedTwiceGivesTwoFiles();
    void counterWrapsAfter999();
    void lowerFreedNameWaitsForTheWrap();
    void failedWriteKeepsThePicture_data();
    void failedWriteKeepsThePicture();
    void fullSeriesAboveCounterNeverOverwrites();
    void allNamesTakenKeepsThePicture();
    void fileMadeBehindTheExistenceTestIsKept();
    void clipboardManagerRefill_data();
    void clipboardManagerRefill();

    void mainWindowLayout();
    void windowShowsTheSavedPicture();
    void windowSaysWhenAllNamesAreTaken();
    void failedWriteIsShownAndEnds();
    void infoBoxIsTheSameBoxEachTime();
    void closeEndsTheProgram_data();
    void closeEndsTheProgram();
};

void TestGlimmet::fileNames_data()
{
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
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("next");
    QTest::newRow("empty folder") << 0 << QList<int> {} << 0 << 1;
    QTest::newRow("0 to 4 taken") << 0 << QList<int> {0, 1, 2, 3, 4} << 5 << 6;
    QTest::newRow("gap below the counter is not used")
        << 11 << QList<int> {0, 1, 2, 4, 11} << 12 << 13;
    QTest::newRow("last name wraps the counter") << 999 << QList<int> {} << 999 << 0;
    QTest::newRow("none free above the counter") << 998 << QList<int> {998, 999} << -1 << 0;
}

void TestGlimmet::nameSearch()
{
    QFETCH(int, start);
    QFETCH(QList<int>, taken);
    QFETCH(int, found);
    QFETCH(int, next);
    QStringList asked;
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
        writeFile(path, "x");
    if (kind == "unreadable")
        QFile::setPermissions(path, {});
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("glimm000.bmp")));
    if ((kind == "link" || kind == "dangling") && kit::symbolicLinksUnavailable())
        QSKIP(kit::symbolicLinksUnavailable());
    if (kind == "link") {
        writeFile(dir.filePath("target"), "x");
        QVERIFY(kit::makeSymbolicLink(dir.filePath("target"), path));
    }
    if (kind == "dangling")
        QVERIFY(kit::makeSymbolicLink(dir.filePath("nowhere"), path));
    QCOMPARE(pathTaken(path), taken);
}

void TestGlimmet::bitmapIsAStandardFileWithThePixels()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    QImage source = picture(13, 5, 1).convertToFormat(QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(10, 20, 30, 0)); // alpha is dropped, colour kept
    QCOMPARE(writeNewBmpFile(path, source).result, BmpWrite::Result::Written);

    const QByteArray bytes = readFile(path);
    const int rowBytes = (13 * 3 + 3) / 4 * 4; // 24-bit rows padded to 4 bytes
    QCOMPARE(bytes.left(2), QByteArray("BM"));
    QCOMPARE(le32(bytes, 2), quint32(bytes.size()));
    QCOMPARE(le32(bytes, 10), 54u); // pixels right after the two headers
    QCOMPARE(le32(bytes, 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(int(le32(bytes, 18)), 13);
    QCOMPARE(int(le32(bytes, 22)), 5); // positive: bottom-up rows
    QCOMPARE(le32(bytes, 28) & 0xffff, 24u);
    QCOMPARE(le32(bytes, 30), 0u); // no compression
    QCOMPARE(bytes.size(), 54 + 5 * rowBytes);
    // Bottom-up: the first pixel stored is the bottom left one, in blue, green, red order.
    const QRgb bottomLeft = source.pixel(0, 4);
    QCOMPARE(quint8(bytes[54]), quint8(qBlue(bottomLeft)));
    QCOMPARE(quint8(bytes[56]), quint8(qRed(bottomLeft)));

    const QImage back(path);
    QVERIFY(samePixels(back, source.convertToFormat(QImage::Format_RGB32)));
    QCOMPARE(back.pixel(0, 0), qRgb(10, 20, 30));
}

void TestGlimmet::bitmapKeepsAnEightBitColourTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    QImage source(9, 3, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(i, 255 - i, (i * 5) & 255);
    source.setColorTable(table);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            source.setPixel(x, y, uint(x * 20 + y));
    QCOMPARE(writeNewBmpFile(path, source).result, BmpWrite::Result::Written);
    const QByteArray bytes = readFile(path);
    QCOMPARE(le32(bytes, 28) & 0xffff, 8u);
    const QImage back(path);
    QCOMPARE(back.format(), QImage::Format_Indexed8);
    QVERIFY(samePixels(back, source));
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
        writeFile(path, "earlier");
    if (kind == "link") {
        writeFile(target, "earlier");
        QVERIFY(kit::makeSymbolicLink(target, path));
    }
    if (kind == "dangling")
        QVERIFY(kit::makeSymbolicLink(target, path));
    if (kind == "folder")
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("glimm000.bmp")));

    QCOMPARE(writeNewBmpFile(path, picture(4, 4, 0)).result, BmpWrite::Result::AlreadyExists);
    if (kind == "file")
        QCOMPARE(readFile(path), QByteArray("earlier"));
    if (kind == "link")
        QCOMPARE(readFile(target), QByteArray("earlier"));
    if (kind == "dangling")
        QVERIFY(!QFileInfo::exists(target)); // the link was not followed
}

void TestGlimmet::failedBitmapLeavesNoFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone/glimm000.bmp"));
    const BmpWrite noFolder = writeNewBmpFile(missing, picture(4, 4, 0));
    QCOMPARE(noFolder.result, BmpWrite::Result::Failed);
    QVERIFY(!noFolder.reason.isEmpty());
    const QString path = dir.filePath(QStringLiteral("glimm000.bmp"));
    QCOMPARE(writeNewBmpFile(path, QImage()).result, BmpWrite::Result::Failed);
    QVERIFY(!QFileInfo::exists(path));

    // A disk that fills up half way: the partial file is removed.
    if (const char *why = kit::FileSizeLimit::unavailableReason())
        QSKIP(why);
    BmpWrite full;
    {
        kit::FileSizeLimit limit(1000);
        full = writeNewBmpFile(path, picture(100, 100, 0));
    }
    QCOMPARE(full.result, BmpWrite::Result::Failed);
    QVERIFY(!full.reason.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
}

void TestGlimmet::picturesGoToTheNextFreeNames()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    QCOMPARE(capture.step().kind, Kind::Nothing); // an empty clipboard writes nothing
    for (int i = 0; i < 3; ++i) {
        const QImage copied = picture(20 + i, 10, i);
        system.putImage(copied);
        system.now += 5000;
        const PictureCapture::Outcome outcome = capture.step();
        QCOMPARE(outcome.kind, Kind::Saved);
        QCOMPARE(outcome.fileName, fileNameFor(i));
        QVERIFY(samePixels(outcome.picture, copied));
        QVERIFY(samePixels(QImage(dir.filePath(fileNameFor(i))), copied));
        QVERIFY(system.image().isNull()); // emptied once saved
        QCOMPARE(capture.step().kind, Kind::Nothing);
    }
    QCOMPARE(capture.NextFileNumber, qint16(3));
    QCOMPARE(seriesIn(dir.path()).size(), 3);
}

void TestGlimmet::seriesFromEarlierRunIsSkipped()
{
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, 4);
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 0));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm005.bmp"));
    QCOMPARE(capture.NextFileNumber, qint16(6));
    QCOMPARE(readFile(dir.filePath("glimm004.bmp")), QByteArray("glimm004.bmp"));
}

void TestGlimmet::textIsLeftAlone()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    const int clears = system.clears;
    system.putText(QStringLiteral("some words"));
    QCOMPARE(capture.step().kind, Kind::Nothing);
    QCOMPARE(system.text(), QStringLiteral("some words"));
    QCOMPARE(system.clears, clears);
    QVERIFY(seriesIn(dir.path()).isEmpty());
}

void TestGlimmet::pictureFromBeforeTheStartIsNotSaved()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    system.putImage(picture(8, 8, 0));
    PictureCapture capture(system, dir.path());
    capture.start();
    QVERIFY(system.image().isNull());
    system.now += 100;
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
    system.putImage(copied);
    QCOMPARE(capture.step().kind, Kind::Saved);
    // Copied again later (a picture identical to the one emptied that shows
    // up within a second is taken for a clipboard manager's refill).
    system.now += 1500;
    system.putImage(copied);
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm001.bmp"));
    QVERIFY(samePixels(QImage(dir.filePath("glimm001.bmp")), copied));
}

void TestGlimmet::counterWrapsAfter999()
{
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, 998);
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 0));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm999.bmp"));
    QCOMPARE(capture.NextFileNumber, qint16(0));
    QVERIFY(QFile::remove(dir.filePath("glimm010.bmp")));
    system.now += 5000;
    system.putImage(picture(8, 8, 1));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm010.bmp"));
    QCOMPARE(capture.NextFileNumber, qint16(11));
}

void TestGlimmet::lowerFreedNameWaitsForTheWrap()
{
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, 9);
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 0));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm010.bmp"));
    QCOMPARE(capture.NextFileNumber, qint16(11));
    QVERIFY(QFile::remove(dir.filePath("glimm003.bmp")));
    system.now += 5000;
    system.putImage(picture(8, 8, 1));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm011.bmp"));
}

void TestGlimmet::failedWriteKeepsThePicture_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("folder removed") << "removed";
    QTest::newRow("disk full half way") << "full";
}

void TestGlimmet::failedWriteKeepsThePicture()
{
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("pictures"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pictures")));
    if (cause == "read-only" && !kit::makeFolderReadOnly(folder))
        QSKIP("this process can write into a read-only folder (root, or Windows)");
    if (cause == "full" && kit::FileSizeLimit::unavailableReason())
        QSKIP(kit::FileSizeLimit::unavailableReason());
    if (cause == "removed")
        QVERIFY(QDir(folder).removeRecursively());

    ScriptedCaptureSystem system;
    PictureCapture capture(system, folder);
    capture.start();
    const QImage copied = picture(100, 100, 0);
    system.putImage(copied);
    PictureCapture::Outcome outcome;
    {
        std::optional<kit::FileSizeLimit> limit;
        if (cause == "full")
            limit.emplace(1000);
        outcome = capture.step();
    }
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(outcome.kind, Kind::Failed);
    QCOMPARE(outcome.fileName, QStringLiteral("glimm000.bmp"));
    QVERIFY(!outcome.reason.isEmpty());
    QVERIFY(samePixels(system.image(), copied)); // still on the clipboard
    QVERIFY(!QFileInfo::exists(folder + "/glimm000.bmp"));
}

void TestGlimmet::fullSeriesAboveCounterNeverOverwrites()
{
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, 999);
    QVERIFY(QFile::remove(dir.filePath("glimm002.bmp")));
    ScriptedCaptureSystem system;
    PictureCapture capture(system, dir.path());
    capture.start();
    capture.NextFileNumber = 5;
    const QImage copied = picture(8, 8, 0);
    system.putImage(copied);
    QCOMPARE(capture.step().kind, Kind::NoFreeName);
    QCOMPARE(capture.NextFileNumber, qint16(0));
    QVERIFY(samePixels(system.image(), copied));
    QCOMPARE(readFile(dir.filePath("glimm999.bmp")), QByteArray("glimm999.bmp"));
    // The next tick searches from 0 and finds the gap.
    system.now += 100;
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm002.bmp"));
    QVERIFY(samePixels(QImage(dir.filePath("glimm002.bmp")), copied));
    QCOMPARE(capture.NextFileNumber, qint16(3));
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
    for (int tick = 0; tick < 2; ++tick)
        QCOMPARE(capture.step().kind, Kind::AllNamesTaken);
    QVERIFY(samePixels(system.image(), copied));
    QCOMPARE(readFile(dir.filePath("glimm000.bmp")), QByteArray("glimm000.bmp"));
    QCOMPARE(readFile(dir.filePath("glimm999.bmp")), QByteArray("glimm999.bmp"));
    // A name freed by the user is used on the next tick.
    QVERIFY(QFile::remove(dir.filePath("glimm500.bmp")));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm500.bmp"));
}

void TestGlimmet::fileMadeBehindTheExistenceTestIsKept()
{
    QTemporaryDir dir;
    if (const char *why = kit::symbolicLinksUnavailable())
        QSKIP(why);
    makeSeries(dir.path(), 0, 0);
    QVERIFY(kit::makeSymbolicLink(dir.filePath("elsewhere"), dir.filePath("glimm001.bmp")));
    ScriptedCaptureSystem system;
    system.pretendFree = {QStringLiteral("glimm000.bmp"), QStringLiteral("glimm001.bmp")};
    PictureCapture capture(system, dir.path());
    capture.start();
    system.putImage(picture(8, 8, 0));
    QCOMPARE(capture.step().fileName, QStringLiteral("glimm002.bmp"));
    QCOMPARE(readFile(dir.filePath("glimm000.bmp")), QByteArray("glimm000.bmp"));
    QVERIFY(!QFileInfo::exists(dir.filePath("elsewhere")));
    QCOMPARE(capture.NextFileNumber, qint16(3));
}

void TestGlimmet::clipboardManagerRefill_data()
{
    // After glimm000.bmp is saved (at 0 ms) the manager puts the picture back;
    // then, at "at" ms, "copy" is put on the clipboard: nothing, the same
    // picture or another one.
    QTest::addColumn<QString>("copy");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("files");
    QTest::newRow("refill alone, watched for 3 s") << "nothing" << 3000 << 1;
    QTest::newRow("same picture copied again later") << "same" << 3000 << 2;
    QTest::newRow("same picture within the refill window is the refill") << "same" << 300 << 1;
    QTest::newRow("another picture") << "other" << 300 << 2;
}

void TestGlimmet::clipboardManagerRefill()
{
    QFETCH(QString, copy);
    QFETCH(int, at);
    QFETCH(int, files);
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    system.refillOnClear = true;
    const QImage first = picture(8, 8, 0);
    system.putImage(first);
    PictureCapture capture(system, dir.path());
    capture.start(); // the picture from before the start comes back too
    for (; system.now < 1500; system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);

    system.putImage(first);
    QCOMPARE(capture.step().kind, Kind::Saved);
    const qint64 saved = system.now;
    for (system.now = saved + 100; system.now < saved + at; system.now += 100)
        QCOMPARE(capture.step().kind, Kind::Nothing);
    if (copy != "nothing")
        system.putImage(copy == "same" ? first : picture(8, 8, 1));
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
    const struct {
        QWidget *control;
        const char *name;
        QString text;
        QRect twips;
    } table[] = {
        {&form.Label1, "Label1", "Picture saved recently:", {240, 120, 4095, 255}},
        {&form.Image1, "Image1", "", {240, 480, 2295, 1815}},
        {&form.Command1, "Command1", "&Info", {2760, 600, 1575, 495}},
        {&form.Command2, "Command2", "&Close", {2760, 1560, 1575, 495}},
        {&form.Label2, "Label2", "File name:", {240, 2520, 855, 255}},
        {&form.Label3, "Label3", "", {1200, 2520, 2415, 255}},
    };
    for (const auto &row : table) {
        QCOMPARE(row.control->objectName(), QString::fromLatin1(row.name));
        const QRect expected
            = kit::twipsRect(row.twips.x(), row.twips.y(), row.twips.width(), row.twips.height());
        const QRect actual = row.control->geometry();
        QCOMPARE(actual.topLeft(), expected.topLeft());
        QCOMPARE(actual.height(), expected.height());
        const auto *label = qobject_cast<QLabel *>(row.control);
        const auto *button = qobject_cast<QPushButton *>(row.control);
        QCOMPARE(label ? label->text() : button->text(), row.text);
        // Only a label whose text would be cut off is wider than its box.
        if (label && !row.text.isEmpty())
            QCOMPARE(actual.width(), qMax(expected.width(), label->sizeHint().width()));
        else
            QCOMPARE(actual.width(), expected.width());
    }
    QVERIFY(form.Image1.hasScaledContents());
    QVERIFY(!form.Image1.accessibleName().isEmpty());
    QCOMPARE(form.Timer1.interval(), 100);
    QVERIFY(form.Timer1.isActive());
}

void TestGlimmet::windowShowsTheSavedPicture()
{
    QTemporaryDir dir;
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    system.putImage(picture(8, 8, 9)); // there before the start
    Form1 form(system, dialogs, dir.path());
    QVERIFY(system.image().isNull());
    const QImage copied = picture(40, 30, 0);
    system.putImage(copied);
    QTRY_COMPARE(form.Label3.text(), QStringLiteral("glimm000.bmp")); // by Timer1
    QVERIFY(samePixels(form.Image1.pixmap().toImage(), copied));
    QVERIFY(samePixels(QImage(dir.filePath("glimm000.bmp")), copied));
    // A change of the clipboard starts a step without waiting for the tick.
    form.Timer1.stop();
    system.now += 5000;
    system.putImage(picture(10, 10, 1));
    emit system.clipboardChanged();
    QCOMPARE(form.Label3.text(), QStringLiteral("glimm001.bmp"));
    QVERIFY(dialogs.shown.isEmpty());
}

void TestGlimmet::windowSaysWhenAllNamesAreTaken()
{
    QTemporaryDir dir;
    makeSeries(dir.path(), 0, 999);
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, dir.path());
    system.putImage(picture(8, 8, 0));
    QTRY_COMPARE(form.Label3.text(), Form1::AllNamesTakenText);
    QVERIFY(form.Label3.sizeHint().width() <= form.Label3.width());
    QVERIFY(!system.image().isNull());
    QVERIFY(!form.hasEnded());
}

void TestGlimmet::failedWriteIsShownAndEnds()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("gone"));
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    Form1 form(system, dialogs, folder);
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
    QVERIFY2(message.text.contains("glimm000.bmp"), qPrintable(message.text));
    // The system's own words for a missing folder, in whatever form this
    // platform puts them.
    const QString reason = writeNewFile(dir.filePath("gone/probe.bmp"), "x").reason;
    QVERIFY(!reason.isEmpty());
    QVERIFY2(message.text.contains(reason), qPrintable(message.text));
    QVERIFY(!form.Timer1.isActive());
    QVERIFY(!form.isVisible());
    QVERIFY(samePixels(system.image(), copied));
    QVERIFY(form.Label3.text().isEmpty());
}

void TestGlimmet::infoBoxIsTheSameBoxEachTime()
{
    ScriptedCaptureSystem system;
    kit::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    Form1 form(system, dialogs, dir.path());
    form.show();
    QVERIFY(!form.infoBox());
    QList<Dialog *> seen;
    for (int showing = 0; showing < 2; ++showing) {
        QTimer::singleShot(0, &form, [&] {
            Dialog *box = form.infoBox();
            QVERIFY(box && box->isVisible());
            QCOMPARE(QApplication::activeModalWidget(), box);
            seen << box;
            QTest::mouseClick(&box->OKButton, Qt::LeftButton);
        });
        QTest::mouseClick(&form.Command1, Qt::LeftButton);
        QVERIFY(!form.infoBox()->isVisible());
    }
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], seen[1]);
    Dialog *box = form.infoBox();
    QCOMPARE(box->windowTitle(), QStringLiteral("Info about Glimmet"));
    QCOMPARE(box->size(), kit::twipsSize(4875, 2910));
    QCOMPARE(box->Label1.text(), QStringLiteral("Glimmet 1.1"));
    QCOMPARE(box->OKButton.geometry(), kit::twipsRect(1800, 2400, 1215, 375));
    for (QLabel *label : {&box->Label2, &box->Label3, &box->Label4, &box->Label5})
        QVERIFY(!label->text().isEmpty());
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
        QTest::mouseClick(&form.Command2, Qt::LeftButton);
    else
        form.close();
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toInt(), 0);
    QVERIFY(!form.Timer1.isActive());
    QVERIFY(!form.isVisible());
    system.putImage(picture(8, 8, 0));
    QTest::qWait(250);
    QVERIFY(QDir(dir.path()).isEmpty()); // no further ticks
}

QTEST_MAIN(TestGlimmet)
#include "tst_glimmet.moc"
