// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// A text box whose change notification behaves the way the windows' rules
// expect, which Qt's editors do not give directly:
//  - setText() notifies at once, inside the call, and only when the text
//    really changes (setting the text already held notifies nothing);
//  - a keystroke notifies once, right after the editor has finished handling
//    it, so that a handler that pauses or processes events never runs inside
//    the editor's own key handling;
//  - multi-line boxes hold line breaks as CR LF, as the record file stores
//    them; the editor shows them as ordinary line breaks;
//  - a text that only grows at its end, as the running record does, is
//    appended to the editor rather than shown anew.
// text() is the box's text exactly as last set or typed; the editor is only
// its display.
class TextBox : public QWidget
{
    Q_OBJECT

public:
    enum class Kind {
        SingleLine,
        MultiLine,
    };

    struct Style
    {
        Kind kind = Kind::SingleLine;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool verticalScrollBar = false;
    };

    explicit TextBox(const Style& style, QWidget* parent = nullptr);
    ~TextBox() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);

    // Paints the box now, not at the next pass of the event loop.
    void repaintNow();

    // The widget that takes the user's typing, for tests and focus handling.
    QWidget* editorWidget() const;

    Style style() const { return m_style; }

Q_SIGNALS:
    void changed();

private:
    void showInEditor(const QString& shown, const QString& text);
    QString editorText() const;
    void onEditorEdited();
    void applyTypedText(const QString& typed, quint64 generation);

    Style m_style;
    QString m_text;
    // Bumped whenever the program sets the text, so that a keystroke snapshot
    // taken before it is not applied over the program's text.
    quint64 m_generation = 0;
    // Keystrokes not handed over yet: while there are any, the editor does
    // not show m_text and cannot be appended to.
    int m_pendingEdits = 0;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
};
