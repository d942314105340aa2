#include "HelpWindow.h"

#include "HelpFile.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace pimsel {

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Pimsel help"));
    // Closing the sampler ends the program even while the help is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("HelpText"));
    text_->setAccessibleName(QStringLiteral("Help text"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text_);
    resize(560, 560); // wide enough for the colour bank's menu table
}

void HelpWindow::showHelp(const QString &helpFile, int context)
{
    QFile file(helpFile);
    QString html;
    if (file.open(QIODevice::ReadOnly))
        html = helpHtml(parseHelpFile(QString::fromUtf8(file.readAll())), context);
    else
        html = QStringLiteral("<p>Cannot read %1: %2</p>")
                   .arg(helpFile.toHtmlEscaped(), file.errorString().toHtmlEscaped());
    text_->setHtml(html);
    show();
    raise();
    activateWindow();
}

} // namespace pimsel
