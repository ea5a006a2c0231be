// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "CutEditor.h"

#include "CutDocument.h"

#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>

namespace {

bool releasedMeanwhile(const QMouseEvent& event)
{
    return (event.buttons() & Qt::LeftButton) &&
           !(QGuiApplication::mouseButtons() & Qt::LeftButton);
}

} // namespace

CutEditor::CutEditor(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { dropMark(); });
}

void CutEditor::insertTyped(QStringView text)
{
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    CutDocument::insert(cursor, text);
    cursor.endEditBlock();
    // Inside Qt's drop the editor's own caret, at the drop, moves past
    // the text by itself, and Qt brings it into view once the drop's edit
    // ends: until then the changed blocks are not laid out, and placing
    // the caret here would read lines they no longer have.
    if (!m_dropping) {
        setTextCursor(cursor);
        ensureCursorVisible();
    }
}

// Qt's editor crashes when it is asked to paste from a clipboard that
// offers no text at all, as an empty clipboard after logging in does.
bool CutEditor::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

// Pasted or dropped text is cut as a text set by the program is: one
// pasted block of megabytes would be laid out whole on every keystroke.
void CutEditor::insertFromMimeData(const QMimeData* source)
{
    if (canInsertFromMimeData(source)) {
        insertTyped(source->text());
    }
}

void CutEditor::dropEvent(QDropEvent* event)
{
    m_dropping = true;
    QPlainTextEdit::dropEvent(event);
    m_dropping = false;
}

QMimeData* CutEditor::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto* copied = new QMimeData;
    copied->setText(
        CutDocument::text(*document(), cursor.selectionStart(), cursor.selectionEnd(), u"\n"));
    return copied;
}

// Qt's editor would take the held-apart characters for line breaks.
void CutEditor::keyPressEvent(QKeyEvent* event)
{
    // Unprintable keys, U+FDD0 among them, Qt types as nothing.
    if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
        CutDocument::holdsHeldApart(event->text())) {
        insertTyped(event->text());
        return;
    }
    stepOverCuts(event);
    QPlainTextEdit::keyPressEvent(event);
}

// Qt's editor takes a move with the left button for a press still held.
// A text drag it starts runs until the button is let go and takes that
// release for itself; let go outside the box, the editor never learns of
// it, and its scrolling timer goes on replaying the press, starting drags
// that no release ends, while the window can be closed and deleted under
// them. A press the button no longer holds ends here, as a release would.
void CutEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!releasedMeanwhile(*event)) {
        QPlainTextEdit::mouseMoveEvent(event);
    }
    if (releasedMeanwhile(*event)) {
        const QPointF at = QCursor::pos();
        QMouseEvent release(QEvent::MouseButtonRelease, viewport()->mapFromGlobal(at),
                            window()->mapFromGlobal(at), at, Qt::LeftButton,
                            QGuiApplication::mouseButtons(), event->modifiers());
        QPlainTextEdit::mouseReleaseEvent(&release);
    }
}

void CutEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (!CutDocument::holdsHeldApart(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // One edit, as Qt makes of a commit: Qt ends the composition and
    // takes what the commit replaces, the commit comes in as pasted.
    QTextCursor edit(document());
    edit.beginEditBlock();
    QInputMethodEvent replacing;
    replacing.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&replacing);
    insertTyped(event->commitString());
    edit.endEditBlock();
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&composing);
}

// At a cut the caret has two places for one place in the text. Backspace
// and Delete would take the cut itself and change nothing; from the
// place past the cut they take the character next to it.
void CutEditor::stepOverCuts(const QKeyEvent* event)
{
    QTextCursor cursor = textCursor();
    const bool backspace =
        event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    const bool forward = event->matches(QKeySequence::Delete);
    while (!cursor.hasSelection() &&
           ((backspace && cursor.atBlockStart() && CutDocument::followsCut(cursor.block())) ||
            (forward && cursor.atBlockEnd() && CutDocument::followsCut(cursor.block().next())))) {
        cursor.setPosition(cursor.position() + (forward ? 1 : -1));
        setTextCursor(cursor);
    }
}

// Text typed where the caret takes its format from a marked separator
// would carry the mark, and so would a line break typed after it.
void CutEditor::dropMark()
{
    const QTextCursor cursor = textCursor();
    QTextCharFormat format = cursor.charFormat();
    if (!cursor.hasSelection() && CutDocument::isMarked(format)) {
        CutDocument::clearMark(format);
        setCurrentCharFormat(format);
    }
}
