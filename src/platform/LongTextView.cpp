/*
 * Shows and edits a long plain text, wrapped to the viewport's width, with its own caret,
 * selection, undo and painting. The text lives either in m_layout, wrapped, or in m_pendingText
 * while m_layoutValid is false, so a hidden view puts off the wrapping until ensureLayout(). Keys,
 * mouse and input methods end in moveCursor() for moves and in apply() or a merge in insertTyped()
 * for edits. Before a user's edit normaliseLineBreaks() must run, and positions must be read after
 * it, because it can shift the caret and the anchor. The vertical scroll bar counts display lines,
 * not pixels.
 */
#include "LongTextView.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Room between the frame and the text, as the other multi-line boxes have.
constexpr int textMargin = 1;
// In average character widths: at 7 pixels each, the tab stops are 56 pixels apart.
constexpr int tabStopChars = 8;
constexpr int caretWidth = 1;

// Turns each kind of line break into CR LF. The pairs shrink to LF first, since otherwise the CR
// step would make two breaks of one: "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
QString withCrLf(const QString& text)
{
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normal.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return normal;
}

bool isLineBreak(QChar c)
{
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// What a double click selects and word moves skip: runs of letters and
// digits, runs of other signs, runs of blanks.
enum class WordClass { Blank, Letter, Sign, LineBreak };

// Sorts single code units. Line breaks are tested first because isSpace() is true for CR and LF as
// well, and the underscore counts as a letter so that identifiers stay whole.
WordClass wordClass(QChar c)
{
    if (isLineBreak(c)) {
        return WordClass::LineBreak;
    }
    if (c.isSpace()) {
        return WordClass::Blank;
    }
    if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
        return WordClass::Letter;
    }
    return WordClass::Sign;
}

bool isGap(QChar c)
{
    const WordClass kind = wordClass(c);
    return kind == WordClass::Blank || kind == WordClass::LineBreak;
}

} // namespace

// Sets up an empty view. Long lines wrap, so there is no horizontal bar, and without
// WA_InputMethodEnabled no composed text would arrive. applyFont() gives the layout its measure
// before any text is wrapped.
LongTextView::LongTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    applyFont();
}

LongTextView::~LongTextView() = default;

// The reference is to whichever member holds the text now, so it must not be kept across
// ensureLayout() or invalidateLayout(), which move the text from one to the other.
const QString& LongTextView::text() const
{
    return m_layoutValid ? m_layout.text() : m_pendingText;
}

// Replaces the text from the program's side, without emitting edited(). A text that begins with
// the current one is taken as an append and wrapped from near its old end; any other text starts
// again at the top.
void LongTextView::setText(const QString& newText)
{
    // A copy, shared, in case newText is this view's own text.
    const QString text = newText;
    const QString& current = this->text();
    const bool extends =
        text.size() >= current.size() && QStringView(text).startsWith(QStringView(current));
    // Recorded edits hold positions in the old text, so they go even when the text is only
    // extended. The new text may also bring lone CRs or LFs, hence the flag is reset too.
    m_undo.clear();
    m_redo.clear();
    m_mergeTyping = false;
    m_lineBreaksNormalised = false;
    // An append keeps the caret, the selection and the place scrolled to.
    if (!extends) {
        m_cursor = 0;
        m_anchor = 0;
        m_caretAtLineEnd = false;
        verticalScrollBar()->setValue(0);
    }
    // A hidden view keeps a replaced text unwrapped, so setting it several times costs no layout.
    // An append to a layout that is valid is cheap and goes through at once, even when hidden.
    if (!m_layoutValid || (!isVisible() && !extends)) {
        invalidateLayout();
        m_pendingText = text;
    } else if (extends) {
        m_layout.extendText(text);
    } else {
        m_layout.setText(text);
    }
    if (isVisible()) {
        ensureLayout();
    }
    // Runs once the new text is in place, because snapped() looks at the characters around the
    // position.
    m_cursor = snapped(m_cursor);
    m_anchor = snapped(m_anchor);
    updateScrollBar();
    viewport()->update();
    updateMicroFocus();
}

QString LongTextView::selectedText() const
{
    const qsizetype from = std::min(m_cursor, m_anchor);
    return text().mid(from, std::max(m_cursor, m_anchor) - from);
}

QFont LongTextView::displayFont() const
{
    // A classic edit control places characters by their advances alone.
    QFont shown = font();
    shown.setKerning(false);
    return shown;
}

// Takes the line height, the ascent and the character widths from the current font and wraps the
// text anew. It must run again after a font change, or painting and line breaks would use
// different widths.
void LongTextView::applyFont()
{
    const QFontMetricsF metrics(displayFont());
    // Whole pixels, as the lines of the other multi-line boxes are.
    m_lineHeight = std::max<qreal>(1, std::ceil(metrics.height()));
    m_ascent = metrics.ascent();
    // Holds the metrics by value, since the layout calls this long after applyFont() has returned.
    // Code points above U+FFFF need two code units and so go through a string.
    auto measure = [metrics](char32_t codePoint) {
        if (QChar::requiresSurrogates(codePoint)) {
            return metrics.horizontalAdvance(QString::fromUcs4(&codePoint, 1));
        }
        return metrics.horizontalAdvance(QChar(static_cast<char16_t>(codePoint)));
    };
    const qsizetype top = m_layoutValid ? m_layout.lineStart(firstVisibleLine()) : 0;
    // Empties the layout before setMeasure(), which wraps whatever text it holds; otherwise a long
    // text would be wrapped there and once more in ensureLayout().
    invalidateLayout();
    m_layout.setMeasure(measure, tabStopChars * metrics.averageCharWidth());
    if (isVisible()) {
        ensureLayout();
        scrollToLine(m_layout.lineAt(top));
    }
}

