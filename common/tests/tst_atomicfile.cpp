/*
 * Tests atomic writes to names where a file, a link, a dangling link or a folder stands, or whose
 * folder is missing. Each row of hostilePlaces_data names the scene, the expected failure reason,
 * and what must be found at the name and at the link's target afterwards. hostilePlaces builds
 * that scene in a fresh temporary folder, writes 1000 bytes in one call or in two halves, and also
 * checks that no helper file stays behind. keepsPermissions covers the replacement of a file with
 * a restricted mode.
 */
#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "SymbolicLink.h"
#include "SystemReasons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace kit;

Q_DECLARE_METATYPE(kit::LinkPolicy)

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // The marker tells a name that cannot be opened from an empty file; a folder and a dangling
    // link give it too.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void hostilePlaces_data();
    void hostilePlaces();
    void keepsPermissions();
};

void TestAtomicFile::hostilePlaces_data()
{
    // What stands at the name before the write; the link's target is
    // elsewhere/target and holds "old" when it exists.
    QTest::addColumn<QString>("place");
    QTest::addColumn<LinkPolicy>("links");
    QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to; 0 for no limit
    QTest::addColumn<bool>("inPieces"); // written through AtomicFile in two writes
    QTest::addColumn<QString>("reason"); // empty for a write that succeeds
    QTest::addColumn<QString>("nameAfter"); // "file", "link" or "folder"
    QTest::addColumn<QByteArray>("atName"); // contents read at the name afterwards
    QTest::addColumn<QByteArray>("atTarget"); // contents of the link's target afterwards

    // hostilePlaces writes the same 1000 bytes from its own constant, so the two must change
    // together.
    const QByteArray written(1000, 'n');
    const QByteArray missing("<missing>");
    const LinkPolicy replace = LinkPolicy::Replace;
    const LinkPolicy follow = LinkPolicy::Follow;
    QTest::newRow("planted link to a file, replaced: the target is kept")
        << "link" << replace << 0 << false << QString() << "file" << written << QByteArray("old");
    QTest::newRow("planted dangling link, replaced: nothing is made elsewhere")
        << "dangling link" << replace << 0 << false << QString() << "file" << written << missing;
    QTest::newRow("link to a file, followed: the target is replaced")
        << "link" << follow << 0 << false << QString() << "link" << written << written;
    QTest::newRow("dangling link, followed: the target is made")
        << "dangling link" << follow << 0 << true << QString() << "link" << written << written;
    QTest::newRow("folder at the name") << "folder" << replace << 0 << false
                                        << folderInTheWayReason() << "folder" << missing << missing;
    QTest::newRow("folder at the name, written in pieces")
        << "folder" << follow << 0 << true << folderInTheWayReason() << "folder" << missing
        << missing;
    // The parent folder is never made, so nothing exists at the name before or after.
    QTest::newRow("missing folder") << "missing folder" << replace << 0 << false
                                    << missingFolderReason() << "none" << missing << missing;
    // The first write() is short (100 of 1000 bytes); the reason is the
    // system's answer to the rest.
    QTest::newRow("short write at the file size limit keeps the old file")
        << "file" << follow << 100 << false << fileTooLargeReason() << "file" << QByteArray("old")
        << missing;
    // The first 500 bytes fit under 700, but all 1000 do not. Whether the second write or the
    // commit reports it, hostilePlaces records the reason.
    QTest::newRow("short write at the file size limit, written in pieces")
        << "file" << replace << 700 << true << fileTooLargeReason() << "file" << QByteArray("old")
        << missing;
    // Reading the name goes through the link, so both columns show the target's old contents.
    QTest::newRow("short write through a followed link keeps the target")
        << "link" << follow << 100 << false << fileTooLargeReason() << "link" << QByteArray("old")
        << QByteArray("old");
}

