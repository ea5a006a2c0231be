// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TextBox.h"

#include <QAccessibleWidget>
#include <QCursor>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

// How a multi-line box holds its text in Qt's document. Qt lays out a whole
// block on every change to it, so a line that grows with every answer, or a
// record file of megabytes on one line, would make each change cost the
// whole line; and each block costs a search of the block tree, so that a
// million lines of a block each would make a paste cost more than in
// proportion. Hence:
//  - a line longer than cutLength is cut into blocks: a cut is a block
//    separator marked as standing for nothing;
//  - in a text of more than cutLength lines, short lines share a block, with
//    Qt's line separator (U+2028) between them;
//  - what the document cannot hold as itself (Qt takes U+2029, U+FDD0 and
//    U+FDD1 for block breaks, U+2028 is a line break here) is a separator
//    marked as standing for that character.
// A mark is a property of the separator's character format, so that it
// survives Qt's own editing and undo.
namespace {

constexpr int cutLength = TextBox::cutLength;
constexpr int standsForProperty = QTextFormat::UserProperty + 1;

bool isHeldApart(QChar c)
{
    return c == u'\u2028' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

bool holdsHeldApart(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isHeldApart);
}

QTextCharFormat standingFor(const QString& text)
{
    QTextCharFormat format;
    format.setProperty(standsForProperty, text);
    return format;
}

// A block's character format is that of the separator before it.
bool followsCut(const QTextBlock& block)
{
    const QVariant mark = block.charFormat().property(standsForProperty);
    return block.isValid() && block.position() > 0 && mark.isValid() && mark.toString().isEmpty();
}

// A reader counts the characters of the text; the document counts a cut as
// one more. A reader's offset at a cut is the place past it, where the
// character at that offset is.
int positionOf(const QTextDocument& document, int offset)
{
    int position = offset;
    for (QTextBlock block = document.begin().next();
         block.isValid() && block.position() <= position + 1; block = block.next()) {
        position += followsCut(block) ? 1 : 0;
    }
    return position;
}

int offsetOf(const QTextDocument& document, int position)
{
    int offset = position;
    for (QTextBlock block = document.begin().next();
         block.isValid() && block.position() <= position; block = block.next()) {
        offset -= followsCut(block) ? 1 : 0;
    }
    return offset;
}

// A cut between two blocks splits the text's shaping and the caret's steps,
// so it keeps out of surrogate pairs and away from the marks and joiners
// that make one visible character of several. Until its partner arrives,
// what a high surrogate at the end starts is not known.
bool isCutPlace(QStringView text, qsizetype i)
{
    constexpr char16_t joiner = 0x200D;
    if (i <= 0 || i >= text.size() || text.at(i).isLowSurrogate() || text.at(i) == joiner ||
        text.at(i - 1) == joiner || (text.at(i).isHighSurrogate() && i + 1 == text.size())) {
        return false;
    }
    const bool pair = text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate();
    const QChar::Category category = QChar::category(
        pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode());
    return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
           category != QChar::Mark_Enclosing;
}

// The cut place at or before wanted, after from; failing that, the first
// one after wanted; failing that, none (-1).
qsizetype cutPlaceNear(QStringView text, qsizetype from, qsizetype wanted)
{
    for (qsizetype i = wanted; i > from; --i) {
        if (isCutPlace(text, i)) {
            return i;
        }
    }
    for (qsizetype i = wanted + 1; i < text.size(); ++i) {
        if (isCutPlace(text, i)) {
            return i;
        }
    }
    return -1;
}

// Inserts text at the cursor, packing, cutting and marking as above.
void insertShown(QTextCursor& cursor, QStringView text)
{
    const QTextCharFormat plain;
    const auto lineEnd = [text](qsizetype from) {
        while (from < text.size() && text.at(from) != u'\r' && text.at(from) != u'\n' &&
               !isHeldApart(text.at(from))) {
            ++from;
        }
        return from;
    };
    // Only a text of many lines makes the block tree's cost show.
    const bool packed = text.count(u'\n') + text.count(u'\r') > cutLength;
    QString pending;
    const auto flush = [&] {
        cursor.insertText(pending, plain);
        pending.clear();
    };
    // Characters in the block being filled, not counting what it held before.
    qsizetype used = 0;
    for (qsizetype start = 0, end = lineEnd(0);;) {
        for (qsizetype at; end - start > cutLength &&
                           (at = cutPlaceNear(text.left(end), start, start + cutLength)) > 0;
             start = at) {
            pending += text.mid(start, at - start);
            flush();
            cursor.insertBlock(QTextBlockFormat(), standingFor(QString()));
            used = 0;
        }
        pending += text.mid(start, end - start);
        used += end - start;
        if (end == text.size()) {
            break;
        }
        const QChar separator = text.at(end);
        start = end + (separator == u'\r' && text.mid(end + 1).startsWith(u'\n') ? 2 : 1);
        end = lineEnd(start);
        if (!isHeldApart(separator) && packed && used + 1 + (end - start) <= cutLength) {
            pending += QChar(QChar::LineSeparator);
            ++used;
        } else {
            flush();
            cursor.insertBlock(QTextBlockFormat(),
                               isHeldApart(separator) ? standingFor(QString(separator)) : plain);
            used = 0;
        }
    }
    flush();
}

// Cuts a block that has outgrown cutLength, where the last of Qt's display
// lines that starts within cutLength starts if Qt has laid the block out, so
// that the lines look as Qt wraps them without the cut.
void cutBlock(QTextCursor& cursor, const QTextBlock& block)
{
    const QString shown = block.text();
    const QTextLayout* layout = block.layout();
    int line = layout ? layout->lineCount() - 1 : -1;
    while (line > 0 && layout->lineAt(line).textStart() > cutLength) {
        --line;
    }
    int at = line > 0 ? layout->lineAt(line).textStart() : -1;
    if (!isCutPlace(shown, at)) {
        at = static_cast<int>(cutPlaceNear(shown, 0, cutLength));
    }
    if (at <= 0) {
        return;
    }
    // A line break that already ends the line there now ends the block.
    const bool lineBreak = shown.at(at - 1) == QChar::LineSeparator;
    cursor.setPosition(block.position() + at - (lineBreak ? 1 : 0));
    cursor.setPosition(block.position() + at, QTextCursor::KeepAnchor);
    cursor.insertBlock(block.blockFormat(), lineBreak ? QTextCharFormat() : standingFor(QString()));
}

// The text from position from to position to, every line break as
// lineBreak.
QString shownText(const QTextDocument& document, int from, int to, QStringView lineBreak)
{
    QString result;
    result.reserve(std::max(to - from, 0) + document.blockCount() * (lineBreak.size() - 1));
    QTextBlock block = document.findBlock(from);
    // Counted along rather than asked of each block, which costs a search.
    for (int start = block.position(); block.isValid() && start <= to && from < to;
         start += block.length(), block = block.next()) {
        if (start > from) {
            const QVariant mark = block.charFormat().property(standsForProperty);
            result += mark.isValid() ? QStringView(mark.toString()) : lineBreak;
        }
        const QString shown = block.text();
        const int begin = std::max(from - start, 0);
        const int end = std::min(to - start, static_cast<int>(shown.size()));
        for (const QStringView line :
             QStringView(shown).mid(begin, std::max(end - begin, 0)).split(QChar::LineSeparator)) {
            result += line;
            result += lineBreak;
        }
        result.chop(lineBreak.size());
    }
    return result;
}

// Qt's plain text editor over a document held as above: what the user
// copies, deletes, pastes and types is the text the document stands for.
class Editor : public QPlainTextEdit
{
public:
    explicit Editor(QWidget* parent) : QPlainTextEdit(parent)
    {
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { dropMark(); });
    }

