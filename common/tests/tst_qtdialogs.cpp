// The real file dialog, driven as a user does: a name typed into its file
// name field and Enter.
#include "QtDialogs.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Set when the platform shows its own file dialog (Windows does) instead of
// Qt's widgets: nothing can be typed into it from here.
bool systemDialogInUse = false;

// Goes through all top-level windows instead of asking for the active modal one, so the file
// dialog is found even with a message box open above it. Null means that no file dialog is visible
// yet.
QFileDialog *openFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QFileDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Runs the next modal file dialog: types text into its name field and
// presses Enter. A message the dialog then shows (a file it cannot find) is
// recorded and the dialog cancelled, so that the test never hangs; so is a
// dialog of the system's own, which has no name field of Qt's.
void typeIntoNextFileDialog(const QString &text, QString *refusal)
{
    // Has to be called before the dialog is opened. The call that opens it blocks in an event loop
    // of its own, and this timer fires from that loop. Until a dialog is visible the function
    // queues itself again.
    QTimer::singleShot(0, [text, refusal] {
        QFileDialog *dialog = openFileDialog();
        if (!dialog) {
            typeIntoNextFileDialog(text, refusal);
            return;
        }
        // The name belongs to a widget inside Qt's own dialog. If it is not found, the dialog is
        // taken for one of the system's.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            systemDialogInUse = true;
            dialog->reject();
            return;
        }
        // Queued before Enter is pressed, because a message box opened by that key may block
        // inside keyClick; the timer then fires from the loop of the box. With the dialog as its
        // context, the timer is dropped if the dialog has already been destroyed.
        QTimer::singleShot(0, dialog, [dialog, refusal] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                *refusal = box->text();
                // The box is closed first, since it is modal above the dialog. Without a box
                // nothing is recorded, so an empty refusal means that no message was seen.
                box->reject();
                dialog->reject();
            }
        });
        name->setText(text);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// Cancels the next modal file dialog after noting the folder it shows.
void noteFolderOfNextFileDialog(QString *folder)
{
    // Waits in the same way as typeIntoNextFileDialog and must also be started before the dialog
    // is opened. Rejecting the dialog lets the blocked call return without a choice.
    QTimer::singleShot(0, [folder] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            noteFolderOfNextFileDialog(folder);
            return;
        }
        *folder = dialog->directory().absolutePath();
        dialog->reject();
    });
}

// What the next modal message box showed, read before its OK button is
// clicked.
struct SeenMessage {
    // Tells a box that was really read from the defaults below, which would otherwise look like a
    // box without icon and buttons.
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool staysOnTop = false;
    // Serves only for comparing addresses.
    QWidget *parent = nullptr;
};

// Start this before the message is shown, because showing it blocks until the click below. The
// result is written through the pointer from a timer, so the object has to live until the message
// call has returned.
void answerNextMessage(SeenMessage *seen)
{
    QTimer::singleShot(0, [seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            answerNextMessage(seen);
            return;
        }
        seen->shown = true;
        seen->icon = box->icon();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->buttons = box->standardButtons();
        seen->staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen->parent = box->parentWidget();
        // The click ends the event loop of the box and so lets the blocked message call return to
        // the test.
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

} // namespace

// addColumn and QFETCH need types that Qt's meta-type system knows. The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace above.
Q_DECLARE_METATYPE(kit::MessageIcon)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogStart_data();
    void dialogStart();
    void folderKeptAcrossRuns_data();
    void folderKeptAcrossRuns();
    void scriptedStartFolder();
    void defaultSuffix_data();
    void defaultSuffix();
    void message_data();
    void message();

private:
    // Shared by all tests and rows and kept as long as the test object, so that settings stored
    // through one dialog object can be found by the next. Its folder is removed at the end.
    QTemporaryDir settingsHome_;
};