// A margin is left on both sides: a viewport 200 pixels wide wraps at 198.
qreal LongTextView::wrapWidth() const
{
    return viewport()->width() - 2 * textMargin;
}

// Makes m_layout hold the wrapped text, and does nothing when it does already. Code that needs
// lines or positions calls this first.
void LongTextView::ensureLayout()
{
    if (m_layoutValid) {
        return;
    }
    // The width is set while the layout is still empty, so the text is wrapped once, at the right
    // width.
    m_layout.setWidth(wrapWidth());
    m_layout.setText(m_pendingText);
    m_pendingText = QString();
    m_layoutValid = true;
    updateScrollBar();
}

// Moves the text back to m_pendingText and empties the layout. The early return matters: in the
// invalid state the layout is empty, and copying from it would lose the pending text.
void LongTextView::invalidateLayout()
{
    if (!m_layoutValid) {
        return;
    }
    m_pendingText = m_layout.text();
    m_layout.setText(QString());
    m_layoutValid = false;
}

// Brings the layout in line with the viewport's size. A new height alone changes how many lines
// fit but not where they break, so only the scroll bar follows.
void LongTextView::relayout()
{
    if (!m_layoutValid) {
        ensureLayout();
        return;
    }
    if (wrapWidth() != m_layout.width()) {
        // Keep the text at the top in view.
        const qsizetype top = m_layout.lineStart(firstVisibleLine());
        m_layout.setWidth(wrapWidth());
        updateScrollBar();
        scrollToLine(m_layout.lineAt(top));
    } else {
        updateScrollBar();
    }
}

// Counts the lines that fit completely: at height 100 and line height 15, 99 / 15 gives 6. The
// lower bound of 1 keeps page moves going in a very low viewport.
qsizetype LongTextView::fullLinesShown() const
{
    return std::max<qsizetype>(
        1, static_cast<qsizetype>((viewport()->height() - textMargin) / m_lineHeight));
}

// Lets the bar run until the last line stands at the bottom: 20 lines with 6 shown give the range
// 0 to 14. Must follow whatever changes the number of lines or the height.
void LongTextView::updateScrollBar()
{
    // An unwrapped text counts as one line, since its real number is not known yet.
    const qsizetype lines = m_layoutValid ? m_layout.lineCount() : 1;
    const qsizetype shown = fullLinesShown();
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::clamp<qsizetype>(lines - shown, 0, INT_MAX)));
    bar->setPageStep(static_cast<int>(std::min<qsizetype>(shown, INT_MAX)));
    bar->setSingleStep(1);
}

// The bar can still hold a value from a longer text until updateScrollBar() runs, so it is limited
// to lines that exist. Needs a valid layout to name a real line.
qsizetype LongTextView::firstVisibleLine() const
{
    return std::clamp<qsizetype>(verticalScrollBar()->value(), 0, m_layout.lineCount() - 1);
}

// The scroll bar limits the value to its own range, so callers may pass a line past the last place
// to scroll to.
void LongTextView::scrollToLine(qsizetype line)
{
    verticalScrollBar()->setValue(static_cast<int>(std::clamp<qsizetype>(line, 0, INT_MAX)));
}

// Draws the lines that meet the exposed area, then the composed text and the caret on top. A timer
// tick that exposes just the caret thus costs one or two lines.
void LongTextView::paintEvent(QPaintEvent* event)
{
    ensureLayout();
    QPainter painter(viewport());
    painter.setFont(displayFont());
    const QRect area = event->rect();
    const qsizetype first = firstVisibleLine();
    // Rounds down rather than towards zero: in the top margin (0 - 1) / 15 gives row -1, which the
    // lower bound then lifts to 0.
    const auto firstRow = std::max<qsizetype>(
        0, static_cast<qsizetype>(std::floor((area.top() - textMargin) / m_lineHeight)));
    // Includes a line cut off at the bottom: for bottom 99, 98 / 15 gives row 6, the seventh line,
    // though just six fit in full.
    const auto lastRow =
        static_cast<qsizetype>(std::floor((area.bottom() - textMargin) / m_lineHeight));
    for (qsizetype row = firstRow; row <= lastRow; ++row) {
        const qsizetype line = first + row;
        if (line >= m_layout.lineCount()) {
            break;
        }
        drawLine(painter, line, textMargin + row * m_lineHeight);
    }

    if (!hasFocus()) {
        return;
    }
    QRectF caret = caretRect();
    if (!m_preedit.isEmpty()) {
        // The text being composed shows underlined at the caret, over the text.
        QFont composing = displayFont();
        composing.setUnderline(true);
        const qreal width = QFontMetricsF(composing).horizontalAdvance(m_preedit);
        const QRectF box(caret.left(), caret.top(), width, m_lineHeight);
        painter.fillRect(box, palette().color(QPalette::Base));
        painter.setFont(composing);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPointF(box.left(), box.top() + m_ascent), m_preedit);
        // While composing, the caret stands behind the composed text, but not past the right edge.
        caret.moveLeft(std::min(box.right(), viewport()->width() - qreal(caretWidth)));
    }
    if (m_caretShown) {
        painter.fillRect(caret, palette().color(QPalette::Text));
    }
}

