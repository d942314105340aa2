#pragma once

#include <QWidget>

class QTextBrowser;

namespace pimsel {

// A small viewer for pimsel.hlp: the whole file or one topic. Esc closes it.
class HelpWindow final : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Reads the file anew and shows all topics (context 0) or one topic.
    void showHelp(const QString &helpFile, int context);

private:
    void widenForContents();

    QTextBrowser *text_ = nullptr;
};

} // namespace pimsel