    // In place of the selection, as the user's paste would.
    void insertTyped(QStringView text)
    {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertShown(cursor, text);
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
        if (canInsertFromMimeData(source)) {
            insertTyped(source->text());
        }
    }

    void dropEvent(QDropEvent* event) override
    {
        m_dropping = true;
        QPlainTextEdit::dropEvent(event);
        m_dropping = false;
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        const QTextCursor cursor = textCursor();
        auto* copied = new QMimeData;
        copied->setText(
            shownText(*document(), cursor.selectionStart(), cursor.selectionEnd(), u"\n"));
        return copied;
    }

    // Qt's editor would take the held-apart characters for line breaks.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Unprintable keys, U+FDD0 among them, Qt types as nothing.
        if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
            holdsHeldApart(event->text())) {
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
    void mouseMoveEvent(QMouseEvent* event) override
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

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        if (!holdsHeldApart(event->commitString())) {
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

private:
    bool m_dropping = false;

    static bool releasedMeanwhile(const QMouseEvent& event)
    {
        return (event.buttons() & Qt::LeftButton) &&
               !(QGuiApplication::mouseButtons() & Qt::LeftButton);
    }

    // At a cut the caret has two places for one place in the text. Backspace
    // and Delete would take the cut itself and change nothing; from the
    // place past the cut they take the character next to it.
    void stepOverCuts(const QKeyEvent* event)
    {
        QTextCursor cursor = textCursor();
        const bool backspace =
            event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
        const bool forward = event->matches(QKeySequence::Delete);
        while (!cursor.hasSelection() &&
               ((backspace && cursor.atBlockStart() && followsCut(cursor.block())) ||
                (forward && cursor.atBlockEnd() && followsCut(cursor.block().next())))) {
            cursor.setPosition(cursor.position() + (forward ? 1 : -1));
            setTextCursor(cursor);
        }
    }

    // Text typed where the caret takes its format from a marked separator
    // would carry the mark, and so would a line break typed after it.
    void dropMark()
    {
        const QTextCursor cursor = textCursor();
        QTextCharFormat format = cursor.charFormat();
        if (!cursor.hasSelection() && format.hasProperty(standsForProperty)) {
            format.clearProperty(standsForProperty);
            setCurrentCharFormat(format);
        }
    }
};

// What a screen reader reads of the editor: the box's text with each line
// break as "\n", at offsets that leave the cuts out. Qt's own interface for
// its editor reads the document as it is, cuts included.
class ReadableEditor : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit ReadableEditor(Editor* editor)
        : QAccessibleWidget(editor, QAccessible::EditableText), m_editor(editor)
    {
    }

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

    void selection(int index, int* start, int* end) const override
    {
        const QTextCursor cursor = m_editor->textCursor();
        const bool selected = index == 0 && cursor.hasSelection();
        *start = selected ? offset(cursor.selectionStart()) : 0;
        *end = selected ? offset(cursor.selectionEnd()) : 0;
    }
    int selectionCount() const override { return m_editor->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { select(start, end); }
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override { select(start, end); }
    int cursorPosition() const override { return offset(m_editor->textCursor().position()); }
    void setCursorPosition(int at) override { select(at, at); }

    QString text(int start, int end) const override
    {
        return shownText(document(), position(start), position(end), u"\n");
    }
    int characterCount() const override { return offset(document().characterCount() - 1); }

    QRect characterRect(int at) const override
    {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(position(at));
        QRect rect = m_editor->cursorRect(cursor);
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
    void replaceText(int start, int end, const QString& text) override
    {
        select(start, end);
        m_editor->insertTyped(text);
    }

private:
    void select(int start, int end)
    {
        QTextCursor cursor(m_editor->document());
        cursor.setPosition(position(start));
        cursor.setPosition(position(end), QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
    }
    const QTextDocument& document() const { return *m_editor->document(); }
    int offset(int position) const { return offsetOf(document(), position); }
    int position(int offset) const { return positionOf(document(), offset); }

    Editor* m_editor;
};

QAccessibleInterface* readableEditor(const QString& className, QObject* object)
{
    auto* editor =
        className == QLatin1String("QPlainTextEdit") ? dynamic_cast<Editor*>(object) : nullptr;
    return editor ? new ReadableEditor(editor) : nullptr;
}

} // namespace

TextBox::TextBox(const Style& style, QWidget* parent) : QWidget(parent)
{
    static const bool readable = (QAccessible::installFactory(readableEditor), true);
    Q_UNUSED(readable);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (style.kind == Kind::SingleLine) {
        m_line = new QLineEdit(this);
        m_line->setMaxLength(std::numeric_limits<int>::max());
        m_line->setAlignment(style.alignment | Qt::AlignVCenter);
        connect(m_line, &QLineEdit::textChanged, this, &TextBox::onEditorEdited);
        if (style.steadyFrame) {
            m_steadyFrame = true;
            // The editor sits where a framed one's text would, and paints
            // all of its own area with the base colour, set outright so that
            // the style fills it rather than drawing the theme's background;
            // an editor that covers its area leaves the frame unpainted.
            const int frame =
                m_line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_line);
            layout->setContentsMargins(frame, frame, frame, frame);
            m_line->setFrame(false);
            QPalette palette = m_line->palette();
            palette.setBrush(QPalette::Base, palette.brush(QPalette::Base));
            m_line->setPalette(palette);
            m_line->setAutoFillBackground(true);
            m_line->installEventFilter(this);
        }
    } else {
        m_plain = new Editor(this);
        m_plain->setVerticalScrollBarPolicy(style.verticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                    : Qt::ScrollBarAlwaysOff);
        m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_plain->setTabChangesFocus(true);
        m_plain->document()->setDocumentMargin(1);
        QTextOption option = m_plain->document()->defaultTextOption();
        option.setAlignment(style.alignment);
        m_plain->document()->setDefaultTextOption(option);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &TextBox::onEditorEdited);
    }
    layout->addWidget(editorWidget());
    setFocusProxy(editorWidget());
}