// Draws a line in the normal colour and, where it is selected, a second time in the highlight
// colours over it.
void LongTextView::drawLine(QPainter& painter, qsizetype line, qreal top) const
{
    const qreal baseline = top + m_ascent;
    painter.setPen(palette().color(QPalette::Text));
    drawRuns(painter, line, baseline);
    if (!hasSelection()) {
        return;
    }
    const qsizetype start = m_layout.lineStart(line);
    const qsizetype end = m_layout.lineEnd(line);
    const qsizetype selectionFrom = std::min(m_cursor, m_anchor);
    const qsizetype selectionTo = std::max(m_cursor, m_anchor);
    // The selection cut to this line. Where the two do not meet, from ends up greater than to,
    // which the test below relies on.
    const qsizetype from = std::max(selectionFrom, start);
    const qsizetype to = std::min(selectionTo, end);
    // A selected line break shows as a selected space.
    const bool breakSelected = line + 1 < m_layout.lineCount() && !m_layout.endsInWrap(line) &&
                               selectionFrom <= end && selectionTo > end;
    // An empty line inside the selection has from equal to to; it still gets a strip one space
    // wide when its break is selected.
    if (from > to || (from == to && !breakSelected)) {
        return;
    }
    const qreal left = m_layout.x(line, from);
    const qreal right = m_layout.x(line, to) + (breakSelected ? m_layout.advance(U' ') : 0);
    const QRectF selected(textMargin + left, top, right - left, m_lineHeight);
    painter.save();
    painter.fillRect(selected, palette().color(QPalette::Highlight));
    // The whole line is drawn again under a clip, not just the selected characters, so the glyphs
    // stay exactly where the first pass put them.
    painter.setClipRect(selected);
    painter.setPen(palette().color(QPalette::HighlightedText));
    drawRuns(painter, line, baseline);
    painter.restore();
}

// Splits the line at its tabs and draws each piece with one call. For "ab<tab>c" with stops every
// 56 pixels, "ab" is drawn at 0 on reaching the tab, and "c" at 56 on reaching the end.
void LongTextView::drawRuns(QPainter& painter, qsizetype line, qreal baseline) const
{
    const QString& text = m_layout.text();
    const qsizetype start = m_layout.lineStart(line);
    const qsizetype end = m_layout.lineEnd(line);
    // Tabs go to the wrapper's stops, so each run between them is placed by
    // the same advances that decided the line breaks.
    qreal x = 0;
    qreal runX = 0;
    qsizetype runStart = start;
    qsizetype length = 0;
    // Goes up to and including end, so that the last piece is drawn too; the loop leaves there
    // before a character past the line is read.
    for (qsizetype i = start; i <= end; i += length) {
        const bool tab = i < end && text.at(i) == QLatin1Char('\t');
        if (i == end || tab) {
            if (i > runStart) {
                painter.drawText(QPointF(textMargin + runX, baseline),
                                 text.mid(runStart, i - runStart));
            }
            if (i == end) {
                break;
            }
        }
        // Needed for plain characters as well, because the width of a tab depends on the x it
        // starts at. It also sets length, 2 for a surrogate pair.
        x += m_layout.advanceAt(i, x, length);
        if (tab) {
            runStart = i + length;
            runX = x;
        }
    }
}

// A visible view wraps again at once. A hidden one only drops lines made for another width, so
// resizing it repeatedly does not wrap a long text each time.
void LongTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (isVisible()) {
        relayout();
    } else if (m_layoutValid && wrapWidth() != m_layout.width()) {
        invalidateLayout();
    }
}

// Catches up on what was put off while hidden: a pending text, or a height that changed without a
// new wrap.
void LongTextView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void LongTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        applyFont();
        viewport()->update();
    }
}

// The distances are in lines, as the bar counts them, so the viewport is drawn anew instead of
// being shifted. The caret has moved on screen, which the input method must learn.
void LongTextView::scrollContentsBy(int, int)
{
    viewport()->update();
    updateMicroFocus();
}

qsizetype LongTextView::caretLine() const
{
    qsizetype line = m_layout.lineAt(m_cursor);
    if (m_caretAtLineEnd && line > 0 && m_cursor == m_layout.lineStart(line) &&
        m_layout.endsInWrap(line - 1)) {
        --line;
    }
    return line;
}

// In viewport coordinates; top is negative when the caret is scrolled out above. Spaces can hang
// past the wrap width, so x is held back to keep the caret inside.
QRectF LongTextView::caretRect() const
{
    const qsizetype line = caretLine();
    const qreal top = textMargin + (line - firstVisibleLine()) * m_lineHeight;
    const qreal x =
        std::min<qreal>(textMargin + m_layout.x(line, m_cursor), viewport()->width() - caretWidth);
    return {x, top, qreal(caretWidth), m_lineHeight};
}

