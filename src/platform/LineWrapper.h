#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

// Where a text breaks into display lines at a given width, the way a classic
// multi-line edit control breaks it: at CR LF, LF or a lone CR; otherwise
// after the last space or tab that still fits, the spaces hanging past the
// edge; and where a line has no such space, before the character that
// overflows (every line holds at least one character).
//
// A line's end depends only on the text from its start up to the character
// that ends it. So when the text grows at its end, only the last few lines
// are wrapped again, and when it changes in the middle, wrapping runs from
// a little before the change until a line starts where an old one did; the
// cost of a change does not grow with the length of the text.
//
// Widths come from a measuring function and are cached per code point, so
// wrapping a long text costs a table look-up per character. Free of widgets,
// so that the rules can be checked with made-up widths.
class LineWrapper
{
public:
    using Measure = std::function<qreal(char32_t)>;

    explicit LineWrapper(Measure measure = {}, qreal width = 0, qreal tabWidth = 0);

    // Both re-wrap; a new measure also drops the cached widths.
    void setMeasure(Measure measure, qreal tabWidth);
    void setWidth(qreal width);

    qreal width() const { return m_width; }
    qreal tabWidth() const { return m_tabWidth; }

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // extended must begin with the current text.
    void extendText(const QString& extended);
    void replaceText(qsizetype position, qsizetype removed, const QString& inserted);

    // Always at least one line; an empty text is one empty line.
    qsizetype lineCount() const { return static_cast<qsizetype>(m_starts.size()); }
    const std::vector<qsizetype>& lineStarts() const { return m_starts; }
    qsizetype lineStart(qsizetype line) const { return m_starts[static_cast<size_t>(line)]; }
    // Where the shown part of a line ends: before its line break, if any.
    qsizetype lineEnd(qsizetype line) const;
    // Whether the line ends where the text was too wide rather than at a
    // line break or the end of the text.
    bool endsInWrap(qsizetype line) const;
    // The line that shows the character at position.
    qsizetype lineAt(qsizetype position) const;

    // Horizontal place of position, which lies on line, from the line's start.
    qreal x(qsizetype line, qsizetype position) const;
    // The place on line nearest to x.
    qsizetype positionAt(qsizetype line, qreal x) const;

    // The neighbouring places a caret can stand: never inside CR LF or
    // inside a surrogate pair.
    qsizetype nextPosition(qsizetype position) const;
    qsizetype previousPosition(qsizetype position) const;

    qreal advance(char32_t codePoint) const
    {
        if (codePoint < basicPlaneSize) {
            const float cached = m_basicAdvances[codePoint];
            if (cached >= 0) {
                return cached;
            }
        }
        return measureAndCache(codePoint);
    }
    // The advance of a tab that starts at x: to the next tab stop.
    qreal tabAdvance(qreal x) const;
    // The advance of the character at position, placed at x; length is set to
    // the number of code units it takes.
    qreal advanceAt(qsizetype position, qreal x, qsizetype& length) const;

private:
    static constexpr char32_t basicPlaneSize = 0x10000;

    qsizetype nextLineStart(qsizetype start) const;
    void wrapFrom(qsizetype line);
    qreal measureAndCache(char32_t codePoint) const;

    Measure m_measure;
    qreal m_width = 0;
    qreal m_tabWidth = 0;
    QString m_text;
    std::vector<qsizetype> m_starts{0};
    // Negative until measured. The basic plane in a flat table, the rest by
    // hash: texts here are mostly a handful of distinct characters.
    mutable std::vector<float> m_basicAdvances;
    mutable QHash<char32_t, qreal> m_otherAdvances;
};
