// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "TextBox.h"

#include "CutDocument.h"
#include "CutEditor.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <limits>

TextBox::TextBox(const Style& style, QWidget* parent) : QWidget(parent)
{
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
        m_plain = new CutEditor(this);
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
        if (replacing) {
            CutDocument::setText(document, m_text);
        } else {
            CutDocument::append(document, shown);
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
        shown ? CutDocument::text(*shown, 0, shown->characterCount() - 1, u"\r\n") : m_line->text();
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
