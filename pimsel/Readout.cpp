#include "Readout.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pimsel {

namespace {

// The glyphs that shaping text alone gives, positioned from the baseline
// origin, and the advance of the whole.
struct Shaped {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
    qreal width = 0;
};

Shaped shape(const QString &text, const QFont &font, QPaintDevice *device)
{
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    Shaped shaped;
    if (!line.isValid()) {
        layout.endLayout();
        return shaped;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    shaped.runs = line.glyphRuns();
    shaped.ascent = line.ascent();
    shaped.width = line.naturalTextWidth();
    return shaped;
}

// Characters that shape alike wherever they stand in a readout's text:
// printable, no marks, left to right, of the Latin or the common script.
bool plainCharacter(QChar c)
{
    if (c.isSurrogate() || !c.isPrint() || c.isMark())
        return false;
    if (c.direction() != QChar::DirL && c.direction() != QChar::DirEN
        && c.direction() != QChar::DirES && c.direction() != QChar::DirET
        && c.direction() != QChar::DirCS && c.direction() != QChar::DirWS
        && c.direction() != QChar::DirON)
        return false;
    return c.script() == QChar::Script_Latin || c.script() == QChar::Script_Common;
}

} // namespace

Readout::Readout(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    // The font's line is taller than a readout: standing on the bottom, the
    // descenders stay inside and the capitals still clear the top.
    setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The background is filled here, with the same painter as the text,
    // rather than by the widget machinery with a painter of its own.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Readout::forget()
{
    rawFont_ = QRawFont();
    descent_.reset();
    glyphKnown_.fill(Known::Not);
    pairs_.fill(Known::Not);
    laidOutValid_ = false;
}

void Readout::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        forget();
    QLabel::changeEvent(event);
}

const Readout::Glyph *Readout::glyphFor(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= Kept)
        return nullptr;
    if (glyphKnown_[u] == Known::Not) {
        glyphKnown_[u] = Known::No;
        if (plainCharacter(c)) {
            const Shaped shaped = shape(QString(c), font(), this);
            if (shaped.runs.isEmpty()) {
                // A space, say: an advance alone.
                glyphs_[u] = Glyph { false, 0, {}, shaped.width, {} };
                glyphKnown_[u] = Known::Yes;
            } else if (shaped.runs.size() == 1 && shaped.runs[0].glyphIndexes().size() == 1) {
                const QGlyphRun &run = shaped.runs[0];
                if (!rawFont_.isValid())
                    rawFont_ = run.rawFont();
                if (run.rawFont() == rawFont_) {
                    const quint32 index = run.glyphIndexes()[0];
                    glyphs_[u]
                        = Glyph { true, index, run.positions()[0] - QPointF(0, shaped.ascent),
                              shaped.width, rawFont_.boundingRect(index) };
                    glyphKnown_[u] = Known::Yes;
                }
            }
        }
        if (glyphKnown_[u] == Known::Yes)
            learnPairsWith(c);
    }
    return glyphKnown_[u] == Known::Yes ? &glyphs_[u] : nullptr;
}

void Readout::learnPairsWith(QChar c)
{
    // One text holds c before and after every character known so far:
    // where it shapes as its characters do alone, so do all those pairs.
    QString probe;
    for (int other = 0; other < Kept; ++other) {
        if (glyphKnown_[other] != Known::Yes)
            continue;
        probe += c;
        probe += QChar(char16_t(other));
    }
    probe += c;
    QList<quint32> indexes;
    QList<QPointF> positions;
    qreal pen = 0;
    for (const QChar ch : std::as_const(probe)) {
        const Glyph &glyph = glyphs_[ch.unicode()];
        if (glyph.drawn) {
            indexes.append(glyph.index);
            positions.append(QPointF(pen, 0) + glyph.offset);
        }
        pen += glyph.advance;
    }
    if (!shapesAs(probe, indexes, positions, pen))
        return; // the pairs are learnt one by one as they come
    for (qsizetype i = 1; i < probe.size(); ++i)
        pair(probe[i - 1], probe[i]) = Known::Yes;
}

bool Readout::shapesAs(const QString &text, const QList<quint32> &indexes,
    const QList<QPointF> &positions, qreal width)
{
    const Shaped shaped = shape(text, font(), this);
    if (shaped.width != width)
        return false;
    if (shaped.runs.isEmpty())
        return indexes.isEmpty();
    if (shaped.runs.size() != 1 || shaped.runs[0].rawFont() != rawFont_
        || shaped.runs[0].glyphIndexes() != indexes)
        return false;
    const QList<QPointF> placed = shaped.runs[0].positions();
    for (qsizetype i = 0; i < placed.size(); ++i)
        if (placed[i] - QPointF(0, shaped.ascent) != positions[i])
            return false;
    return true;
}

bool Readout::pairSitsAsParts(QChar first, QChar second)
{
    const Glyph *a = glyphFor(first);
    const Glyph *b = glyphFor(second);
    if (!a || !b)
        return false;
    Known &known = pair(first, second);
    if (known == Known::Not) {
        QList<quint32> indexes;
        QList<QPointF> positions;
        if (a->drawn) {
            indexes.append(a->index);
            positions.append(a->offset);
        }
        if (b->drawn) {
            indexes.append(b->index);
            positions.append(QPointF(a->advance, 0) + b->offset);
        }
        known = shapesAs(QString(first) + second, indexes, positions, a->advance + b->advance)
            ? Known::Yes
            : Known::No;
    }
    return known == Known::Yes;
}

