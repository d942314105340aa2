#pragma once

#include "ColorValue.h"

#include <QString>
#include <QStringList>
#include <QList>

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
    QString defaultSuffix;     // added to a name typed without one; empty: none
    QString initialPath;       // the starting file name, possibly with its folder
    bool confirmOverwrite = true; // save dialog: ask before replacing a file
};

struct FileChoice {
    QString path;  // full path
    QString title; // the file name without its folder
};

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
    virtual std::optional<ColorValue> chooseColor(QWidget *parent, ColorValue initial,
                                                  bool customPartOpen)
        = 0;
    // A modal message box with an OK button only.
    virtual void message(QWidget *parent, MessageIcon icon, const QString &title,
                         const QString &text)
        = 0;
};

} // namespace kit