// Finds the text position nearest to a point, taking the first or last line for points outside the
// text. atLineEnd tells that the point lay at the end of a wrapped line, which the position alone
// cannot say.
qsizetype LongTextView::positionAt(const QPointF& point, bool& atLineEnd) const
{
    const auto row = static_cast<qsizetype>(std::floor((point.y() - textMargin) / m_lineHeight));
    const qsizetype line =
        std::clamp<qsizetype>(firstVisibleLine() + row, 0, m_layout.lineCount() - 1);
    const qsizetype position = m_layout.positionAt(line, point.x() - textMargin);
    atLineEnd = position == m_layout.lineEnd(line) && m_layout.endsInWrap(line);
    return position;
}

// Limits a position to the text and moves it forward out of a CR LF or a surrogate pair: with CR
// at 4 and LF at 5, position 5 becomes 6.
qsizetype LongTextView::snapped(qsizetype position) const
{
    const QString& text = this->text();
    position = std::clamp<qsizetype>(position, 0, text.size());
    // An append can complete a CR LF or a surrogate pair around the caret.
    if (position > 0 && position < text.size()) {
        const QChar before = text.at(position - 1);
        const QChar after = text.at(position);
        if ((before == QLatin1Char('\r') && after == QLatin1Char('\n')) ||
            (before.isHighSurrogate() && after.isLowSurrogate())) {
            ++position;
        }
    }
    return position;
}

// Puts the caret at position, and the anchor with it unless selecting. It also forgets the kept
// column and ends the run of typing, so that the next character typed starts an undo step of its
// own.
void LongTextView::moveCursor(qsizetype position, bool select, bool atLineEnd)
{
    m_cursor = position;
    if (!select) {
        m_anchor = position;
    }
    m_caretAtLineEnd = atLineEnd;
    m_preferredX = -1;
    m_mergeTyping = false;
    ensureCaretVisible();
    restartBlinking();
    viewport()->update();
    updateMicroFocus();
}

// Works out where a keyboard move leads and goes there. The delete methods use it too, to find the
// other end of what they remove.
void LongTextView::applyMove(Move move, bool select)
{
    ensureLayout();
    const QString& text = m_layout.text();
    // Without Shift, a left or right move drops the selection and goes to its edge, not one
    // character beyond it.
    if (!select && hasSelection() && (move == Move::NextChar || move == Move::PreviousChar)) {
        moveCursor(move == Move::NextChar ? std::max(m_cursor, m_anchor)
                                          : std::min(m_cursor, m_anchor),
                   false);
        return;
    }
    qsizetype target = m_cursor;
    bool atLineEnd = false;
    qreal keptX = -1;
    switch (move) {
    case Move::NextChar:
        target = m_layout.nextPosition(m_cursor);
        break;
    case Move::PreviousChar:
        target = m_layout.previousPosition(m_cursor);
        break;
    // Skips the rest of the current run, then the blanks and line breaks after it: in "foo  bar" a
    // caret at 1 passes 3 and stops at 5.
    case Move::NextWord:
        if (target < text.size() && !isGap(text.at(target))) {
            const WordClass kind = wordClass(text.at(target));
            while (target < text.size() && wordClass(text.at(target)) == kind) {
                target = m_layout.nextPosition(target);
            }
        }
        while (target < text.size() && isGap(text.at(target))) {
            target = m_layout.nextPosition(target);
        }
        break;
    // The mirror image, blanks first: in "foo  bar" a caret at 5 goes back to 3 and then through
    // the word to 0.
    case Move::PreviousWord:
        while (target > 0 && isGap(text.at(target - 1))) {
            target = m_layout.previousPosition(target);
        }
        if (target > 0) {
            const WordClass kind = wordClass(text.at(target - 1));
            while (target > 0 && wordClass(text.at(target - 1)) == kind) {
                target = m_layout.previousPosition(target);
            }
        }
        break;
    case Move::LineStart:
        target = m_layout.lineStart(caretLine());
        break;
    case Move::LineEnd: {
        const qsizetype line = caretLine();
        target = m_layout.lineEnd(line);
        // The end of a wrapped line is also the next line's start; without the flag the caret
        // would be shown one line lower.
        atLineEnd = m_layout.endsInWrap(line);
        break;
    }
    case Move::NextLine:
    case Move::PreviousLine:
    case Move::NextPage:
    case Move::PreviousPage: {
        const bool page = move == Move::NextPage || move == Move::PreviousPage;
        const bool down = move == Move::NextLine || move == Move::NextPage;
        const qsizetype step = page ? fullLinesShown() : 1;
        const qsizetype line = caretLine();
        const qsizetype targetLine =
            std::clamp<qsizetype>(down ? line + step : line - step, 0, m_layout.lineCount() - 1);
        keptX = m_preferredX >= 0 ? m_preferredX : m_layout.x(line, m_cursor);
        // Scrolls by the same number of lines as the caret moves, so away from the ends of the
        // text it keeps its row on screen.
        if (page) {
            scrollToLine(firstVisibleLine() + (down ? step : -step));
        }
        target = m_layout.positionAt(targetLine, keptX);
        atLineEnd = target == m_layout.lineEnd(targetLine) && m_layout.endsInWrap(targetLine);
        break;
    }
    case Move::TextStart:
        target = 0;
        break;
    case Move::TextEnd:
        target = text.size();
        break;
    }
    moveCursor(target, select, atLineEnd);
    // After moveCursor(), which clears it. For moves that are not vertical keptX is still -1, so
    // the column starts afresh.
    m_preferredX = keptX;
}