bool Readout::layOut(const QString &text)
{
    if (!laidOutValid_ || text != laidOut_) {
        laidOut_ = text;
        laidOutFits_ = layOutAnew(text);
        laidOutValid_ = true;
    }
    return laidOutFits_;
}

bool Readout::layOutAnew(const QString &text)
{
    indexes_.clear();
    positions_.clear();
    inks_.clear();
    // Lines through the text come with shaping only.
    const QFont &f = font();
    if (f.underline() || f.overline() || f.strikeOut())
        return false;
    bool newPairs = false;
    qreal pen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const Glyph *glyph = glyphFor(text[i]);
        if (!glyph)
            return false;
        if (i > 0) {
            const Known known = pair(text[i - 1], text[i]);
            if (known == Known::No)
                return false;
            newPairs = newPairs || known == Known::Not;
        }
        if (glyph->drawn) {
            indexes_.append(glyph->index);
            positions_.append(QPointF(pen, 0) + glyph->offset);
            inks_.append(glyph->ink);
        }
        pen += glyph->advance;
    }
    if (!newPairs)
        return true;
    // New neighbours: the whole text is shaped once, as it would be drawn
    // anyway. Where it sits as its characters do, so do all its pairs;
    // otherwise each new pair is looked at alone, and this text is shaped.
    const bool fits = shapesAs(text, indexes_, positions_, pen);
    for (qsizetype i = 1; i < text.size(); ++i) {
        Known &known = pair(text[i - 1], text[i]);
        if (known == Known::Not && fits)
            known = Known::Yes;
        else if (known == Known::Not)
            (void)pairSitsAsParts(text[i - 1], text[i]);
    }
    return fits;
}

std::optional<std::pair<qreal, qreal>> Readout::inkFrom(const QString &text, qsizetype from)
{
    if (!layOut(text))
        return std::nullopt;
    qreal pen = 0;
    for (qsizetype i = 0; i < from; ++i)
        pen += glyphs_[text[i].unicode()].advance;
    qreal left = pen;
    qreal right = pen;
    for (qsizetype i = from; i < text.size(); ++i) {
        const Glyph &glyph = glyphs_[text[i].unicode()];
        if (glyph.drawn) {
            left = std::min(left, pen + glyph.offset.x() + glyph.ink.left());
            right = std::max(right, pen + glyph.offset.x() + glyph.ink.right());
        }
        pen += glyph.advance;
    }
    return std::pair { left, right };
}

void Readout::setText(const QString &text)
{
    if (const QRect part = setTextHeldBack(text); !part.isEmpty())
        update(part);
}

QRect Readout::setTextHeldBack(const QString &text)
{
    const QString old = QLabel::text();
    if (text == old)
        return {};
    qsizetype same = 0;
    while (same < old.size() && same < text.size() && old[same] == text[same])
        ++same;
    const auto oldInk = inkFrom(old, same);
    const auto newInk = oldInk ? inkFrom(text, same) : std::nullopt;
    if (!newInk || !isVisible() || !updatesEnabled()) {
        QLabel::setText(text);
        return {};
    }
    // QLabel has its whole area drawn again: its request is held back for
    // the part that changes. A pixel more on either side holds the edge of
    // a glyph that is smoothed across a pixel boundary.
    setAttribute(Qt::WA_UpdatesDisabled);
    QLabel::setText(text);
    setAttribute(Qt::WA_UpdatesDisabled, false);
    const qreal origin = contentsRect().left();
    const int left
        = static_cast<int>(std::floor(origin + std::min(oldInk->first, newInk->first))) - 1;
    const int right
        = static_cast<int>(std::ceil(origin + std::max(oldInk->second, newInk->second))) + 1;
    return QRect(left, 0, right - left, height()) & rect();
}

void Readout::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    const QRectF area = contentsRect();
    if (!descent_)
        descent_ = QFontMetricsF(font()).descent();
    // Where QLabel puts the baseline of a line at the bottom of its area.
    const QPointF origin(area.left(), area.top() + area.height() - *descent_);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QString shown = text();
    if (shown.isEmpty())
        return;
    if (!layOut(shown)) {
        painter.drawText(origin, shown);
        return;
    }
    if (indexes_.isEmpty())
        return;
    // Glyphs wholly outside the part drawn again are left out.
    const QRectF drawnPart = QRectF(event->rect()).adjusted(-1, -1, 1, 1).translated(-origin);
    drawnIndexes_.clear();
    drawnPositions_.clear();
    for (qsizetype i = 0; i < indexes_.size(); ++i) {
        if (!inks_[i].translated(positions_[i]).intersects(drawnPart))
            continue;
        drawnIndexes_.append(indexes_[i]);
        drawnPositions_.append(positions_[i]);
    }
    if (drawnIndexes_.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(drawnIndexes_);
    run.setPositions(drawnPositions_);
    painter.drawGlyphRun(origin, run);
}

} // namespace pimsel
