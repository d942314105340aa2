// The kit as a desktop finds it once installed: cmake --install into a
// temporary DESTDIR (prefix /usr, as the packages have it), then the
// freedesktop validators on what landed there, the MIME package's answers for
// each kind of palette file, and each installed program started with --version.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>

namespace {

// The name is that of the executable and the manual page; the id names the desktop entry, the
// metainfo and the icons.
struct Program {
    const char *name;
    const char *id;
};

// The expected file list and the rows of the per-program tests come from this table, so a program
// added here is checked everywhere.
constexpr Program programs[] = {
    { "pimsel", "org.palettekit.Pimsel" },
    { "trevane", "org.palettekit.Trevane" },
    { "mosswick", "org.palettekit.Mosswick" },
    { "glimmet", "org.palettekit.Glimmet" },
};

// Relative, without a leading slash, because installed() appends it to the temporary folder and
// QTemporaryDir::filePath takes relative names only.
const QString mimePackage = QStringLiteral("usr/share/mime/packages/org.palettekit.palettes.xml");

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its exit status and both outputs. The environment can be
// replaced for this one child without touching the test's own.
Run run(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // The status stays -1 here, so callers that require 0 fail and print the reason from err.
    if (!process.waitForStarted(10000)) {
        result.err = program + QStringLiteral(" did not start: ") + process.errorString();
        return result;
    }
    process.waitForFinished(120000);
    // An exit code means something only after a normal exit; a crash gives -1.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The path of a tool the checks need; the package that has it in the message.
QString tool(const char *name, const char *package)
{
    // Returns an empty path when the tool is missing. The callers check for that, so a missing
    // validator fails the test instead of skipping it.
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    if (path.isEmpty())
        qWarning("%s is missing (Debian package %s)", name, package);
    return path;
}

} // namespace

// initTestCase() builds two folders once for the whole run, the installed tree and a MIME database
// made from it, and the tests then read them. If it fails, Qt Test runs none of the others.
class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void installsExactlyTheKitsFiles();
    void desktopEntries_data();
    void desktopEntries();
    void metainfo_data();
    void metainfo();
    void icons_data();
    void icons();
    void mimeTypes_data();
    void mimeTypes();
    void manPages_data();
    void manPages();
    void programsStartWithoutADisplay_data();
    void programsStartWithoutADisplay();

private:
    // Turns a path such as usr/bin/mosswick into the one below the temporary DESTDIR.
    [[nodiscard]] QString installed(const QString &path) const { return dest_->filePath(path); }
    void programRows();

    std::unique_ptr<QTemporaryDir> dest_;
    std::unique_ptr<QTemporaryDir> mime_; // a MIME database of the installed package
};

void TestInstall::initTestCase()
{
    dest_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dest_->isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the cmake child only. DESTDIR is put before the prefix, so /usr/bin becomes usr/bin
    // below the temporary folder and the real /usr is not written to.
    environment.insert(QStringLiteral("DESTDIR"), dest_->path());
    const Run install = run(
        QStringLiteral(KIT_CMAKE), { "--install", KIT_BUILD_DIR, "--prefix", "/usr" }, environment);
    QVERIFY2(install.status == 0, qPrintable(install.out + install.err));

    // The MIME database as an installed system has it: the package beside the
    // system's own ones, one cache for all. It is built apart from DESTDIR,
    // so that the installed tree stays as installed, and before the first
    // QMimeDatabase, which reads the folders of XDG_DATA_DIRS once.
    mime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(mime_->path()).mkpath("mime/packages"));
    // An empty folder for XDG_DATA_HOME, which keeps MIME types from the user's own home out of
    // the answers.
    QVERIFY(QDir(mime_->path()).mkpath("home"));
    const QDir system(QStringLiteral("/usr/share/mime/packages"));
    const QString ours = QFileInfo(mimePackage).fileName();
    for (const QString &name : system.entryList({ QStringLiteral("*.xml") }, QDir::Files)) {
        // The copy just installed is the one to test. QFile::copy also refuses to overwrite, so a
        // system copy under the same name would make the copy below fail.
        if (name != ours) // the kit's packages may be installed on this system too
            QVERIFY(QFile::copy(system.filePath(name), mime_->filePath("mime/packages/" + name)));
    }
    QVERIFY(QFile::copy(installed(mimePackage), mime_->filePath("mime/packages/" + ours)));
    // Replaces the search path instead of extending it, so the database built here is the one
    // consulted. The setting lasts for the rest of the process, and programs started later inherit
    // it.
    qputenv("XDG_DATA_DIRS", mime_->path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", mime_->filePath("home").toLocal8Bit());
    const QString updater = tool("update-mime-database", "shared-mime-info");
    QVERIFY(!updater.isEmpty());
    const Run build = run(updater, { mime_->filePath("mime") });
    // Complaints on standard error count as failure even when the status is 0.
    QVERIFY2(build.status == 0 && build.err.isEmpty(), qPrintable(build.out + build.err));
    QVERIFY(QFile::exists(mime_->filePath("mime/mime.cache")));
}

