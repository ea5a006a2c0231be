// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TextBox.h"

#include "DisplayBlocks.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <limits>

namespace {

// Qt's plain text editor over a document cut into display blocks: what the
// user copies, deletes and pastes is the text without the cuts.
class PlainTextEditor : public QPlainTextEdit
{
public:
    explicit PlainTextEditor(QWidget* parent) : QPlainTextEdit(parent)
    {
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { dropCutMark(); });
    }

protected:
    // Qt's editor crashes when it is asked to paste from a clipboard that
    // offers no text at all, as an empty clipboard after logging in does.
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && source->hasText();
    }

    // Pasted or dropped text is cut as a text set by the program is: one
    // pasted block of megabytes would be laid out whole on every keystroke.
    void insertFromMimeData(const QMimeData* source) override
    {
        if (!source || !source->hasText()) {
            return;
        }
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        DisplayBlocks::insert(cursor, source->text());
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        auto* copied = new QMimeData;
        copied->setText(DisplayBlocks::text(*document(), cursor.selectionStart(),
                                            cursor.selectionEnd(), u"\n"));
        return copied;
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        stepOverCuts(event);
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    // At a cut the caret has two places for one place in the text. Backspace
    // and Delete would take the cut itself and change nothing; from the
    // place past the cut they take the character next to it.
    void stepOverCuts(const QKeyEvent* event)
    {
        QTextCursor cursor = textCursor();
        if (cursor.hasSelection()) {
            return;
        }
        const bool backspace =
            event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
        const int start = cursor.position();
        if (backspace) {
            while (cursor.atBlockStart() && DisplayBlocks::followsCut(cursor.block())) {
                cursor.setPosition(cursor.position() - 1);
            }
        } else if (event->matches(QKeySequence::Delete)) {
            while (cursor.atBlockEnd() && DisplayBlocks::followsCut(cursor.block().next())) {
                cursor.setPosition(cursor.position() + 1);
            }
        }
        if (cursor.position() != start) {
            setTextCursor(cursor);
        }
    }

    // Text typed where the caret takes its format from a cut would carry the
    // cut's mark, and so would a line break typed after it.
    void dropCutMark()
    {
        const QTextCursor cursor = textCursor();
        QTextCharFormat format = cursor.charFormat();
        if (!cursor.hasSelection() && DisplayBlocks::dropCutMark(format)) {
            setCurrentCharFormat(format);
        }
    }
};

} // namespace

TextBox::TextBox(const Style& style, QWidget* parent) : QWidget(parent), m_style(style)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* editor = nullptr;

    switch (style.kind) {
    case Kind::SingleLine:
        m_line = new QLineEdit(this);
        m_line->setMaxLength(std::numeric_limits<int>::max());
        m_line->setAlignment(style.alignment | Qt::AlignVCenter);
        connect(m_line, &QLineEdit::textChanged, this, &TextBox::onEditorEdited);
        editor = m_line;
        break;
    case Kind::MultiLine: {
        m_plain = new PlainTextEditor(this);
        m_plain->setVerticalScrollBarPolicy(style.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setTabChangesFocus(true);
        m_plain->document()->setDocumentMargin(1);
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(style.alignment);
        m_plain->document()->setDefaultTextOption(option);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &TextBox::onEditorEdited);
        editor = m_plain;
        break;
    }
    }
    layout->addWidget(editor);
    setFocusProxy(editor);
}

TextBox::~TextBox() = default;

void TextBox::setText(const QString& text)
{
    if (text == m_text) {
        return;
    }
    const QString shown = m_text;
    m_text = text;
    ++m_generation;
    showInEditor(shown, text);
    m_pendingEdits = 0;
    Q_EMIT changed();
}

void TextBox::showInEditor(const QString& shown, const QString& text)
{
    const QSignalBlocker blocker(editorWidget());
    if (m_line) {
        m_line->setText(text);
        // A text too long for the box shows from its start, not its end.
        m_line->setCursorPosition(0);
        return;
    }
    QTextDocument& document = *m_plain->document();
    if (m_pendingEdits == 0 && !shown.isEmpty() && text.startsWith(shown)) {
        QStringView added = QStringView(text).mid(shown.size());
        // The CR has already ended the line that the LF now completes.
        if (shown.endsWith(QLatin1Char('\r')) && added.startsWith(QLatin1Char('\n'))) {
            added = added.mid(1);
        }
        DisplayBlocks::append(document, added);
        return;
    }
    DisplayBlocks::setText(document, text);
    // A new text shows from its start.
    m_plain->setTextCursor(QTextCursor(&document));
    m_plain->verticalScrollBar()->setValue(0);
}

QString TextBox::editorText() const
{
    if (m_line) {
        return m_line->text();
    }
    return DisplayBlocks::text(*m_plain->document(), u"\r\n");
}

void TextBox::onEditorEdited()
{
    // Take the text as this keystroke left it and hand it over once the
    // editor has returned from its own event handling.
    const QString typed = editorText();
    const quint64 generation = m_generation;
    ++m_pendingEdits;
    QMetaObject::invokeMethod(
        this, [this, typed, generation] { applyTypedText(typed, generation); },
        Qt::QueuedConnection);
}

void TextBox::applyTypedText(const QString& typed, quint64 generation)
{
    if (generation != m_generation) {
        return;
    }
    --m_pendingEdits;
    if (typed == m_text) {
        return;
    }
    m_text = typed;
    Q_EMIT changed();
}

void TextBox::repaintNow()
{
    // Repainting the editor repaints its viewport with it.
    editorWidget()->repaint();
}

QWidget* TextBox::editorWidget() const
{
    if (m_line) {
        return m_line;
    }
    return m_plain;
}
