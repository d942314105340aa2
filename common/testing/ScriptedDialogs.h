#pragma once

#include "Dialogs.h"

#include <deque>

namespace kit {

// A Dialogs double for tests: answers come from queues filled by the test,
// and every dialog asked for is recorded. A dialog asked for with no answer
// queued is recorded as unexpected and answered with a cancel. File dialogs
// remember the folder of the last answer as the real ones do.
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { OpenFile, SaveFile, Color, Message };
    struct Shown {
        Kind kind;
        FileRequest request; // file dialogs
        ColorValue initialColor = 0; // colour dialog
        bool customPartOpen = false;
        MessageIcon icon = MessageIcon::None; // message box
        QString title;
        QString text;
        QString startFolder; // file dialogs: the folder the real dialog would open in
    };

    // Queue the answer of the next file dialog (open or save); nullopt cancels.
    void answerFile(std::optional<QString> path);
    void answerColor(std::optional<ColorValue> color);

    std::optional<FileChoice> openFile(QWidget *parent, const FileRequest &request) override;
    std::optional<FileChoice> saveFile(QWidget *parent, const FileRequest &request) override;
    std::optional<ColorValue> chooseColor(
        QWidget *parent, ColorValue initial, bool customPartOpen) override;
    void message(
        QWidget *parent, MessageIcon icon, const QString &title, const QString &text) override;

    QList<Shown> shown; // in the order asked for
    // The folder of the file last chosen; set it to stand for one kept from
    // an earlier run. clear() keeps it, as a real dialog would.
    QString lastFolder;
    int unexpected = 0; // dialogs asked for without a queued answer
    [[nodiscard]] QList<Shown> messages() const;
    [[nodiscard]] bool allAnswersUsed() const { return files_.empty() && colors_.empty(); }
    void clear();

private:
    std::optional<FileChoice> nextFile(Kind kind, const FileRequest &request);
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<ColorValue>> colors_;
};

} // namespace kit
