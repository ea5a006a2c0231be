#include "TextBox.h"

#include "LongTextView.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <limits>

namespace {

// Qt's plain text editor crashes when it is asked to paste from a clipboard
// that offers no text at all, as an empty clipboard after logging in does.
class PlainTextEditor : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        return source && source->hasText();
    }
    void insertFromMimeData(const QMimeData* source) override
    {
        if (source && source->hasText()) {
            QPlainTextEdit::insertFromMimeData(source);
        }
    }
};

QString toDisplay(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QString fromDisplay(const QString& shown)
{
    QString text = shown;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

TextBox::TextBox(const Style& style, QWidget* parent) : QWidget(parent), m_style(style)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* editor = nullptr;
    const auto scrollPolicy =
        style.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;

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
        m_plain->setVerticalScrollBarPolicy(scrollPolicy);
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
    case Kind::LongText:
        m_long = new LongTextView(this);
        m_long->setVerticalScrollBarPolicy(scrollPolicy);
        connect(m_long, &LongTextView::edited, this, &TextBox::onEditorEdited);
        editor = m_long;
        break;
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
    m_text = text;
    ++m_generation;
    showInEditor(text);
    Q_EMIT changed();
}

void TextBox::showInEditor(const QString& text)
{
    const QSignalBlocker blocker(editorWidget());
    if (m_line) {
        m_line->setText(text);
        // A text too long for the box shows from its start, not its end.
        m_line->setCursorPosition(0);
    } else if (m_plain) {
        m_plain->setPlainText(toDisplay(text));
    } else {
        m_long->setText(text);
    }
}

QString TextBox::editorText() const
{
    if (m_line) {
        return m_line->text();
    }
    if (m_plain) {
        return fromDisplay(m_plain->toPlainText());
    }
    return m_long->text();
}

void TextBox::onEditorEdited()
{
    // Take the text as this keystroke left it and hand it over once the
    // editor has returned from its own event handling.
    const QString typed = editorText();
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this, [this, typed, generation] { applyTypedText(typed, generation); },
        Qt::QueuedConnection);
}

void TextBox::applyTypedText(const QString& typed, quint64 generation)
{
    if (generation != m_generation || typed == m_text) {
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
    if (m_plain) {
        return m_plain;
    }
    return m_long;
}