// Compares whole lists, so a file too many fails as surely as a missing one. With seven files for
// each of four programs and two shared lines below, the list holds 30.
void TestInstall::installsExactlyTheKitsFiles()
{
    QStringList expected { mimePackage, QStringLiteral("usr/share/pimsel/pimsel.hlp") };
    for (const Program &p : programs) {
        const QString name = QLatin1String(p.name);
        const QString id = QLatin1String(p.id);
        expected << "usr/bin/" + name << "usr/share/applications/" + id + ".desktop"
                 << "usr/share/metainfo/" + id + ".metainfo.xml"
                 << "usr/share/icons/hicolor/scalable/apps/" + id + ".svg"
                 << "usr/share/icons/hicolor/48x48/apps/" + id + ".png"
                 << "usr/share/icons/hicolor/256x256/apps/" + id + ".png"
                 << "usr/share/man/man1/" + name + ".1.gz";
    }
    QStringList found;
    // Hidden files are listed too, so a stray dot file is noticed; folders are not listed, so an
    // empty one passes.
    QDirIterator it(dest_->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(dest_->path()).relativeFilePath(it.next());
    // The iterator promises no order, so both lists are sorted before they are compared.
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
    // The list says nothing about permissions, so the executable bit is checked on its own.
    for (const Program &p : programs) {
        const QFileInfo program(installed("usr/bin/" + QLatin1String(p.name)));
        QVERIFY2(program.isExecutable(), p.name);
    }
}

// The columns and rows shared by the tests that run once per program. Call it from a _data slot,
// since the table belongs to the test being prepared.
void TestInstall::programRows()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    for (const Program &p : programs)
        QTest::newRow(p.name) << QString::fromLatin1(p.name) << QString::fromLatin1(p.id);
}

void TestInstall::desktopEntries_data()
{
    programRows();
}

void TestInstall::desktopEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    const QString entry = installed("usr/share/applications/" + id + ".desktop");
    const QString validator = tool("desktop-file-validate", "desktop-file-utils");
    QVERIFY(!validator.isEmpty());
    const Run check = run(validator, { entry });
    // Silence too: it prints its warnings and hints but ends with status 0.
    QVERIFY2(check.status == 0 && check.out.isEmpty() && check.err.isEmpty(),
        qPrintable(check.out + check.err));

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    const QString exec = desktop.value(QStringLiteral("Exec")).toString();
    // The command up to the first space, so "mosswick %f" gives "mosswick".
    QCOMPARE(exec.section(QLatin1Char(' '), 0, 0), name);
    QCOMPARE(desktop.value(QStringLiteral("Icon")).toString(), id);
    // Only a program that opens what it is given says so.
    const QStringList types = desktop.value(QStringLiteral("MimeType")).toStringList();
    // This holds in both directions: %f without MIME types fails, and so do MIME types without %f.
    QCOMPARE(exec.contains(QStringLiteral("%f")), !types.isEmpty());
    QMimeDatabase database;
    for (const QString &type : types) {
        if (type.isEmpty())
            continue; // after the closing semicolon
        // Looked up in the database from initTestCase(), which knows the kit's own types as well
        // as the system's.
        QVERIFY2(database.mimeTypeForName(type).isValid(), qPrintable(type));
    }
}

void TestInstall::metainfo_data()
{
    programRows();
}

void TestInstall::metainfo()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    const QString file = installed("usr/share/metainfo/" + id + ".metainfo.xml");
    const QString validator = tool("appstreamcli", "appstream");
    QVERIFY(!validator.isEmpty());
    // --no-net keeps the validator from following links, so the result does not depend on a
    // connection.
    const Run check = run(validator, { "validate", "--no-net", file });
    // The status alone decides here; the validator's output is merely shown on failure.
    QVERIFY2(check.status == 0, qPrintable(check.out + check.err));

    QFile xml(file);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&xml);
    QStringList seen;
    while (!reader.atEnd()) {
        reader.readNext();
        // Copied into a string because readElementText() moves the reader on to the end tag.
        const QString element = reader.name().toString();
        if (reader.isStartElement()
            && (element == QLatin1String("id") || element == QLatin1String("launchable")
                || element == QLatin1String("binary")))
            seen << element + QLatin1Char('=') + reader.readElementText();
    }
    // The loop also ends at a parse error, so without this check a broken file would only look
    // like one with elements missing.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // The order counts and each element may appear once: a second binary or launchable makes the
    // list longer and fails.
    QCOMPARE(seen, QStringList({ "id=" + id, "launchable=" + id + ".desktop", "binary=" + name }));
}

