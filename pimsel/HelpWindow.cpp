#include "HelpWindow.h"

#include "HelpFile.h"
#include "RegularFile.h"

#include <QFile>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace pimsel {

namespace {

constexpr int Margin = 4;
// Far more than any help text needs.
constexpr qint64 MaxHelpFileBytes = qint64(8) << 20;

} // namespace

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
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->addWidget(text_);
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(560, 560);
}

void HelpWindow::showHelp(const QString &helpFile, int context)
{
    // A file read by a fixed name: only a regular file of bounded size, and
    // opening never waits on whatever was planted there.
    const kit::RegularFileRead read = kit::readRegularFile(helpFile, MaxHelpFileBytes);
    QString html;
    if (read.outcome == kit::RegularFileRead::Outcome::Read)
        html = helpHtml(parseHelpFile(QString::fromUtf8(read.bytes)), context);
    else
        html = QStringLiteral("<p>Cannot read %1: %2</p>")
                   .arg(helpFile.toHtmlEscaped(), read.reason.toHtmlEscaped());
    text_->setHtml(html);
    widenForContents();
    show();
    raise();
    activateWindow();
}

void HelpWindow::widenForContents()
{
    // Paragraphs flow with the width, but the key tables keep their lines:
    // the window is made wide enough for the widest of them (with room for
    // the vertical scroll bar), as far as the screen allows.
    ensurePolished();
    const std::unique_ptr<QTextDocument> probe(text_->document()->clone());
    probe->setDefaultFont(text_->font());
    probe->setTextWidth(1); // every paragraph wraps at each word; tables do not wrap
    const int contents = static_cast<int>(std::ceil(probe->idealWidth()));
    const int chrome
        = 2 * Margin + 2 * text_->frameWidth() + text_->verticalScrollBar()->sizeHint().width();
    int wanted = contents + chrome;
    if (const QScreen *on = screen())
        wanted = std::min(wanted, on->availableGeometry().width());
    // Nor can it be made narrower than that: the tables would be cut.
    setMinimumWidth(wanted);
    if (width() < wanted)
        resize(wanted, height());
}

} // namespace pimsel