// Qt Test runs this once, before the other slots.
void TestQtDialogs::initTestCase()
{
    // The remembered folders go to a settings file in a folder of the test's
    // own, never into the user's settings (on Windows, the registry).
    QVERIFY(settingsHome_.isValid());
    // Both calls must come before the first settings object is made: the default format applies to
    // objects created later, and setPath does not affect existing ones.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsHome_.path());
}

void TestQtDialogs::dialogStart_data()
{
    // Paths are relative to a temporary folder holding the folders "last"
    // and "given" and the file "given/pic.bmp"; "@" stands for that folder.
    QTest::addColumn<QString>("initialPath");
    QTest::addColumn<QString>("lastFolder");
    QTest::addColumn<QString>("folder"); // empty: the platform's default
    QTest::addColumn<QString>("fileName");
    QTest::newRow("nothing known: the default") << ""
                                                << ""
                                                << ""
                                                << "";
    QTest::newRow("no name: the folder last used") << ""
                                                   << "@/last"
                                                   << "@/last"
                                                   << "";
    QTest::newRow("bare name: in the folder last used") << "pic.bmp"
                                                        << "@/last"
                                                        << "@/last"
                                                        << "pic.bmp";
    QTest::newRow("bare name, no folder known") << "pic.bmp"
                                                << ""
                                                << ""
                                                << "pic.bmp";
    QTest::newRow("a named folder wins") << "@/given/pic.bmp"
                                         << "@/last"
                                         << "@/given"
                                         << "pic.bmp";
    // Only the folder has to exist; the file itself may be new, as it is when saving.
    QTest::newRow("a new name in a named folder") << "@/given/new.bmp"
                                                  << "@/last"
                                                  << "@/given"
                                                  << "new.bmp";
    // Of a path whose folder is gone only the file name is kept, and it is offered in the folder
    // last used.
    QTest::newRow("named folder gone: the folder last used") << "@/gone/pic.bmp"
                                                             << "@/last"
                                                             << "@/last"
                                                             << "pic.bmp";
    // A path that is itself a folder is opened as such, and its last part must not turn up as a
    // file name.
    QTest::newRow("a folder as the initial path") << "@/given"
                                                  << "@/last"
                                                  << "@/given"
                                                  << "";
    // The remembered folder is checked as well. One that no longer exists counts as unknown, which
    // gives an empty folder.
    QTest::newRow("folder last used gone: the default") << ""
                                                        << "@/gone"
                                                        << ""
                                                        << "";
    QTest::newRow("folder last used gone, bare name") << "pic.bmp"
                                                      << "@/gone"
                                                      << ""
                                                      << "pic.bmp";
}

void TestQtDialogs::dialogStart()
{
    QFETCH(QString, initialPath);
    QFETCH(QString, lastFolder);
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("last")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("given")));
    QVERIFY(kit::writeTestFile(dir.filePath(QStringLiteral("given/pic.bmp")), "x"));
    // Takes its text by value because replace() changes it in place. An empty text stays empty, so
    // the rows without a path or folder pass through unchanged.
    const auto resolve
        = [&dir](QString path) { return path.replace(QLatin1Char('@'), dir.path()); };
    const kit::DialogStart start = kit::dialogStart(resolve(initialPath), resolve(lastFolder));
    QCOMPARE(start.folder, resolve(folder));
    QCOMPARE(start.fileName, fileName);
}

void TestQtDialogs::folderKeptAcrossRuns_data()
{
    QTest::addColumn<QString>("application"); // of the second run
    QTest::addColumn<bool>("save"); // the dialog of the first run
    QTest::addColumn<bool>("opensThere");
    QTest::newRow("open, then the same program") << "first" << false << true;
    QTest::newRow("save, then the same program") << "first" << true << true;
    QTest::newRow("another program keeps its own") << "second" << false << false;
}

