#pragma once

#include "Dialogs.h"

namespace kit {

// The real dialogs, built on QFileDialog, QColorDialog and QMessageBox.
class QtDialogs final : public Dialogs {
public:
    // File dialogs that open where the last one left off, also in a later
    // run: the folder of the last chosen file is kept in the settings of
    // organization/application (QSettings in its default format: a file in
    // the user's configuration folder on Linux, the user's registry on Windows).
    QtDialogs(QString organization, QString application);
    // File dialogs without memory: they open where initialPath says.
    QtDialogs() = default;

    std::optional<FileChoice> openFile(QWidget *parent, const FileRequest &request) override;
    std::optional<FileChoice> saveFile(QWidget *parent, const FileRequest &request) override;
    std::optional<ColorValue> chooseColor(
        QWidget *parent, ColorValue initial, bool customPartOpen) override;
    void message(
        QWidget *parent, MessageIcon icon, const QString &title, const QString &text) override;

private:
    std::optional<FileChoice> runFileDialog(QWidget *parent, const FileRequest &request, bool save);
    QString organization_;
    QString application_;
};

} // namespace kit
