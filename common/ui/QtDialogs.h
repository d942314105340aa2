#pragma once

#include "Dialogs.h"

namespace kit {

// The real dialogs, built on QFileDialog, QColorDialog and QMessageBox.
class QtDialogs final : public Dialogs {
public:
    std::optional<FileChoice> openFile(QWidget *parent, const FileRequest &request) override;
    std::optional<FileChoice> saveFile(QWidget *parent, const FileRequest &request) override;
    std::optional<ColorValue> chooseColor(QWidget *parent, ColorValue initial,
                                          bool customPartOpen) override;
    void message(QWidget *parent, MessageIcon icon, const QString &title,
                 const QString &text) override;
};

} // namespace kit
