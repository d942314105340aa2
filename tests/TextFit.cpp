/*
 * Finds text in a window's widgets that is cut off, broken across lines in a message box, or run
 * into by other text, and turns the findings into report lines. misfits walks the window's visible
 * descendants and hands each to a Checker, which works out the room the widget gives its text and
 * compares it with what the text takes up. Every text measured is also remembered in window
 * coordinates, so the overlap pass must come after the last widget has been checked. Geometry is
 * read as it stands, so the window has to be laid out before the call.
 */
#include "TextFit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>

namespace kit::testing {

namespace {

// Falls back from the object name to the class name; a titled window without an object name also
// gets its title, as in QMessageBox "Save".
QString nameOf(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (widget->isWindow() && !widget->windowTitle().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->windowTitle());
    return name;
}

// The window's name, then the control's; a control without a name of its own
// is named by its class inside its nearest named parent.
QString controlName(const QWidget *control)
{
    const QWidget *window = control->window();
    QString name = nameOf(control);
    if (control->objectName().isEmpty()) {
        // Stops short of the window, whose name is put in front in any case. An unnamed QLabel
        // inside "panel" in the window "main" becomes main/panel/QLabel.
        for (const QWidget *parent = control->parentWidget(); parent && parent != window;
             parent = parent->parentWidget()) {
            if (!parent->objectName().isEmpty()) {
                name = parent->objectName() + QLatin1Char('/') + name;
                break;
            }
        }
    }
    return nameOf(window) + QLatin1Char('/') + name;
}

// The part of the control that its parents up to the window leave visible,
// in the control's coordinates.
QRect visiblePart(const QWidget *control)
{
    QRect part = control->rect();
    for (const QWidget *parent = control->parentWidget(); parent && !control->isWindow();
         parent = parent->parentWidget()) {
        // mapFrom gives the parent's origin as the control sees it: for a control at (10, 5) in a
        // 100×50 parent that is (-10, -5), so the control keeps only what lies within x -10..89
        // and y -5..44. A parent that does not reach the control at all leaves a null rect.
        part &= parent->rect().translated(control->mapFrom(parent, QPoint(0, 0)));
        if (parent->isWindow())
            break;
    }
    return part;
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

// Alpha runs from 0 to 255, so 128 is the first value that is at least half.
constexpr int inkCoverage = 128; // of 255

// One text as it appears on screen, kept for the overlap pass. The pointer does not own the
// control, which must outlive the Checker.
struct PlacedText {
    const QWidget *control;
    QRect rect; // window coordinates
};

class Checker {
public:
    explicit Checker(QWidget *window)
        : window_(window)
    {
    }

    // None of these classes derives from another one in the chain, so the order of the casts does
    // not affect the result. A widget of another kind is passed over without a finding.
    void check(QWidget *widget)
    {
        if (auto *label = qobject_cast<QLabel *>(widget))
            checkLabel(label);
        else if (auto *option = qobject_cast<QRadioButton *>(widget))
            checkOption(option, QStyle::SE_RadioButtonIndicator, QStyle::SE_RadioButtonContents);
        else if (auto *box = qobject_cast<QCheckBox *>(widget))
            checkOption(box, QStyle::SE_CheckBoxIndicator, QStyle::SE_CheckBoxContents);
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            checkPushButton(button);
        else if (auto *tool = qobject_cast<QToolButton *>(widget))
            checkToolButton(tool);
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            checkGroupBox(group);
        else if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
            checkScrollArea(area);
    }

    // Two texts whose rectangles share pixels run into each other.
    void checkOverlaps()
    {
        for (qsizetype i = 0; i < placed_.size(); ++i) {
            // Starting at i + 1 visits each pair once and never compares a text with itself; the
            // finding is filed under the control that was placed first.
            for (qsizetype j = i + 1; j < placed_.size(); ++j) {
                const PlacedText &a = placed_[i];
                const PlacedText &b = placed_[j];
                // Rectangles that merely touch do not intersect: x 0..9 and x 10..19 share no
                // pixel. A text clipped away entirely was placed as a null rect, which intersects
                // nothing.
                if (!a.rect.intersects(b.rect))
                    continue;
                const QRect common = a.rect & b.rect;
                add(a.control, textOf(a.control),
                    QStringLiteral("runs into the text of %1 (%2 px shared)")
                        .arg(controlName(b.control), sizeText(common.size())));
            }
        }
    }

    // Findings in the order the widgets were checked, with the overlaps last.
    QList<Misfit> found;

private:
    static QString textOf(const QWidget *control)
    {
        if (auto *label = qobject_cast<const QLabel *>(control))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(control))
            return button->text();
        if (auto *group = qobject_cast<const QGroupBox *>(control))
            return group->title();
        return {};
    }

    void add(const QWidget *control, const QString &text, const QString &reason)
    {
        found.append({ controlName(control), text, reason });
    }

    // Where the glyphs of text land when the control draws it into room with
    // these flags, in the control's coordinates, before any clipping: drawn
    // on a canvas that leaves room for any overflow. A pixel counts when the
    // glyphs cover at least half of it; the faint fringe that antialiasing
    // adds round a glyph can be cut off unseen. A null rect: no ink.
    static QRect inkOf(const QFont &font, const QRect &room, int flags, const QString &text)
    {
        // The room's size is part of the key but its position is not, because the ink is stored
        // relative to the room's origin. Equal texts in equal rooms at different places therefore
        // share one entry. Anything else that comes to influence the drawing must be added to the
        // key.
        const QString key = font.key() + QLatin1Char('\n') + QString::number(flags)
            + QLatin1Char('\n') + sizeText(room.size()) + QLatin1Char('\n') + text;
        static QHash<QString, QRect> inkCache; // at the room's origin
        // Moving a null rect leaves it null, so "no ink" survives the cache.
        if (auto it = inkCache.constFind(key); it != inkCache.constEnd())
            return it->translated(room.topLeft());
        const QRect local(QPoint(0, 0), room.size());
        const QRect logical = QFontMetrics(font).boundingRect(local, flags, text);
        // Covers both the room and the text's line boxes, plus 16 px on each side for glyphs that
        // reach outside their boxes. A 100×20 room with text 120 px wide centred in it spans x
        // -10..109, so the canvas starts at (-26, -16) and measures 152×52.
        const QRect canvasRect = (local | logical).adjusted(-16, -16, 16, 16);
        QImage canvas(canvasRect.size(), QImage::Format_ARGB32_Premultiplied);
        // On a transparent start the alpha of a pixel is just the coverage the glyphs gave it,
        // which the scan below relies on.
        canvas.fill(Qt::transparent);
        {
            // The block ends the painter before the pixels are read.
            QPainter painter(&canvas);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Brings the canvas's corner to pixel (0, 0); the ink is moved back by the same amount
            // after the scan. With a corner of (-26, -16) the room's origin is drawn at pixel (26,
            // 16).
            painter.translate(-canvasRect.topLeft());
            // Without TextDontClip an overflowing text would be cut at the room here too, and its
            // overflow could not be measured.
            painter.drawText(local, flags | Qt::TextDontClip, text);
        }
        QRect ink;
        for (int y = 0; y < canvas.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
            for (int x = 0; x < canvas.width(); ++x)
                if (qAlpha(line[x]) >= inkCoverage)
                    ink |= QRect(x, y, 1, 1);
        }
        ink.translate(canvasRect.topLeft());
        inkCache.insert(key, ink);
        return ink.translated(room.topLeft());
    }

    // The text is laid out in room with these flags. QPainter::drawText clips
    // it to room when its line boxes do not fit there; otherwise only the
    // control's visible part bounds it. Every glyph must be drawn whole.
    void place(const QWidget *control, const QString &text, const QRect &room, int flags)
    {
        const QRect visible = visiblePart(control);
        const QRect logical = control->fontMetrics().boundingRect(room, flags, text);
        // With a room of x 0..99, a line box 90 px wide fits, and a glyph may lean past the room
        // as long as the control shows it. A box 110 px wide centred there spans -5..104, so the
        // room's own edges cut it as well.
        const QRect shown = room.contains(logical) ? visible : room & visible;
        const QRect ink = inkOf(control->font(), room, flags, text);
        // Text made of spaces has no ink, and QRect::contains is false for a null rect, so without
        // the first test it would be reported as cut.
        if (!ink.isNull() && !shown.contains(ink))
            add(control, text, cutText(ink, shown, room));
        // Overlaps are judged by line boxes, not by ink, and only by the part that is shown.
        // Window coordinates make texts of different controls comparable.
        const QRect drawn = logical & shown;
        placed_.append({ control, QRect(control->mapTo(window_, drawn.topLeft()), drawn.size()) });
    }

    static QString cutText(const QRect &ink, const QRect &shown, const QRect &room)
    {
        QStringList sides;
        // Sides that are not cut give zero or less and are left out. Since right() and bottom()
        // are the last pixel inside, the differences are pixel counts: ink x 3..104 in shown x
        // 0..99 gives -3 on the left and "5 px at the right".
        const auto side = [&sides](int pixels, const char *name) {
            if (pixels > 0)
                sides << QStringLiteral("%1 px at the %2").arg(pixels).arg(QLatin1String(name));
        };
        side(shown.left() - ink.left(), "left");
        side(ink.right() - shown.right(), "right");
        side(shown.top() - ink.top(), "top");
        side(ink.bottom() - shown.bottom(), "bottom");
        return QStringLiteral("its glyphs take %1 px; of its %2 px room %3 px are shown: cut by %4")
            .arg(sizeText(ink.size()), sizeText(room.size()), sizeText(shown.size()),
                sides.join(QStringLiteral(", ")));
    }

    // Texts that the checker does not draw itself: the place the style gives
    // them must lie inside the part of the control that is visible.
    void placeLogical(const QWidget *control, const QString &text, const QRect &needed)
    {
        const QRect shown = visiblePart(control);
        if (!shown.contains(needed))
            add(control, text,
                QStringLiteral("needs %1 px, shown %2 px")
                    .arg(sizeText(needed.size()), sizeText((needed & shown).size())));
        // What is clipped away cannot run into another text, so only the shown part is placed.
        const QRect logical = needed & shown;
        placed_.append(
            { control, QRect(control->mapTo(window_, logical.topLeft()), logical.size()) });
    }

    // Rebuilds the rectangle and flags QLabel draws with: frame, then margin, then indent, then
    // the choice between rich and plain text.
    void checkLabel(QLabel *label)
    {
        const QString text = label->text();
        if (text.isEmpty())
            return;
        const QFontMetrics metrics = label->fontMetrics();
        const int margin = label->margin();
        QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        // Swaps left and right in a right-to-left layout, so that the tests below move the edge
        // the text really rests on.
        const Qt::Alignment align
            = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        // QLabel's own indent: half an x beside a frame unless one is set.
        int indent = label->indent();
        // The margin is taken off because the room has already been narrowed by it: an x 8 px wide
        // with a margin of 1 gives 4 - 1 = 3. Without a frame the indent stays negative and moves
        // nothing.
        if (indent < 0 && label->frameWidth() > 0)
            indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2 - margin;
        // Centred text has no edge flag in that direction and so is not moved.
        if (indent > 0) {
            if (align & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            if (align & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (align & Qt::AlignTop)
                room.setTop(room.top() + indent);
            if (align & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich) {
            // No label of the kit shows rich text; its laid-out size is checked.
            QTextDocument document;
            document.setDefaultFont(label->font());
            // The document's default margin would otherwise be added to the needed size.
            document.setDocumentMargin(0);
            document.setHtml(text);
            if (label->wordWrap())
                document.setTextWidth(room.width());
            // Rounded up so that a fraction of a pixel still counts: 120.2 needs 121.
            const QSize needed(
                int(std::ceil(document.idealWidth())), int(std::ceil(document.size().height())));
            placeLogical(
                label, text, QStyle::alignedRect(label->layoutDirection(), align, needed, room));
            return;
        }
        // With a buddy, the & in "&Name" marks the shortcut and takes no room; without one it is
        // drawn as a character.
        int flags = int(align) | (label->buddy() ? Qt::TextShowMnemonic : 0);
        if (label->wordWrap()) {
            flags |= Qt::TextWordWrap;
            // In other windows a wrapped label is free to break its lines, so the width of each
            // line is checked for message boxes alone.
            if (qobject_cast<QMessageBox *>(label->window()))
                checkMessageLines(label, metrics, room.width());
        }
        place(label, text, room, flags);
    }

    // A message box wraps its text to its width; a line of the message that
    // is broken in two reads as two.
    void checkMessageLines(QLabel *label, const QFontMetrics &metrics, int width)
    {
        // Each line between newlines is measured unwrapped. At a width of 300 a line of 300 px
        // passes and one of 320 px is reported; an empty line needs 0.
        for (const QString &line : label->text().split(QLatin1Char('\n'))) {
            const int needed = metrics.horizontalAdvance(line);
            if (needed > width)
                add(label, line,
                    QStringLiteral("this line is broken in two: it needs %1 px, the box gives %2")
                        .arg(needed)
                        .arg(width));
        }
    }

    void checkPushButton(QPushButton *button)
    {
        if (button->text().isEmpty())
            return;
        // initStyleOption is protected in QPushButton, so the option is filled in here. A style
        // may reserve space according to the features, for instance for a menu arrow, so they have
        // to match the button's real state.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        option.features = QStyleOptionButton::None;
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        if (button->menu())
            option.features |= QStyleOptionButton::HasMenu;
        if (button->autoDefault() || button->isDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        QRect room
            = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The text is centred in what the icon leaves: a left edge at 10 and an icon 16 px wide
        // put the new edge at 30.
        if (!option.icon.isNull())
            room.setLeft(room.left() + option.iconSize.width() + 4);
        place(button, option.text, room, Qt::AlignCenter | Qt::TextShowMnemonic);
    }

    void checkToolButton(QToolButton *button)
    {
        // An icon-only button still shows its text when it has no icon, so it is skipped only when
        // it has one.
        if (button->text().isEmpty()
            || (!button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonIconOnly))
            return;
        const int frame
            = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        // A frame of 2 px turns an 80×24 button into a room of 76×20.
        place(button, button->text(), button->rect().adjusted(frame, frame, -frame, -frame),
            Qt::AlignCenter | Qt::TextShowMnemonic);
    }

    // Serves radio buttons and check boxes alike; the caller passes the two style elements that
    // belong together.
    void checkOption(QAbstractButton *button, QStyle::SubElement indicatorElement,
        QStyle::SubElement textElement)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect indicator = button->style()->subElementRect(indicatorElement, &option, button);
        const QRect shown = visiblePart(button);
        if (!shown.contains(indicator))
            add(button, button->text(),
                QStringLiteral("its %1 px indicator is cut to %2")
                    .arg(sizeText(indicator.size()), sizeText((indicator & shown).size())));
        // Comes after the indicator check because a button without text still has an indicator
        // that can be cut.
        if (button->text().isEmpty())
            return;
        place(button, option.text, button->style()->subElementRect(textElement, &option, button),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic);
    }

    void checkGroupBox(QGroupBox *box)
    {
        if (box->title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.midLineWidth = 0;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box takes space in the title row, so the style needs to know of it to place
        // the title.
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        // The style sizes the title's place to the title in the font it draws it with.
        placeLogical(box, box->title(),
            box->style()->subControlRect(
                QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box));
    }

    // The scroll bar's range is the distance the contents reach past the viewport; when they fit,
    // maximum equals minimum. Vertical scrolling is not reported, and no text is placed for the
    // overlap pass.
    void checkScrollArea(QAbstractScrollArea *area)
    {
        const QScrollBar *sideways = area->horizontalScrollBar();
        if (sideways && sideways->maximum() > sideways->minimum())
            add(area, {},
                QStringLiteral("its contents are %1 px wider than it shows (a sideways scroll bar)")
                    .arg(sideways->maximum() - sideways->minimum()));
    }

    QWidget *window_;
    // Filled by place and placeLogical, read by checkOverlaps.
    QList<PlacedText> placed_;
};

} // namespace

QList<Misfit> misfits(QWidget *window)
{
    Checker checker(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // findChildren also returns dialogs parented to this window, which are windows of their
        // own and are skipped. isVisibleTo asks whether a widget would show if the window did, so
        // the window itself may still be hidden, while widgets on a hidden page are left out.
        if (widget->window() != window || !widget->isVisibleTo(window))
            continue;
        checker.check(widget);
    }
    checker.checkOverlaps();
    return checker.found;
}

// One line per finding, such as main/okButton [state] "OK": reason; no findings give an empty
// string.
QString describe(const QList<Misfit> &found, const QString &state)
{
    QStringList lines;
    // The four values go into a single arg call, which replaces them together, so a %1 inside a
    // control's text is printed as it stands. Chained calls would take it for a placeholder.
    for (const Misfit &misfit : found)
        lines << QStringLiteral("%1 [%2] \"%3\": %4")
                     .arg(misfit.control, state, misfit.text, misfit.reason);
    return lines.join(QLatin1Char('\n'));
}

} // namespace kit::testing