void LongTextView::ensureCaretVisible()
{
    if (!m_layoutValid) {
        return;
    }
    const qsizetype line = caretLine();
    const qsizetype first = firstVisibleLine();
    const qsizetype shown = fullLinesShown();
    if (line < first) {
        scrollToLine(line);
    } else if (line >= first + shown) {
        scrollToLine(line - shown + 1);
    }
}

// Shows the caret at once and starts a new blink period, so that it does not vanish while moving
// or typing.
void LongTextView::restartBlinking()
{
    m_caretShown = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    // The flash time covers both showing and hiding, so 1000 ms toggles every 500. Below 2 the
    // half would be 0, and the caret stays on without blinking.
    if (hasFocus() && flashTime >= 2) {
        m_blinkTimer.start(flashTime / 2, this);
    } else {
        m_blinkTimer.stop();
    }
}

void LongTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlinking();
    viewport()->update();
}

void LongTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blinkTimer.stop();
    m_caretShown = false;
    // The release may go elsewhere once the focus is lost, so the drag ends here.
    m_dragging = false;
    viewport()->update();
}

void LongTextView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_blinkTimer.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    // The caret's own strip is enough, widened by a pixel on each side. During composing it is
    // drawn behind the composed text, away from caretRect(), so everything is updated.
    if (m_layoutValid && m_preedit.isEmpty()) {
        viewport()->update(caretRect().toAlignedRect().adjusted(-1, 0, 1, 0));
    } else {
        viewport()->update();
    }
}

void LongTextView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    ensureLayout();
    bool atLineEnd = false;
    const qsizetype position = positionAt(event->position(), atLineEnd);
    // With Shift held the anchor stays, so a click extends the selection to the clicked place.
    moveCursor(position, event->modifiers() & Qt::ShiftModifier, atLineEnd);
    m_dragging = true;
}

void LongTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    // Dragging past the top or the bottom scrolls a line per move.
    QPointF point = event->position();
    // The point is brought back inside after scrolling, so the selection reaches the line that has
    // just come into view.
    if (point.y() < 0) {
        scrollToLine(firstVisibleLine() - 1);
        point.setY(0);
    } else if (point.y() >= viewport()->height()) {
        scrollToLine(firstVisibleLine() + 1);
        point.setY(viewport()->height() - 1);
    }
    bool atLineEnd = false;
    const qsizetype position = positionAt(point, atLineEnd);
    moveCursor(position, true, atLineEnd);
}

void LongTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // For platforms with a separate selection clipboard, where selected text can be pasted without
    // being copied; elsewhere supportsSelection() is false.
    if (hasSelection() && clipboard->supportsSelection()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

// Selects the run of one word class around the clicked character. On an empty line, or in an empty
// text, it changes nothing.
void LongTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    ensureLayout();
    const QString& text = m_layout.text();
    bool atLineEnd = false;
    qsizetype position = positionAt(event->position(), atLineEnd);
    // A click at the end of a line means the last character before it, so the place steps back
    // once.
    if (position > 0 && (position == text.size() || isLineBreak(text.at(position)))) {
        position = m_layout.previousPosition(position);
    }
    if (position >= text.size() || isLineBreak(text.at(position))) {
        return;
    }
    const WordClass kind = wordClass(text.at(position));
    qsizetype start = position;
    while (start > 0 && wordClass(text.at(start - 1)) == kind) {
        start = m_layout.previousPosition(start);
    }
    qsizetype end = position;
    while (end < text.size() && wordClass(text.at(end)) == kind) {
        end = m_layout.nextPosition(end);
    }
    // The first call sets the anchor at the start, the second extends to the end, so a later Shift
    // move goes on from the word's end.
    moveCursor(start, false);
    moveCursor(end, true);
    m_dragging = false;
}

