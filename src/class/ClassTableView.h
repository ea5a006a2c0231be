// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QTableView>

// A table of the class window that is one stop of Tab: the arrow keys move
// among its cells, and Tab, Shift+Tab, Ctrl+Tab and Ctrl+Shift+Tab leave it
// (a table that walks its cells with Tab keeps the focus in it, with no way
// back to the buttons without a mouse). Ctrl+Shift+↑ and Ctrl+Shift+↓ sort
// by the column of the current cell, as a click on its header does, where
// the table sorts.
class ClassTableView : public QTableView
{
    Q_OBJECT

public:
    explicit ClassTableView(QWidget* parent = nullptr);

    static QKeySequence ascendingKey();
    static QKeySequence descendingKey();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