void TestAtomicFile::hostilePlaces()
{
    QFETCH(QString, place);
    QFETCH(LinkPolicy, links);
    QFETCH(int, sizeLimit);
    QFETCH(bool, inPieces);
    QFETCH(QString, reason);
    QFETCH(QString, nameAfter);
    QFETCH(QByteArray, atName);
    QFETCH(QByteArray, atTarget);

    // This matches both "link" and "dangling link". A null reason means that links can be made
    // here.
    if (place.contains("link") && symbolicLinksUnavailable())
        QSKIP(symbolicLinksUnavailable());
    if (sizeLimit > 0 && FileSizeLimit::unavailableReason())
        QSKIP(FileSizeLimit::unavailableReason());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("elsewhere"));
    const QString target = dir.filePath("elsewhere/target");
    const QString name = place == "missing folder" ? dir.filePath("gone/TVNEtmp1.bmp")
                                                   : dir.filePath("TVNEtmp1.bmp");
    // The QFile is closed when the lambda returns, so the old contents are on disk before the
    // write under test.
    auto put = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (place == "file")
        QVERIFY(put(name, "old"));
    if (place == "link")
        QVERIFY(put(target, "old"));
    // The relative target is resolved from the link's own folder, so it leads to the path held in
    // target.
    if (place == "link" || place == "dangling link")
        QVERIFY(makeSymbolicLink("elsewhere/target", name));
    if (place == "folder")
        QVERIFY(QDir(dir.path()).mkdir("TVNEtmp1.bmp"));

    const QByteArray bytes(1000, 'n');
    std::optional<QString> failure;
    {
        // The limit ends with this block, before the checks below. It is made only after the old
        // files are in place, so it cannot cut them short.
        std::optional<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit.emplace(sizeLimit);
        if (inPieces) {
            AtomicFile file(name, links);
            // The chain stops at the first failing step and takes the error text right there.
            // After a failed write commit() is not called, so the AtomicFile's destructor has to
            // leave the folder as it was.
            if (!file.open(QIODevice::WriteOnly))
                failure = file.errorString();
            else if (file.write(bytes.first(500)) != 500 || file.write(bytes.sliced(500)) != 500)
                failure = file.errorString();
            else if (!file.commit())
                failure = file.errorString();
        } else {
            const Result<void> written = writeFileAtomically(name, bytes, links);
            if (!written)
                failure = written.error().reason;
        }
    }
    // A write that succeeded compares as an empty reason.
    QCOMPARE(failure.value_or(QString()), reason);
    // isSymLink has to be asked first: isDir and exists follow a link, so a dangling one would be
    // taken for "none".
    const QFileInfo after(name);
    const QString kind = after.isSymLink() ? "link"
        : after.isDir()                    ? "folder"
        : after.exists()                   ? "file"
                                           : "none";
    QCOMPARE(kind, nameAfter);
    QCOMPARE(contentsOf(name), atName);
    QCOMPARE(contentsOf(target), atTarget);
    // Nothing is left beside the file, written or not.
    QStringList left
        = QDir(dir.path())
              .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    // Only these two names are expected, so a temporary file or a newly made "gone" folder would
    // remain in the list.
    left.removeOne("elsewhere");
    left.removeOne("TVNEtmp1.bmp");
    QCOMPARE(left, QStringList());
    // With a followed link a temporary file could be left beside the target instead, so that
    // folder is listed too.
    QCOMPARE(QDir(dir.filePath("elsewhere"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
        atTarget == "<missing>" ? QStringList() : QStringList { "target" });
}

void TestAtomicFile::keepsPermissions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.pal");
    QVERIFY(writeFileAtomically(path, "one"));
    // rw-r-----
    const QFileDevice::Permissions kept
        = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(path, kept));
    // ReadUser and WriteUser describe the current user's access, not the stored mode, so they are
    // masked out of both comparisons.
    if ((QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser)) != kept)
        QSKIP("this system keeps no owner, group and other permissions for a file");
    QVERIFY(writeFileAtomically(path, "two"));
    QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), kept);
    QCOMPARE(contentsOf(path), QByteArray("two"));
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