void LongTextView::contextMenuEvent(QContextMenuEvent* event)
{
    ensureLayout();
    QMenu* menu = createContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

QMenu* LongTextView::createContextMenu()
{
    // The entries and the wording of Qt's own text editors, so that they are
    // translated wherever those are.
    auto* menu = new QMenu(this);
    // The entries are enabled by the state at the time the menu is made, which is why a new one is
    // built for each request.
    const auto add = [this, menu](const char* label, QKeySequence::StandardKey key, bool enabled,
                                  auto action) {
        QAction* entry = menu->addAction(QCoreApplication::translate("QWidgetTextControl", label));
        entry->setShortcut(key);
        entry->setEnabled(enabled);
        connect(entry, &QAction::triggered, this, action);
    };
    add("&Undo", QKeySequence::Undo, !m_undo.empty(), [this] { undo(); });
    add("&Redo", QKeySequence::Redo, !m_redo.empty(), [this] { redo(); });
    menu->addSeparator();
    add("Cu&t", QKeySequence::Cut, hasSelection(), [this] { cut(); });
    add("&Copy", QKeySequence::Copy, hasSelection(), [this] { copy(); });
    add("&Paste", QKeySequence::Paste, !QGuiApplication::clipboard()->text().isEmpty(),
        [this] { paste(); });
    add("Delete", QKeySequence::UnknownKey, hasSelection(), [this] {
        // Comes before the caret and the anchor are read, as it can move both.
        normaliseLineBreaks();
        replaceRange(m_anchor, m_cursor, QString());
    });
    menu->addSeparator();
    add("Select All", QKeySequence::SelectAll, !text().isEmpty(), [this] { selectAll(); });
    return menu;
}

// Asks handleKey() without applying, so that what is claimed here and what keyPressEvent() carries
// out come from the same tests. An accepted override then arrives as an ordinary key press.
bool LongTextView::event(QEvent* event)
{
    // Keys the box edits with are not window shortcuts while it has the focus.
    if (event->type() == QEvent::ShortcutOverride &&
        handleKey(static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void LongTextView::keyPressEvent(QKeyEvent* event)
{
    ensureLayout();
    if (handleKey(event, true)) {
        event->accept();
    } else {
        event->ignore();
    }
}

// Whether the key is one the box handles; when apply is set, handles it.
bool LongTextView::handleKey(QKeyEvent* event, bool apply)
{
    struct MoveKey
    {
        QKeySequence::StandardKey key;
        Move move;
        bool select;
    };
    static const MoveKey moveKeys[] = {
        {QKeySequence::MoveToNextChar, Move::NextChar, false},
        {QKeySequence::MoveToPreviousChar, Move::PreviousChar, false},
        {QKeySequence::SelectNextChar, Move::NextChar, true},
        {QKeySequence::SelectPreviousChar, Move::PreviousChar, true},
        {QKeySequence::MoveToNextWord, Move::NextWord, false},
        {QKeySequence::MoveToPreviousWord, Move::PreviousWord, false},
        {QKeySequence::SelectNextWord, Move::NextWord, true},
        {QKeySequence::SelectPreviousWord, Move::PreviousWord, true},
        {QKeySequence::MoveToStartOfLine, Move::LineStart, false},
        {QKeySequence::MoveToEndOfLine, Move::LineEnd, false},
        {QKeySequence::SelectStartOfLine, Move::LineStart, true},
        {QKeySequence::SelectEndOfLine, Move::LineEnd, true},
        {QKeySequence::MoveToNextLine, Move::NextLine, false},
        {QKeySequence::MoveToPreviousLine, Move::PreviousLine, false},
        {QKeySequence::SelectNextLine, Move::NextLine, true},
        {QKeySequence::SelectPreviousLine, Move::PreviousLine, true},
        {QKeySequence::MoveToNextPage, Move::NextPage, false},
        {QKeySequence::MoveToPreviousPage, Move::PreviousPage, false},
        {QKeySequence::SelectNextPage, Move::NextPage, true},
        {QKeySequence::SelectPreviousPage, Move::PreviousPage, true},
        {QKeySequence::MoveToStartOfDocument, Move::TextStart, false},
        {QKeySequence::MoveToEndOfDocument, Move::TextEnd, false},
        {QKeySequence::SelectStartOfDocument, Move::TextStart, true},
        {QKeySequence::SelectEndOfDocument, Move::TextEnd, true},
    };
    for (const MoveKey& moveKey : moveKeys) {
        if (event->matches(moveKey.key)) {
            if (apply) {
                applyMove(moveKey.move, moveKey.select);
            }
            return true;
        }
    }

    struct ActionKey
    {
        QKeySequence::StandardKey key;
        void (LongTextView::*action)();
    };
    static const ActionKey actionKeys[] = {
        {QKeySequence::SelectAll, &LongTextView::selectAll},
        {QKeySequence::Cut, &LongTextView::cut},
        {QKeySequence::Paste, &LongTextView::paste},
        {QKeySequence::Undo, &LongTextView::undo},
        {QKeySequence::Redo, &LongTextView::redo},
    };
    for (const ActionKey& actionKey : actionKeys) {
        if (event->matches(actionKey.key)) {
            if (apply) {
                (this->*actionKey.action)();
            }
            return true;
        }
    }
    // Kept out of the table because copy() is const, which does not fit the member pointer type
    // there.
    if (event->matches(QKeySequence::Copy)) {
        if (apply) {
            copy();
        }
        return true;
    }

    // Without the keypad flag, Enter on the number pad is tested like the main key.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (apply) {
            deleteForward(Move::NextWord);
        }
        return true;
    }
    if (event->matches(QKeySequence::DeleteStartOfWord)) {
        if (apply) {
            deleteBackward(Move::PreviousWord);
        }
        return true;
    }
    if (event->matches(QKeySequence::Delete)) {
        if (apply) {
            deleteForward(Move::NextChar);
        }
        return true;
    }
    if (event->matches(QKeySequence::Backspace) ||
        (key == Qt::Key_Backspace && !(modifiers & ~Qt::ShiftModifier))) {
        if (apply) {
            deleteBackward(Move::PreviousChar);
        }
        return true;
    }
    // Shift is allowed, so Shift+Enter makes an ordinary line break too.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & ~Qt::ShiftModifier)) {
        if (apply) {
            insertTyped(QStringLiteral("\r\n"));
        }
        return true;
    }
    // Control alone makes commands; with Alt it is AltGr, which types.
    const QString typed = event->text();
    const bool command = (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier);
    // Tested last, after the commands. Control characters such as a tab are not printable and stay
    // unhandled, which leaves them to others.
    if (!typed.isEmpty() && typed.at(0).isPrint() && !command) {
        if (apply) {
            insertTyped(typed);
        }
        return true;
    }
    return false;
}

// Text still being composed is only held in m_preedit for painting; the text itself and the undo
// list change when the input method commits.
void LongTextView::inputMethodEvent(QInputMethodEvent* event)
{
    ensureLayout();
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        normaliseLineBreaks();
        qsizetype from = std::min(m_cursor, m_anchor);
        qsizetype to = std::max(m_cursor, m_anchor);
        // The range is given relative to the caret: at caret 10, a start of -2 and a length of 2
        // replace 8 to 10. With a selection, the selection is replaced instead.
        if (event->replacementLength() > 0 && !hasSelection()) {
            const qsizetype size = m_layout.text().size();
            from = snapped(m_cursor + event->replacementStart());
            to = snapped(std::clamp<qsizetype>(from + event->replacementLength(), from, size));
        }
        replaceRange(from, to, withCrLf(event->commitString()));
    }
    m_preedit = event->preeditString();
    viewport()->update();
    updateMicroFocus();
    event->accept();
}