// Two runs of a program are played by two QtDialogs objects. The first is destroyed at the end of
// its block, so the second can know the folder only from the stored settings.
void TestQtDialogs::folderKeptAcrossRuns()
{
    QFETCH(QString, application);
    QFETCH(bool, save);
    QFETCH(bool, opensThere);
    // The settings folder is shared by all rows, so the organization is built from the row's name.
    // Otherwise a row could find the folder remembered by an earlier one.
    const QString organization = QStringLiteral("kit-test-") + QTest::currentDataTag();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    const QString chosen = dir.filePath(QStringLiteral("pictures/pic.bmp"));
    // Opening needs an existing file. When saving, the name is left free, so no question about
    // overwriting can come up, which the helper would answer by cancelling.
    if (!save)
        QVERIFY(kit::writeTestFile(chosen, "x"));
    kit::FileRequest request;
    request.title = QStringLiteral("Choose");
    request.filters = { { QStringLiteral("All files"), { QStringLiteral("*") } } };
    {
        kit::QtDialogs firstRun(organization, QStringLiteral("first"));
        QString refusal;
        typeIntoNextFileDialog(chosen, &refusal);
        const std::optional<kit::FileChoice> choice
            = save ? firstRun.saveFile(nullptr, request) : firstRun.openFile(nullptr, request);
        QVERIFY2(choice, qPrintable(refusal));
        QCOMPARE(choice->path, chosen);
    }
    // The settings must be on the disk by now, in a folder for the organization and a file named
    // after the application.
    QVERIFY(QFileInfo::exists(settingsHome_.filePath(organization + QStringLiteral("/first.ini"))));

    kit::QtDialogs secondRun(organization, application);
    QString shownFolder;
    noteFolderOfNextFileDialog(&shownFolder);
    QVERIFY(!secondRun.openFile(nullptr, request));
    // Compared as a bool because the row with another program expects the folders to differ; which
    // folder it gets instead is left open.
    QCOMPARE(shownFolder == dir.filePath(QStringLiteral("pictures")), opensThere);
}

void TestQtDialogs::scriptedStartFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("kept")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("chosen")));
    kit::ScriptedDialogs dialogs;
    dialogs.lastFolder = dir.filePath(QStringLiteral("kept"));
    const kit::FileRequest request;
    dialogs.answerFile(dir.filePath(QStringLiteral("chosen/a.pal")));
    dialogs.answerFile(std::nullopt);
    QVERIFY(dialogs.openFile(nullptr, request));
    QVERIFY(!dialogs.saveFile(nullptr, request));
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown[0].startFolder, dir.filePath(QStringLiteral("kept")));
    QCOMPARE(dialogs.shown[1].startFolder, dir.filePath(QStringLiteral("chosen")));
}

void TestQtDialogs::defaultSuffix_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // empty: refused
    QTest::addColumn<bool>("save");
    QTest::newRow("name without a dot as it exists") << QStringList { "plain" } << "plain"
                                                     << "plain" << false;
    // No file is named ramp, so it is found only by way of the added suffix.
    QTest::newRow("suffix added to find the file") << QStringList { "ramp.pal" } << "ramp"
                                                   << "ramp.pal" << false;
    QTest::newRow("suffixed name first") << QStringList { "both", "both.pal" } << "both"
                                         << "both.pal" << false;
    // The dot in the typed name is what keeps pal from being added, whatever the suffix after it
    // is.
    QTest::newRow("name with a dot is taken as typed") << QStringList { "pic.bmp" } << "pic.bmp"
                                                       << "pic.bmp" << false;
    QTest::newRow("neither exists") << QStringList {} << "none"
                                    << "" << false;
    // A file called new exists, and still new.pal is the result: when saving, the suffix is added
    // without looking for the plain name first. As new.pal itself is free, nothing would be
    // overwritten.
    QTest::newRow("save adds the suffix to a new name") << QStringList { "new" } << "new"
                                                        << "new.pal" << true;
}

