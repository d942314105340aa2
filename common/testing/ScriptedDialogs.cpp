/*
 * Answers dialog requests from queues that a test fills beforehand, and records each request in
 * shown. File and colour answers wait in separate queues and are used in the order they were
 * added. A request that finds its queue empty is counted in unexpected and answered as if
 * cancelled.
 */
#include "ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace kit {

// An empty optional stands for a dialog that the user cancels.
void ScriptedDialogs::answerFile(std::optional<QString> path)
{
    files_.push_back(std::move(path));
}

void ScriptedDialogs::answerColor(std::optional<ColorValue> color)
{
    colors_.push_back(color);
}

// Open and save requests draw on the same queue, so their answers must be added in the order in
// which the dialogs will appear.
std::optional<FileChoice> ScriptedDialogs::nextFile(Kind kind, const FileRequest &request)
{
    // Worked out before lastFolder changes below, so the entry records where this dialog would
    // have started.
    const DialogStart start = dialogStart(request.initialPath, lastFolder);
    Shown entry { kind, request, 0, false, MessageIcon::None, request.title, {},
        start.folder.isEmpty() ? QDir::currentPath() : start.folder };
    shown.append(entry);
    if (files_.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    std::optional<QString> answer = files_.front();
    files_.pop_front();
    if (!answer)
        return std::nullopt;
    // Reached only with a path: a cancelled dialog leaves the folder as it was.
    lastFolder = QFileInfo(*answer).absolutePath();
    return FileChoice { *answer, QFileInfo(*answer).fileName() };
}

std::optional<FileChoice> ScriptedDialogs::openFile(QWidget *, const FileRequest &request)
{
    return nextFile(Kind::OpenFile, request);
}

std::optional<FileChoice> ScriptedDialogs::saveFile(QWidget *, const FileRequest &request)
{
    return nextFile(Kind::SaveFile, request);
}

std::optional<ColorValue> ScriptedDialogs::chooseColor(
    QWidget *, ColorValue initial, bool customPartOpen)
{
    // Recorded before the queue is checked, so that an unexpected request shows up in the list
    // too.
    shown.append(Shown { Kind::Color, {}, initial, customPartOpen, MessageIcon::None, {}, {}, {} });
    if (colors_.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    std::optional<ColorValue> answer = colors_.front();
    colors_.pop_front();
    return answer;
}

void ScriptedDialogs::message(
    QWidget *, MessageIcon icon, const QString &title, const QString &text)
{
    shown.append(Shown { Kind::Message, {}, 0, false, icon, title, text, {} });
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::messages() const
{
    QList<Shown> result;
    for (const Shown &entry : shown)
        if (entry.kind == Kind::Message)
            result.append(entry);
    return result;
}

// Drops unused answers along with the records, but keeps lastFolder, which goes on to affect later
// file requests.
void ScriptedDialogs::clear()
{
    shown.clear();
    unexpected = 0;
    files_.clear();
    colors_.clear();
}

} // namespace kit