void TextBox::setText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        display(text, false);
    }
}

void TextBox::append(const QString& added)
{
    if (added.isEmpty()) {
        return;
    }
    // The CR has already ended the line that the LF now completes.
    const bool completesCrLf = m_text.endsWith(u'\r') && added.startsWith(u'\n');
    m_text += added;
    display(completesCrLf ? added.mid(1) : added, true);
}

void TextBox::display(const QString& shown, bool appending)
{
    ++m_generation;
    const QSignalBlocker blocker(editorWidget());
    if (m_line) {
        m_line->setText(m_text);
        // A text too long for the box shows from its start, not its end.
        m_line->setCursorPosition(0);
    } else {
        // The program's text is out of the reach of Qt's undo.
        QTextDocument& document = *m_plain->document();
        const bool replacing = !appending || m_pendingEdits > 0;
        const bool undoable = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        QTextCursor cursor(&document);
        cursor.beginEditBlock();
        if (replacing) {
            cursor.select(QTextCursor::Document);
            cursor.removeSelectedText();
            cursor.setBlockCharFormat(QTextCharFormat());
        } else {
            cursor.movePosition(QTextCursor::End);
        }
        const QTextBlock first = cursor.block();
        insertShown(cursor, replacing ? m_text : shown);
        cursor.endEditBlock();
        // Qt has just laid out the last block again, if the append stayed in it.
        for (QTextBlock block = first; !replacing && block.isValid(); block = block.next()) {
            if (block.length() - 1 > cutLength) {
                cutBlock(cursor, block);
            }
        }
        document.setUndoRedoEnabled(undoable);
        if (replacing) {
            m_plain->setTextCursor(QTextCursor(&document));
            m_plain->verticalScrollBar()->setValue(0);
        }
    }
    m_pendingEdits = 0;
    Q_EMIT changed();
}