void TestQtDialogs::defaultSuffix()
{
    QFETCH(QStringList, files);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(bool, save);
    QTemporaryDir dir;
    for (const QString &file : files)
        QVERIFY(kit::writeTestFile(dir.filePath(file), "x"));

    kit::FileRequest request;
    request.title = QStringLiteral("Choose");
    request.filters = { { QStringLiteral("Palette files"), { QStringLiteral("*.pal") } },
        { QStringLiteral("All files"), { QStringLiteral("*") } } };
    request.defaultSuffix = QStringLiteral("pal");
    // The folder also holds the files of the row, but the name is typed with its full path, so the
    // result does not depend on where the dialog starts.
    request.initialPath = dir.path();
    QString refusal;
    // The flag is global and may still be set from an earlier row.
    systemDialogInUse = false;
    typeIntoNextFileDialog(dir.filePath(typed), &refusal);
    kit::QtDialogs dialogs;
    const std::optional<kit::FileChoice> choice
        = save ? dialogs.saveFile(nullptr, request) : dialogs.openFile(nullptr, request);
    // Checked before the choice, because a cancelled system dialog gives no choice either and
    // would look like a refused name.
    if (systemDialogInUse)
        QSKIP("this platform shows its own file dialog, not Qt's: no name can be typed into it");
    if (opened.isEmpty()) {
        QVERIFY(!choice);
        // No choice alone would also fit a plain cancel; the recorded message shows that the name
        // was looked for and not found.
        QVERIFY2(refusal.contains(QStringLiteral("not found")), qPrintable(refusal));
        return;
    }
    QVERIFY2(choice, qPrintable(refusal));
    QCOMPARE(choice->path, dir.filePath(opened));
    // The title is the file name without its folder, including a suffix that was added.
    QCOMPARE(choice->title, opened);
}

void TestQtDialogs::message_data()
{
    QTest::addColumn<kit::MessageIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shownIcon");
    QTest::addColumn<bool>("parentOnTop");
    QTest::newRow("no icon") << kit::MessageIcon::None << QMessageBox::NoIcon << false;
    QTest::newRow("information") << kit::MessageIcon::Information << QMessageBox::Information
                                 << false;
    QTest::newRow("exclamation is a warning")
        << kit::MessageIcon::Exclamation << QMessageBox::Warning << false;
    QTest::newRow("critical") << kit::MessageIcon::Critical << QMessageBox::Critical << false;
    QTest::newRow("over a window on top, on top too")
        << kit::MessageIcon::Exclamation << QMessageBox::Warning << true;
}

void TestQtDialogs::message()
{
    QFETCH(kit::MessageIcon, icon);
    QFETCH(QMessageBox::Icon, shownIcon);
    QFETCH(bool, parentOnTop);
    QWidget window;
    // Set before show(), since changing the flags of a visible window hides it.
    window.setWindowFlag(Qt::WindowStaysOnTopHint, parentOnTop);
    // Declared after its parent, so it is destroyed first and takes itself off the window's list
    // of children. The other way round the window would delete an object that lives on the stack.
    QWidget child(&window); // the message is given the window's child as its parent
    window.show();
    SeenMessage seen;
    answerNextMessage(&seen);
    // The call returns only after the box has been closed, so what was seen can be checked right
    // away.
    kit::QtDialogs().message(&child, icon, QStringLiteral("Title"), QStringLiteral("Some text."));
    QVERIFY(seen.shown);
    QCOMPARE(seen.icon, shownIcon);
    QCOMPARE(seen.title, QStringLiteral("Title"));
    QCOMPARE(seen.text, QStringLiteral("Some text."));
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The child has no such flag of its own. The box has to take it from the window the child
    // belongs to.
    QCOMPARE(seen.staysOnTop, parentOnTop);
    // The box keeps the widget it was given as its parent, not the top-level window around it.
    QCOMPARE(seen.parent, &child);
}

// The dialogs are widgets, so this needs the main function that creates a full QApplication.
QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
