#pragma once

#include "LineWrapper.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QFont>
#include <QString>

#include <vector>

class QMenu;

// Display and editor for a text box whose text grows long, mostly on one
// line: the running record, which the program sets anew with one more
// triplet after every answer, and a whole record file of several megabytes.
// Qt's text documents lay out a whole paragraph on every change, which makes
// both quadratic. This view keeps the text itself, wraps it with LineWrapper
// (an append or a keystroke re-wraps a few lines) and paints only the
// visible lines.
//
// It edits the text itself too, as a classic edit control does: caret,
// selection by mouse and keys, typing and input methods, the clipboard and
// undo. An editor built on a text document would bring the cost back as soon
// as the user clicks into a long text.
//
// text() is exactly what setText() was given until the user edits. The first
// edit turns every line break into CR LF, as the other multi-line boxes hold
// typed text; Enter and pasted line breaks insert CR LF.
class LongTextView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit LongTextView(QWidget* parent = nullptr);
    ~LongTextView() override;

    const QString& text() const;
    void setText(const QString& text);

    // The caret and the other end of the selection, as positions in text().
    qsizetype cursorPosition() const { return m_cursor; }
    qsizetype anchorPosition() const { return m_anchor; }
    QString selectedText() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

Q_SIGNALS:
    // The user changed the text.
    void edited();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    enum class Move {
        NextChar,
        PreviousChar,
        NextWord,
        PreviousWord,
        LineStart,
        LineEnd,
        NextLine,
        PreviousLine,
        NextPage,
        PreviousPage,
        TextStart,
        TextEnd,
    };

    struct Edit
    {
        qsizetype position;
        QString removed;
        QString inserted;
        qsizetype cursorBefore;
        qsizetype anchorBefore;
    };

    // Layout and painting.
    QFont displayFont() const;
    void applyFont();
    qreal wrapWidth() const;
    void ensureLayout();
    void invalidateLayout();
    void relayout();
    void updateScrollBar();
    qsizetype fullLinesShown() const;
    qsizetype firstVisibleLine() const;
    void scrollToLine(qsizetype line);
    void drawLine(QPainter& painter, qsizetype line, qreal top) const;
    void drawRuns(QPainter& painter, qsizetype line, qreal baseline) const;

    // Caret and selection.
    qsizetype caretLine() const;
    QRectF caretRect() const;
    qsizetype positionAt(const QPointF& point, bool& atLineEnd) const;
    void moveCursor(qsizetype position, bool select, bool atLineEnd = false);
    void applyMove(Move move, bool select);
    qsizetype wordStart(qsizetype position) const;
    qsizetype wordEnd(qsizetype position) const;
    qsizetype snapped(qsizetype position) const;
    void ensureCaretVisible();
    void restartBlinking();
    bool hasSelection() const { return m_cursor != m_anchor; }

    // Editing.
    bool handleKey(QKeyEvent* event, bool apply);
    void insertTyped(const QString& typed);
    void replaceRange(qsizetype from, qsizetype to, const QString& inserted);
    void apply(qsizetype position, qsizetype removed, const QString& inserted);
    void normaliseLineBreaks();
    void deleteBackward(Move move);
    void deleteForward(Move move);
    void undo();
    void redo();
    void cut();
    void copy() const;
    void paste();
    void selectAll();
    QMenu* createContextMenu();

    // While the layout is not valid the text waits here, so that there is
    // only ever one copy of a long text.
    QString m_pendingText;
    LineWrapper m_layout;
    // False until the view is first shown and whenever a new text arrives
    // while it is hidden: wrapping at a size the box does not have yet is
    // wasted.
    bool m_layoutValid = false;
    qreal m_lineHeight = 1;
    qreal m_ascent = 0;

    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    // A caret at a wrap shows at the end of the upper line (after End or a
    // click past the end of that line), otherwise at the start of the lower.
    bool m_caretAtLineEnd = false;
    // The column kept through Up and Down; negative when not moving so.
    qreal m_preferredX = -1;
    bool m_caretShown = false;
    QBasicTimer m_blinkTimer;
    bool m_dragging = false;
    QString m_preedit;

    // The text is as set by the program until the first edit normalises it.
    bool m_lineBreaksNormalised = false;
    bool m_mergeTyping = false;
    std::vector<Edit> m_undo;
    std::vector<Edit> m_redo;
};
