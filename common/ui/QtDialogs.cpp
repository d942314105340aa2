#include "QtDialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include <algorithm>
#include <utility>

namespace kit {

namespace {

// Qt reads a filter's patterns from the last parenthesised group of its text;
// the label may hold parentheses of its own, so the patterns are appended as a
// group of their own and hidden from view.
QStringList qtFilters(const QList<FileFilter> &filters)
{
    QStringList result;
    for (const FileFilter &filter : filters)
        result << filter.label + QStringLiteral(" (") + filter.patterns.join(QLatin1Char(' '))
                + QLatin1Char(')');
    return result;
}

bool allExist(const QStringList &paths)
{
    return !paths.isEmpty() && std::all_of(paths.begin(), paths.end(), [](const QString &path) {
        return QFileInfo::exists(path);
    });
}

// Qt adds the default suffix to every typed name without a dot, so in an
// open dialog a file whose name has none could not be opened by typing it
// (or by accepting it when the dialog proposes it). The suffixed name is
// still tried first; the name as typed is used when only that one exists.
class FileDialog final : public QFileDialog {
public:
    FileDialog(QWidget *parent, const QString &title, bool save, const QString &suffix)
        : QFileDialog(parent, title)
        , openSuffix_(save ? QString() : suffix)
    {
        setDefaultSuffix(suffix);
    }

    void accept() override
    {
        if (!openSuffix_.isEmpty()) {
            setDefaultSuffix(openSuffix_);
            if (!allExist(selectedFiles())) {
                setDefaultSuffix({});
                if (!allExist(selectedFiles()))
                    setDefaultSuffix(openSuffix_);
            }
        }
        QFileDialog::accept();
    }

private:
    QString openSuffix_;
};

const QString lastFolderKey = QStringLiteral("FileDialogs/LastFolder");

// The program's settings in QSettings' default format, which is the native
// one unless the application chose another (tests keep theirs in a file).
QSettings settingsOf(const QString &organization, const QString &application)
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, organization, application);
}

} // namespace

QtDialogs::QtDialogs(QString organization, QString application)
    : organization_(std::move(organization))
    , application_(std::move(application))
{
}

std::optional<FileChoice> QtDialogs::runFileDialog(
    QWidget *parent, const FileRequest &request, bool save)
{
    const bool remembers = !application_.isEmpty();
    QString lastFolder;
    if (remembers)
        lastFolder = settingsOf(organization_, application_).value(lastFolderKey).toString();

    FileDialog dialog(parent, request.title, save, request.defaultSuffix);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    const QStringList filters = qtFilters(request.filters);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    const DialogStart start = dialogStart(request.initialPath, lastFolder);
    if (!start.folder.isEmpty())
        dialog.setDirectory(start.folder);
    if (!start.fileName.isEmpty())
        dialog.selectFile(start.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().constFirst();
    if (remembers)
        settingsOf(organization_, application_)
            .setValue(lastFolderKey, QFileInfo(path).absolutePath());
    return FileChoice { path, QFileInfo(path).fileName() };
}

std::optional<FileChoice> QtDialogs::openFile(QWidget *parent, const FileRequest &request)
{
    return runFileDialog(parent, request, false);
}

std::optional<FileChoice> QtDialogs::saveFile(QWidget *parent, const FileRequest &request)
{
    return runFileDialog(parent, request, true);
}

std::optional<ColorValue> QtDialogs::chooseColor(
    QWidget *parent, ColorValue initial, bool customPartOpen)
{
    // Qt's colour dialog always shows its custom-colour part, so the flag is
    // met whatever its value.
    Q_UNUSED(customPartOpen);
    QColorDialog dialog(toQColor(initial), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return fromQRgb(dialog.selectedColor().rgb());
}

void QtDialogs::message(
    QWidget *parent, MessageIcon icon, const QString &title, const QString &text)
{
    QMessageBox::Icon qtIcon = QMessageBox::NoIcon;
    switch (icon) {
    case MessageIcon::None: qtIcon = QMessageBox::NoIcon; break;
    case MessageIcon::Information: qtIcon = QMessageBox::Information; break;
    case MessageIcon::Exclamation: qtIcon = QMessageBox::Warning; break;
    case MessageIcon::Critical: qtIcon = QMessageBox::Critical; break;
    }
    QMessageBox box(qtIcon, title, text, QMessageBox::Ok, parent);
    // Over a window that stays on top, the message must stay on top as well
    // or it could open hidden behind it.
    if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
}

} // namespace kit
