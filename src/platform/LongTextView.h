#pragma once

#include <QPlainTextEdit>
#include <QString>

// Display and editor for a text box whose text can grow long on a single
// line. text() returns exactly what setText() was given until the user edits.
class LongTextView : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit LongTextView(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

Q_SIGNALS:
    // The user changed the text.
    void edited();

private:
    QString m_text;
    bool m_userEdited = false;
};