void TestInstall::icons_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size"); // 0: the scalable picture
    for (const Program &p : programs) {
        const QString id = QLatin1String(p.id);
        QTest::addRow("%s scalable", p.name)
            << "usr/share/icons/hicolor/scalable/apps/" + id + ".svg" << 0;
        // The size fills both halves of the folder name and is the expected edge length: 48 gives
        // 48x48.
        for (int size : { 48, 256 })
            QTest::addRow("%s %d px", p.name, size)
                << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(id)
                << size;
    }
}

void TestInstall::icons()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    if (size > 0) {
        const QImage image(installed(path));
        // An image that is missing or cannot be read has size 0 x 0, so this check catches it too.
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        return;
    }
    QFile file(installed(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.name().toString(), QStringLiteral("svg"));
    // Square, so that it fills an icon's place as the PNGs do.
    QCOMPARE(reader.attributes().value("width"), reader.attributes().value("height"));
    // Reads on to the end because an error further down shows only once the reader gets there.
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
}

void TestInstall::mimeTypes_data()
{
    QTest::addColumn<QString>("name"); // empty: by the bytes alone
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    // A header of 24 bytes and then 1024 bytes, room for 256 entries of four.
    const QByteArray riff
        = QByteArray::fromHex("52494646 10040000 50414C20 64617461 04040000 0003 0001")
        + QByteArray(1024, '\x40');
    const QByteArray jasc("JASC-PAL\r\n0100\r\n256\r\n0 0 0\r\n");
    QByteArray raw; // a grey ramp
    // Three equal bytes per entry, 768 in all, with no signature, so the name is the only hint to
    // the type.
    for (int i = 0; i < 256; ++i)
        raw.append(3, char(i));
    QTest::newRow("JASC text") << "a.pal" << jasc << "application/x-jasc-palette";
    QTest::newRow("RIFF palette") << "a.pal" << riff << "application/x-riff-palette";
    QTest::newRow("headerless .pal") << "a.pal" << raw << "application/x-animation-palette";
    // The length is given because the text holds zero bytes, at which a plain string would end. It
    // starts like a palette but names another RIFF form, so the answer has to fall back on the
    // .pal name.
    QTest::newRow("RIFF that is no palette, named .pal")
        << "a.pal" << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16) + raw
        << "application/x-animation-palette";
    QTest::newRow("tileset palette")
        << "a.wpe" << QByteArray(1024, '\x11') << "application/x-tileset-palette";
    // The same bytes without a name: the signature has to be enough.
    QTest::newRow("RIFF palette by its bytes") << "" << riff << "application/x-riff-palette";
    QTest::newRow("JASC text by its bytes") << "" << jasc << "application/x-jasc-palette";
}

void TestInstall::mimeTypes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    // Created after initTestCase() set the search path, which is what makes it see the test's
    // database.
    QMimeDatabase database;
    const QMimeType found = name.isEmpty() ? database.mimeTypeForData(bytes)
                                           : database.mimeTypeForFileNameAndData(name, bytes);
    QCOMPARE(found.name(), type);
}

void TestInstall::manPages_data()
{
    programRows();
}

void TestInstall::manPages()
{
    QFETCH(QString, name);
    const QString man = tool("man", "man-db");
    QVERIFY(!man.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A fixed width and locale keep the user's terminal and language from changing the page or
    // adding warnings.
    environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // -l reads the given file instead of searching the manual path, and --warnings sends
    // formatting problems to standard error, which therefore has to stay empty.
    const Run page = run(man,
        { "--warnings", "-E", "UTF-8", "-l", "-Tutf8",
            installed("usr/share/man/man1/" + name + ".1.gz") },
        environment);
    QVERIFY2(page.status == 0 && page.err.isEmpty(), qPrintable(page.err));
    // The page's heading, MOSSWICK(1) for mosswick, shows that text was really produced under the
    // right title.
    QVERIFY(page.out.contains(name.toUpper() + QStringLiteral("(1)")));
}

void TestInstall::programsStartWithoutADisplay_data()
{
    programRows();
}

void TestInstall::programsStartWithoutADisplay()
{
    QFETCH(QString, name);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these gone, a program that set up its window system before handling --version would
    // fail to start. QT_QPA_PLATFORM goes too, since a value such as offscreen would hide that.
    for (const char *variable : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        environment.remove(QLatin1String(variable));
    const Run version = run(installed("usr/bin/" + name), { "--version" }, environment);
    QVERIFY2(version.status == 0, qPrintable(version.err));
    // Exactly one line that starts with the name and a space, such as "mosswick 1.3.0"; the
    // version itself is left open.
    QVERIFY2(version.out.startsWith(name + QLatin1Char(' ')) && version.out.endsWith('\n')
            && version.out.count(QLatin1Char('\n')) == 1,
        qPrintable(version.out));
}

// No GUI application is created, so this test runs without a display; QImage works without one.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
