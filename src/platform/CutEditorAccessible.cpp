// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CutEditorAccessible.h"

#include "CutDocument.h"
#include "CutEditor.h"

#include <QAccessibleWidget>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// What a screen reader reads of the editor: the box's text with each line
// break as "\n", at offsets that leave the cuts out. Qt's own interface for
// its editor reads the document as it is, cuts included.
class ReadableEditor : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit ReadableEditor(CutEditor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText), m_editor(editor)
    {
    }

    // The casts matter because the result travels as a bare void*: each interface is a separate
    // base with its own address inside the object, so a plain "this" would point Qt at the wrong
    // one.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = state.multiLine = state.selectableText = true;
        return state;
    }

    // The value is the whole text, read by offsets through the other overload; every other kind,
    // such as the name, stays with the widget's own answer.
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? text(0, characterCount())
                                          : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind == QAccessible::Value) {
            replaceText(0, characterCount(), text);
        }
    }

    // A text cursor has one selection at most, so only index 0 can yield a range; another index or
    // a bare caret yields 0 and 0.
    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor cursor = m_editor->textCursor();
        const bool selected = index == 0 && cursor.hasSelection();
        *start = selected ? offset(cursor.selectionStart()) : 0;
        *end = selected ? offset(cursor.selectionEnd()) : 0;
    }
    int selectionCount() const override { return m_editor->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { select(start, end); }
    // Selecting from the caret to itself collapses the selection and leaves the caret where it is.
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override { select(start, end); }
    int cursorPosition() const override { return offset(m_editor->textCursor().position()); }
    void setCursorPosition(int at) override { select(at, at); }

    QString text(int start, int end) const override
    {
        return CutDocument::text(document(), position(start), position(end), u"\n");
    }
    // Qt counts a final block separator that is no part of the text, hence the 1 taken off. A line
    // of 1500 characters with one cut counts 1502 in the document: 1501 is its last position, and
    // offset 1500.
    int characterCount() const override { return offset(document().characterCount() - 1); }

    QRect characterRect(int at) const override
    {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(position(at));
        QRect rect = m_editor->cursorRect(cursor);
        // The caret's rectangle has the caret's width, so it is widened to that of the character;
        // at the end of the text there is none and the width is 0.
        rect.setWidth(m_editor->fontMetrics().horizontalAdvance(text(at, at + 1)));
        return {m_editor->viewport()->mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint inside = m_editor->viewport()->mapFromGlobal(point);
        return offset(m_editor->cursorForPosition(inside).position());
    }
    void scrollToSubstring(int start, int) override
    {
        setCursorPosition(start);
        m_editor->ensureCursorVisible();
    }
    QString attributes(int at, int* start, int* end) const override
    {
        *start = *end = at;
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int at, const QString& text) override { replaceText(at, at, text); }
    // Insertion and deletion come through here too, as an empty range or an empty text. The
    // selection has to be set first, since insertTyped replaces whatever is selected; the user's
    // own caret moves with it.
    void replaceText(int start, int end, const QString& text) override
    {
        select(start, end);
        m_editor->insertTyped(text);
    }

private:
    // Takes offsets, not positions. The anchor goes to start and the caret to end, so
    // cursorPosition() then reports end.
    void select(int start, int end)
    {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(position(start));
        cursor.setPosition(position(end), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    }
    const QTextDocument& document() const { return *m_editor->document(); }
    int offset(int position) const { return CutDocument::offsetOf(document(), position); }
    // Not an exact inverse of offset(): with a cut after 1000 characters, positions 1000 and 1001
    // both give offset 1000, which comes back as 1001, past the cut.
    int position(int offset) const { return CutDocument::positionOf(document(), offset); }

    CutEditor* m_editor;
};

// CutEditor declares no meta-object of its own, so Qt asks for it under its base's class name, and
// the dynamic_cast tells it from a plain editor. A null answer leaves the object to Qt's other
// factories.
QAccessibleInterface* readableEditor(const QString& className, QObject* object)
{
    auto* editor =
        className == QLatin1String("QPlainTextEdit") ? dynamic_cast<CutEditor*>(object) : nullptr;
    return editor ? new ReadableEditor(editor) : nullptr;
}

} // namespace

namespace CutEditorAccessible {

void install()
{
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(readableEditor);
}

} // namespace CutEditorAccessible
