#pragma once

#include "ColorValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace kit {

// One entry of a file dialog's type list: the text the user sees and the
// name patterns it shows ("Palette files (*.pal,*.wpe)", {"*.pal", "*.wpe"}).
struct FileFilter {
    QString label;
    QStringList patterns;
};

struct FileRequest {
    QString title;
    QList<FileFilter> filters; // the first one is selected
    QString defaultSuffix; // added to a name typed without one; empty: none
    // The starting file name, possibly with its folder. Without a folder the
    // dialog opens in the folder last used (see DialogStart).
    QString initialPath;
    bool confirmOverwrite = true; // save dialog: ask before replacing a file
};

struct FileChoice {
    QString path; // full path
    QString title; // the file name without its folder
};

// Where a file dialog opens: the folder initialPath names when it exists,
// else the folder of the file last chosen (when it still exists), else the
// platform's default (the working directory); fileName is proposed in it.
struct DialogStart {
    QString folder; // absolute; empty: the platform's default
    QString fileName;
};
[[nodiscard]] DialogStart dialogStart(const QString &initialPath, const QString &lastFolder);

enum class MessageIcon { None, Information, Exclamation, Critical };

// The seam between the windows and the platform's common dialogs. Windows
// hold a reference to one; the program passes QtDialogs, tests a scripted one.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Empty optional: the user cancelled.
    virtual std::optional<FileChoice> openFile(QWidget *parent, const FileRequest &request) = 0;
    virtual std::optional<FileChoice> saveFile(QWidget *parent, const FileRequest &request) = 0;
    // customPartOpen: the dialog opens with its custom-colour part shown.
    virtual std::optional<ColorValue> chooseColor(
        QWidget *parent, ColorValue initial, bool customPartOpen)
        = 0;
    // A modal message box with an OK button only.
    virtual void message(
        QWidget *parent, MessageIcon icon, const QString &title, const QString &text)
        = 0;
};

} // namespace kit
