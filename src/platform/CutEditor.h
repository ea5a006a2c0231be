// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QPlainTextEdit>
#include <QStringView>

// Qt's plain text editor over a document held as CutDocument holds it: what
// the user copies, deletes, pastes and types is the text the document stands
// for. The editor of a multi-line TextBox.
class CutEditor : public QPlainTextEdit
{
public:
    explicit CutEditor(QWidget* parent);

    // In place of the selection, as the user's paste would.
    void insertTyped(QStringView text);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void stepOverCuts(const QKeyEvent* event);
    void dropMark();

    bool m_dropping = false;
};
