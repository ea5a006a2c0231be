#include "LineWrapper.h"

#include <algorithm>
#include <cmath>

LineWrapper::LineWrapper(Measure measure, qreal width, qreal tabWidth)
    : m_width(width), m_basicAdvances(basicPlaneSize, -1.0f)
{
    setMeasure(std::move(measure), tabWidth);
}

void LineWrapper::setMeasure(Measure measure, qreal tabWidth)
{
    m_measure = std::move(measure);
    m_tabWidth = tabWidth;
    std::fill(m_basicAdvances.begin(), m_basicAdvances.end(), -1.0f);
    m_otherAdvances.clear();
    wrapFrom(0);
}

void LineWrapper::setWidth(qreal width)
{
    if (width == m_width) {
        return;
    }
    m_width = width;
    wrapFrom(0);
}

void LineWrapper::setText(const QString& text)
{
    m_text = text;
    wrapFrom(0);
}

void LineWrapper::extendText(const QString& extended)
{
    Q_ASSERT(extended.startsWith(m_text));
    m_text = extended;
    // The last line ran to the old end of the text. Two more lines can have
    // been decided by the old last character: a lone CR that now becomes CR LF,
    // or a lone high surrogate that now completes a pair of another width,
    // which ended the line before and may overflow once more on the next.
    wrapFrom(std::max<qsizetype>(0, lineCount() - 3));
}

void LineWrapper::replaceText(qsizetype position, qsizetype removed, const QString& inserted)
{
    const std::vector<qsizetype> old = m_starts;
    const qsizetype oldEditEnd = position + removed;
    const qsizetype delta = inserted.size() - removed;
    const qsizetype editedLine = lineAt(position);
    m_text.replace(position, removed, inserted);

    // Lines before the change may have looked at it: the one before decides
    // its end by a character of the changed line, and that character may in
    // turn have ended the line before it (see extendText()).
    const qsizetype from = std::max<qsizetype>(0, editedLine - 2);
    m_starts.resize(static_cast<size_t>(from) + 1);
    const qsizetype newEditEnd = position + inserted.size();
    auto oldTail = std::upper_bound(old.begin(), old.end(), oldEditEnd);
    qsizetype start = m_starts.back();
    for (;;) {
        const qsizetype next = nextLineStart(start);
        if (next < 0) {
            return;
        }
        if (next >= newEditEnd) {
            // Past the change, a line that starts where an old one did goes
            // on as the old ones did.
            oldTail = std::lower_bound(oldTail, old.end(), next - delta);
            if (oldTail != old.end() && *oldTail == next - delta) {
                for (; oldTail != old.end(); ++oldTail) {
                    m_starts.push_back(*oldTail + delta);
                }
                return;
            }
        }
        m_starts.push_back(next);
        start = next;
    }
}

qsizetype LineWrapper::lineEnd(qsizetype line) const
{
    if (line + 1 >= lineCount()) {
        return m_text.size();
    }
    const qsizetype start = lineStart(line);
    qsizetype end = lineStart(line + 1);
    // A line break can only stand at the end of a line, and CR LF always
    // breaks as one.
    if (m_text.at(end - 1) == QLatin1Char('\n')) {
        --end;
        if (end > start && m_text.at(end - 1) == QLatin1Char('\r')) {
            --end;
        }
    } else if (m_text.at(end - 1) == QLatin1Char('\r')) {
        --end;
    }
    return end;
}

bool LineWrapper::endsInWrap(qsizetype line) const
{
    if (line + 1 >= lineCount()) {
        return false;
    }
    const QChar last = m_text.at(lineStart(line + 1) - 1);
    return last != QLatin1Char('\n') && last != QLatin1Char('\r');
}

qsizetype LineWrapper::lineAt(qsizetype position) const
{
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max<qsizetype>(0, (after - m_starts.begin()) - 1);
}

qreal LineWrapper::x(qsizetype line, qsizetype position) const
{
    qreal x = 0;
    qsizetype length = 0;
    for (qsizetype i = lineStart(line); i < position; i += length) {
        x += advanceAt(i, x, length);
    }
    return x;
}