// Answers from the layout, and leaves the query to the base class while there is none, since a
// const method cannot call ensureLayout() here.
QVariant LongTextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (!m_layoutValid) {
        return QAbstractScrollArea::inputMethodQuery(query);
    }
    const qsizetype line = caretLine();
    const qsizetype start = m_layout.lineStart(line);
    const qsizetype end = m_layout.lineEnd(line);
    // Positions are given within the caret's line, the surrounding text.
    const auto onLine = [start, end](qsizetype position) {
        return static_cast<int>(std::clamp(position, start, end) - start);
    };
    switch (query) {
    case Qt::ImEnabled:
        return isEnabled();
    case Qt::ImCursorRectangle:
        // From the viewport's coordinates to those of the view, which the caller expects.
        return caretRect().translated(viewport()->pos());
    case Qt::ImFont:
        return displayFont();
    case Qt::ImCursorPosition:
        return onLine(m_cursor);
    case Qt::ImAnchorPosition:
        return onLine(m_anchor);
    case Qt::ImSurroundingText:
        return m_layout.text().mid(start, end - start);
    case Qt::ImCurrentSelection:
        return selectedText();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

// Inserts typed text in place of the selection and, where it continues the last insertion, adds it
// to that undo step instead of recording another.
void LongTextView::insertTyped(const QString& typed)
{
    normaliseLineBreaks();
    const qsizetype from = std::min(m_cursor, m_anchor);
    const qsizetype to = std::max(m_cursor, m_anchor);
    // The last step must be a pure insertion that ends at the caret: "ab" inserted at 4 ends at 6,
    // so a "c" typed at 6 makes it "abc". A step that replaced a selection is not continued.
    const bool merges = m_mergeTyping && from == to && !m_undo.empty() &&
                        m_undo.back().removed.isEmpty() &&
                        m_undo.back().position + m_undo.back().inserted.size() == from;
    const bool lineBreak = typed.contains(QLatin1Char('\n'));
    if (merges && !lineBreak) {
        m_layout.replaceText(from, 0, typed);
        m_undo.back().inserted += typed;
        // Undone edits refer to a text that this insertion has just changed, so they can no longer
        // be applied. apply() does the same in the other branch.
        m_redo.clear();
        m_cursor = m_anchor = from + typed.size();
    } else {
        apply(from, to - from, typed);
    }
    // Typing runs into one undo step until a line break or a move.
    m_mergeTyping = !lineBreak;
    m_caretAtLineEnd = false;
    m_preferredX = -1;
    updateScrollBar();
    ensureCaretVisible();
    restartBlinking();
    viewport()->update();
    updateMicroFocus();
    Q_EMIT edited();
}

// Replaces a range as one undo step of its own. The ends may come in either order, so callers can
// pass the anchor and the caret as they are.
void LongTextView::replaceRange(qsizetype from, qsizetype to, const QString& inserted)
{
    if (from > to) {
        std::swap(from, to);
    }
    // Nothing would change, as when deleting backwards at the start of the text, so there is no
    // undo step and no edited().
    if (from == to && inserted.isEmpty()) {
        return;
    }
    apply(from, to - from, inserted);
    m_mergeTyping = false;
    m_caretAtLineEnd = false;
    m_preferredX = -1;
    updateScrollBar();
    ensureCaretVisible();
    restartBlinking();
    viewport()->update();
    updateMicroFocus();
    Q_EMIT edited();
}

// Changes the text and records the change for undo; the caller updates the
// display and tells that the user edited.
void LongTextView::apply(qsizetype position, qsizetype removed, const QString& inserted)
{
    // Recorded before the change, while the removed text can still be read. The old caret and
    // anchor let undo() bring back the selection as well.
    m_undo.push_back(
        {position, m_layout.text().mid(position, removed), inserted, m_cursor, m_anchor});
    m_redo.clear();
    m_layout.replaceText(position, removed, inserted);
    m_cursor = m_anchor = position + inserted.size();
}

// Makes all line breaks CR LF before the user's first edit after setText(). The undo list is still
// empty then, so no recorded position is upset, and later insertions bring CR LF themselves.
void LongTextView::normaliseLineBreaks()
{
    ensureLayout();
    if (m_lineBreaksNormalised) {
        return;
    }
    m_lineBreaksNormalised = true;
    const QString& text = m_layout.text();
    const qsizetype size = text.size();
    bool lone = false;
    for (qsizetype i = 0; i < size && !lone; ++i) {
        if (text.at(i) == QLatin1Char('\r')) {
            // A CR is lone at the end of the text or before anything but LF. The LF of a pair is
            // skipped below, or it would be taken for a lone one.
            lone = i + 1 == size || text.at(i + 1) != QLatin1Char('\n');
            ++i;
        } else if (text.at(i) == QLatin1Char('\n')) {
            lone = true;
        }
    }
    if (!lone) {
        return;
    }
    QString normal;
    normal.reserve(size + size / 8);
    qsizetype cursor = -1;
    qsizetype anchor = -1;
    // Builds the new text and carries the caret and the anchor over: in "a\nb" a caret at 2 comes
    // to 3 in "a\r\nb". The round at i equal to size is for one at the end of the text.
    for (qsizetype i = 0; i <= size; ++i) {
        if (i == m_cursor) {
            cursor = normal.size();
        }
        if (i == m_anchor) {
            anchor = normal.size();
        }
        if (i == size) {
            break;
        }
        const QChar c = text.at(i);
        if (isLineBreak(c)) {
            normal += QLatin1String("\r\n");
            // The LF's index is passed over, so this relies on the caret and the anchor not
            // standing inside a pair; snapped() and the caret moves keep them out.
            if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
        } else {
            normal += c;
        }
    }
    // The lines stay as they were, only longer by the LFs, so the place
    // scrolled to stays too.
    m_layout.setText(normal);
    m_cursor = cursor;
    m_anchor = anchor;
}

// Removes the selection or, without one, what lies between the caret and the place the move leads
// to. The end is noted after normalising, so that it fits the text being cut.
void LongTextView::deleteBackward(Move move)
{
    normaliseLineBreaks();
    if (hasSelection()) {
        replaceRange(m_anchor, m_cursor, QString());
        return;
    }
    const qsizetype end = m_cursor;
    applyMove(move, false);
    replaceRange(m_cursor, end, QString());
}

// Here the caret first jumps to the far end; apply() then puts it back to start, where the removed
// text began.
void LongTextView::deleteForward(Move move)
{
    normaliseLineBreaks();
    if (hasSelection()) {
        replaceRange(m_anchor, m_cursor, QString());
        return;
    }
    const qsizetype start = m_cursor;
    applyMove(move, false);
    replaceRange(start, m_cursor, QString());
}

// Swaps the inserted text back for the removed one: for "xy" replaced by "abc" at 4, three
// characters at 4 become "xy". Steps must be taken back in reverse order, as each position fits
// the text right after its own edit.
void LongTextView::undo()
{
    ensureLayout();
    if (m_undo.empty()) {
        return;
    }
    Edit edit = std::move(m_undo.back());
    m_undo.pop_back();
    m_layout.replaceText(edit.position, edit.inserted.size(), edit.removed);
    m_cursor = edit.cursorBefore;
    m_anchor = edit.anchorBefore;
    // Moved on only after its last use here; redo() needs the edit unchanged.
    m_redo.push_back(std::move(edit));
    m_mergeTyping = false;
    m_caretAtLineEnd = false;
    updateScrollBar();
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    Q_EMIT edited();
}

// Applies the edit again in its first direction and leaves the caret behind the inserted text,
// with no selection, as apply() did.
void LongTextView::redo()
{
    ensureLayout();
    if (m_redo.empty()) {
        return;
    }
    Edit edit = std::move(m_redo.back());
    m_redo.pop_back();
    m_layout.replaceText(edit.position, edit.removed.size(), edit.inserted);
    m_cursor = m_anchor = edit.position + edit.inserted.size();
    m_undo.push_back(std::move(edit));
    m_mergeTyping = false;
    m_caretAtLineEnd = false;
    updateScrollBar();
    ensureCaretVisible();
    viewport()->update();
    updateMicroFocus();
    Q_EMIT edited();
}

void LongTextView::cut()
{
    if (!hasSelection()) {
        return;
    }
    // Has to come first, while the selection is still there.
    copy();
    normaliseLineBreaks();
    replaceRange(m_anchor, m_cursor, QString());
}

void LongTextView::copy() const
{
    if (hasSelection()) {
        QGuiApplication::clipboard()->setText(selectedText());
    }
}

void LongTextView::paste()
{
    const QString pasted = QGuiApplication::clipboard()->text();
    // An empty clipboard leaves the selection alone instead of deleting it.
    if (pasted.isEmpty()) {
        return;
    }
    normaliseLineBreaks();
    // Pasted breaks become CR LF, which keeps the text in the form that m_lineBreaksNormalised
    // stands for.
    replaceRange(m_anchor, m_cursor, withCrLf(pasted));
}

// Sets the caret and the anchor directly, without moveCursor(), so the view does not scroll to the
// end of the text.
void LongTextView::selectAll()
{
    ensureLayout();
    m_anchor = 0;
    m_cursor = m_layout.text().size();
    m_caretAtLineEnd = false;
    m_mergeTyping = false;
    viewport()->update();
    updateMicroFocus();
}
