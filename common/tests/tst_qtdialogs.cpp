// The real file dialog, driven as a user does: a name typed into its file
// name field and Enter.
#include "QtDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Set when the platform shows its own file dialog (Windows does) instead of
// Qt's widgets: nothing can be typed into it from here.
bool systemDialogInUse = false;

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
    QTimer::singleShot(0, [text, refusal] {
        QFileDialog *dialog = openFileDialog();
        if (!dialog) {
            typeIntoNextFileDialog(text, refusal);
            return;
        }
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name) {
            systemDialogInUse = true;
            dialog->reject();
            return;
        }
        QTimer::singleShot(0, dialog, [dialog, refusal] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                *refusal = box->text();
                box->reject();
                dialog->reject();
            }
        });
        name->setText(text);
        QTest::keyClick(name, Qt::Key_Return);
    });
}

// What the next modal message box showed, read before its OK button is
// clicked.
struct SeenMessage {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    bool staysOnTop = false;
    QWidget *parent = nullptr;
};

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
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
}

} // namespace

Q_DECLARE_METATYPE(kit::MessageIcon)
Q_DECLARE_METATYPE(QMessageBox::Icon)

class TestQtDialogs : public QObject {
    Q_OBJECT
private slots:
    void defaultSuffix_data();
    void defaultSuffix();
    void message_data();
    void message();
};

void TestQtDialogs::defaultSuffix_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // empty: refused
    QTest::addColumn<bool>("save");
    QTest::newRow("name without a dot as it exists")
        << QStringList{"plain"} << "plain" << "plain" << false;
    QTest::newRow("suffix added to find the file")
        << QStringList{"ramp.pal"} << "ramp" << "ramp.pal" << false;
    QTest::newRow("suffixed name first")
        << QStringList{"both", "both.pal"} << "both" << "both.pal" << false;
    QTest::newRow("name with a dot is taken as typed") << QStringList{"pic.bmp"} << "pic.bmp"
                                                       << "pic.bmp" << false;
    QTest::newRow("neither exists") << QStringList{} << "none" << "" << false;
    QTest::newRow("save adds the suffix to a new name") << QStringList{"new"} << "new" << "new.pal"
                                                        << true;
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
    request.filters = {{QStringLiteral("Palette files"), {QStringLiteral("*.pal")}},
                       {QStringLiteral("All files"), {QStringLiteral("*")}}};
    request.defaultSuffix = QStringLiteral("pal");
    request.initialPath = dir.path();
    QString refusal;
    systemDialogInUse = false;
    typeIntoNextFileDialog(dir.filePath(typed), &refusal);
    kit::QtDialogs dialogs;
    const std::optional<kit::FileChoice> choice
        = save ? dialogs.saveFile(nullptr, request) : dialogs.openFile(nullptr, request);
    if (systemDialogInUse)
        QSKIP("this platform shows its own file dialog, not Qt's: no name can be typed into it");
    if (opened.isEmpty()) {
        QVERIFY(!choice);
        QVERIFY2(refusal.contains(QStringLiteral("not found")), qPrintable(refusal));
        return;
    }
    QVERIFY2(choice, qPrintable(refusal));
    QCOMPARE(choice->path, dir.filePath(opened));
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
    window.setWindowFlag(Qt::WindowStaysOnTopHint, parentOnTop);
    QWidget child(&window); // the message is given the window's child as its parent
    window.show();
    SeenMessage seen;
    answerNextMessage(&seen);
    kit::QtDialogs().message(&child, icon, QStringLiteral("Title"), QStringLiteral("Some text."));
    QVERIFY(seen.shown);
    QCOMPARE(seen.icon, shownIcon);
    QCOMPARE(seen.title, QStringLiteral("Title"));
    QCOMPARE(seen.text, QStringLiteral("Some text."));
    QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.staysOnTop, parentOnTop);
    QCOMPARE(seen.parent, &child);
}

QTEST_MAIN(TestQtDialogs)
#include "tst_qtdialogs.moc"