qsizetype LineWrapper::positionAt(qsizetype line, qreal x) const
{
    const qsizetype end = lineEnd(line);
    qreal left = 0;
    qsizetype length = 0;
    for (qsizetype i = lineStart(line); i < end; i += length) {
        const qreal right = left + advanceAt(i, left, length);
        if (x < (left + right) / 2) {
            return i;
        }
        left = right;
    }
    return end;
}

qsizetype LineWrapper::nextPosition(qsizetype position) const
{
    if (position >= m_text.size()) {
        return m_text.size();
    }
    const QChar c = m_text.at(position);
    const bool pair = position + 1 < m_text.size() &&
                      ((c == QLatin1Char('\r') && m_text.at(position + 1) == QLatin1Char('\n')) ||
                       (c.isHighSurrogate() && m_text.at(position + 1).isLowSurrogate()));
    return position + (pair ? 2 : 1);
}

qsizetype LineWrapper::previousPosition(qsizetype position) const
{
    if (position <= 0) {
        return 0;
    }
    const QChar c = m_text.at(position - 1);
    const bool pair = position >= 2 &&
                      ((c == QLatin1Char('\n') && m_text.at(position - 2) == QLatin1Char('\r')) ||
                       (c.isLowSurrogate() && m_text.at(position - 2).isHighSurrogate()));
    return position - (pair ? 2 : 1);
}

qreal LineWrapper::advanceAt(qsizetype position, qreal x, qsizetype& length) const
{
    const QChar c = m_text.at(position);
    length = 1;
    if (c == QLatin1Char('\t')) {
        return tabAdvance(x);
    }
    if (c.isHighSurrogate() && position + 1 < m_text.size() &&
        m_text.at(position + 1).isLowSurrogate()) {
        length = 2;
        return advance(QChar::surrogateToUcs4(c, m_text.at(position + 1)));
    }
    return advance(c.unicode());
}

qreal LineWrapper::tabAdvance(qreal x) const
{
    if (m_tabWidth <= 0) {
        return advance(U' ');
    }
    return (std::floor(x / m_tabWidth) + 1) * m_tabWidth - x;
}

qreal LineWrapper::measureAndCache(char32_t codePoint) const
{
    if (codePoint >= basicPlaneSize) {
        const auto found = m_otherAdvances.constFind(codePoint);
        if (found != m_otherAdvances.cend()) {
            return *found;
        }
    }
    const qreal measured = m_measure ? std::max<qreal>(0, m_measure(codePoint)) : 0;
    if (codePoint < basicPlaneSize) {
        m_basicAdvances[codePoint] = static_cast<float>(measured);
    } else {
        m_otherAdvances.insert(codePoint, measured);
    }
    return measured;
}

// The start of the line after the one at start, or -1 if that one is the
// last. Hot: runs once per character of a text set anew.
qsizetype LineWrapper::nextLineStart(qsizetype start) const
{
    const QChar* chars = m_text.constData();
    const qsizetype size = m_text.size();
    qreal x = 0;
    qsizetype afterSpace = -1;
    qsizetype i = start;
    while (i < size) {
        const char16_t c = chars[i].unicode();
        if (c == u'\n') {
            return i + 1;
        }
        if (c == u'\r') {
            return i + 1 < size && chars[i + 1].unicode() == u'\n' ? i + 2 : i + 1;
        }
        if (c == u' ' || c == u'\t') {
            x += c == u'\t' ? tabAdvance(x) : advance(c);
            afterSpace = ++i;
            continue;
        }
        char32_t codePoint = c;
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && chars[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(c, chars[i + 1].unicode());
            length = 2;
        }
        const qreal w = advance(codePoint);
        if (x + w > m_width && i > start) {
            return afterSpace >= 0 ? afterSpace : i;
        }
        x += w;
        i += length;
    }
    return -1;
}

void LineWrapper::wrapFrom(qsizetype line)
{
    m_starts.resize(static_cast<size_t>(line) + 1);
    qsizetype start = m_starts.back();
    for (;;) {
        const qsizetype next = nextLineStart(start);
        if (next < 0) {
            break;
        }
        m_starts.push_back(next);
        start = next;
    }
}
