#include "LongTextView.h"

LongTextView::LongTextView(QWidget* parent) : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (signalsBlocked()) {
            return;
        }
        m_userEdited = true;
        Q_EMIT edited();
    });
}

QString LongTextView::text() const
{
    if (!m_userEdited) {
        return m_text;
    }
    QString typed = toPlainText();
    typed.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return typed;
}

void LongTextView::setText(const QString& text)
{
    m_text = text;
    m_userEdited = false;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QSignalBlocker blocker(this);
    setPlainText(shown);
}
