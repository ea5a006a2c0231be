// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "CutDocument.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

// A text box whose text is exactly what the program set or the user typed or
// pasted, whatever its display does with it, and whose change notification
// behaves as the windows' rules expect, which Qt's editors do not give:
//  - setText() and append() notify at once, inside the call, and only when
//    the text really changes;
//  - a keystroke notifies once, right after the editor has handled it, so
//    that a handler that pauses never runs inside the editor's own handling;
//  - multi-line boxes hold typed line breaks as CR LF, as records store them.
// A multi-line box shows its text cut into pieces that Qt lays out cheaply
// (CutDocument, in CutEditor); what the user copies is the text without
// cuts, and so is what a screen reader reads once the program has installed
// CutEditorAccessible.
class TextBox : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { SingleLine, MultiLine };

    struct Style
    {
        Kind kind = Kind::SingleLine;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool verticalScrollBar = false;
        // For a single-line box whose text changes many times a second: the
        // frame is drawn around a frameless editor, once, and not again with
        // each new text. The native style of Windows draws a box's frame
        // through the system's theme, which costs more than the text.
        bool steadyFrame = false;
    };

    // A line longer than this is shown cut into several pieces.
    static constexpr int cutLength = CutDocument::cutLength;

    explicit TextBox(const Style& style, QWidget* parent = nullptr);
    ~TextBox() override = default;

    const QString& text() const { return m_text; }
    // Shows the text anew, from its start.
    void setText(const QString& text);
    // Adds to the end of the text, keeping the user's place in the box.
    void append(const QString& added);

    // Paints the box now, not at the next pass of the event loop.
    void repaintNow();

    // The widget that takes the focus and the user's typing, and that a
    // screen reader reads.
    QWidget* editorWidget() const;

Q_SIGNALS:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void display(const QString& shown, bool appending);
    void onEditorEdited();
    void applyTypedText(const QString& typed, quint64 generation);

    QString m_text;
    // Bumped whenever the program sets the text, so that a keystroke snapshot
    // taken before it is not applied over the program's text.
    quint64 m_generation = 0;
    // Keystrokes not handed over yet: while there are any, the editor does
    // not show m_text and cannot be appended to.
    int m_pendingEdits = 0;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    bool m_steadyFrame = false;
};
