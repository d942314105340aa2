#pragma once

#include <QLabel>
#include <QRawFont>

#include <array>
#include <optional>
#include <utility>

namespace pimsel {

// A label for one line of plain text, left-aligned and standing on its bottom,
// filled with its palette's window colour, that looks as such a QLabel does
// but draws itself in one step: QLabel lays its text out as a paragraph at
// every repaint, and the readouts are repainted at every sample while the
// pointer moves.
//
// A readout's texts are made of a few characters in many orders (digits,
// a comma, hexadecimal letters): each character is shaped once, alone and
// beside every character met before, to learn which pairs sit as their two
// characters do alone (no kerning, no ligature); a text with a pair not yet
// known is shaped whole once more. A text of such pairs is drawn from those
// glyphs without being shaped again; any other text is shaped as usual.
class Readout final : public QLabel {
    Q_OBJECT
public:
    explicit Readout(const QString &text, QWidget *parent = nullptr);

    // Shows text as QLabel::setText does; where the old and the new text are
    // both drawn from known glyphs, only the part from the first glyph that
    // differs on is drawn again (a moving pointer's position mostly changes
    // its last digits).
    void setText(const QString &text);
    // As setText, but the part to be drawn again is returned instead of
    // asked for, so that the caller can draw it at once with what else
    // changed; empty where QLabel has asked for its repaint itself or where
    // nothing changed.
    [[nodiscard]] QRect setTextHeldBack(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The characters whose glyphs are kept: those below 128.
    static constexpr int Kept = 128;
    enum class Known : quint8 { Not, Yes, No };
    struct Glyph {
        bool drawn = true; // false: an advance alone
        quint32 index = 0;
        QPointF offset; // from the pen position, on the baseline
        qreal advance = 0;
        QRectF ink; // from the glyph's own origin
    };
    // Places the glyphs of text from a baseline origin as shaping the whole
    // text places them; false when the pieces cannot tell. The last text
    // laid out is remembered.
    [[nodiscard]] bool layOut(const QString &text);
    [[nodiscard]] bool layOutAnew(const QString &text);
    // The glyph of c shaped alone; null when c is not drawn from its glyph.
    [[nodiscard]] const Glyph *glyphFor(QChar c);
    [[nodiscard]] Known &pair(QChar first, QChar second)
    {
        return pairs_[first.unicode() * Kept + second.unicode()];
    }
    [[nodiscard]] bool pairSitsAsParts(QChar first, QChar second);
    // The leftmost and rightmost ink of the glyphs of text from its
    // character from on (their pen position where they leave none); nothing
    // when text is not drawn from known glyphs.
    [[nodiscard]] std::optional<std::pair<qreal, qreal>> inkFrom(
        const QString &text, qsizetype from);
    // Learns at once the pairs of a new character with those known.
    void learnPairsWith(QChar c);
    // Whether shaping text gives these glyphs at these places from the
    // baseline origin, and this advance.
    [[nodiscard]] bool shapesAs(const QString &text, const QList<quint32> &indexes,
        const QList<QPointF> &positions, qreal width);
    void forget();

    QRawFont rawFont_;
    std::optional<qreal> descent_;
    std::array<Known, Kept> glyphKnown_ {};
    std::array<Glyph, Kept> glyphs_ {};
    std::array<Known, Kept * Kept> pairs_ {};
    QString laidOut_;
    bool laidOutValid_ = false;
    bool laidOutFits_ = false;
    QList<quint32> indexes_;
    QList<QPointF> positions_;
    QList<QRectF> inks_;
    QList<quint32> drawnIndexes_;
    QList<QPointF> drawnPositions_;
};

} // namespace pimsel