void TextBox::onEditorEdited()
{
    // Take the text as this keystroke left it and hand it over once the
    // editor has returned from its own event handling.
    const QTextDocument* shown = m_plain ? m_plain->document() : nullptr;
    const QString typed =
        shown ? shownText(*shown, 0, shown->characterCount() - 1, u"\r\n") : m_line->text();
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
    if (typed != m_text) {
        m_text = typed;
        Q_EMIT changed();
    }
}

void TextBox::repaintNow()
{
    // The viewport alone: the frame around it has not changed.
    if (m_plain) {
        m_plain->viewport()->repaint();
    } else {
        m_line->repaint();
    }
}

void TextBox::paintEvent(QPaintEvent* event)
{
    if (!m_steadyFrame) {
        QWidget::paintEvent(event);
        return;
    }
    // The frame a QLineEdit with a frame draws, in the editor's state.
    QStyleOptionFrame panel;
    panel.initFrom(m_line);
    panel.rect = rect();
    panel.lineWidth = m_line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, m_line);
    panel.midLineWidth = 0;
    panel.state |= QStyle::State_Sunken;
    if (m_line->isReadOnly()) {
        panel.state |= QStyle::State_ReadOnly;
    }
    panel.features = QStyleOptionFrame::None;
    QPainter painter(this);
    m_line->style()->drawPrimitive(QStyle::PE_FrameLineEdit, &panel, &painter, m_line);
}

bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    // The frame shows the editor's focus, hover and state.
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* TextBox::editorWidget() const
{
    return m_line ? static_cast<QWidget*>(m_line) : m_plain;
}
