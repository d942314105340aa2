#pragma once

#include <QList>
#include <QString>

namespace pimsel {

// pimsel.hlp is a UTF-8 text of topics. A line "== <context number> <title>"
// opens a topic; the lines up to the next such line are its text. Lines
// before the first topic are ignored.
struct HelpTopic {
    int context = 0;
    QString title;
    QString text;
};

[[nodiscard]] QList<HelpTopic> parseHelpFile(const QString &contents);

// The HTML shown by the help window: all topics (context 0) or the one with
// that context number; a note when there is none.
[[nodiscard]] QString helpHtml(const QList<HelpTopic> &topics, int context);

} // namespace pimsel
