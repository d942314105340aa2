/*
 * Turns the text of a help file into HTML in two steps. parseHelpFile cuts the text into topics in
 * file order, and helpHtml renders those that match a context number. The topic list is all that
 * passes between them; neither keeps state between calls.
 */
#include "HelpFile.h"

#include <QStringList>

namespace pimsel {

QList<HelpTopic> parseHelpFile(const QString &contents)
{
    QList<HelpTopic> topics;
    bool inTopic = false;
    const QStringList lines = contents.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String("== "))) {
            const QString rest = line.mid(3).trimmed();
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            bool ok = false;
            // "== 12 Zoom keys" gives context 12 and title "Zoom keys"; "== 12" alone gives an
            // empty title. When the first word is no number, the line falls through and counts as
            // ordinary text.
            const int context = rest.left(blank < 0 ? rest.size() : blank).toInt(&ok);
            if (ok) {
                topics.append(
                    { context, blank < 0 ? QString() : rest.mid(blank + 1).trimmed(), {} });
                inTopic = true;
                continue;
            }
        }
        if (inTopic)
            topics.last().text += line + QLatin1Char('\n');
    }
    for (HelpTopic &topic : topics)
        topic.text = topic.text.trimmed();
    return topics;
}

QString helpHtml(const QList<HelpTopic> &topics, int context)
{
    QString html;
    for (const HelpTopic &topic : topics) {
        // Topics sharing a context number are all shown, in file order.
        if (context != 0 && topic.context != context)
            continue;
        html += QStringLiteral("<h3>") + topic.title.toHtmlEscaped() + QStringLiteral("</h3>");
        // Plain paragraphs flow with the window's width; a block with an
        // indented line (a table of keys) keeps its lines as written.
        const QStringList blocks = topic.text.split(QStringLiteral("\n\n"));
        for (const QString &block : blocks) {
            const bool laidOut = block.contains(QLatin1String("\n ")) || block.startsWith(' ')
                || block.contains(QLatin1String("\n- "));
            if (laidOut)
                html += QStringLiteral("<pre>") + block.toHtmlEscaped() + QStringLiteral("</pre>");
            else
                html += QStringLiteral("<p>") + block.simplified().toHtmlEscaped()
                    + QStringLiteral("</p>");
        }
    }
    if (html.isEmpty())
        html = QStringLiteral("<p>This help file has no topic %1.</p>").arg(context);
    return html;
}

} // namespace pimsel
