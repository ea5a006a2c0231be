// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QLabel>

// The class window's status line, which tells what has just happened
// (files added or already there, the table emptied, the CSV saved, a
// printout sent) and is a live region for screen readers.
//
// Qt 6.4, which Debian ships, has no announcement event (that came with
// QAccessibleAnnouncementEvent in 6.8). What it has and screen readers
// follow is a status bar whose name changes: the line is one (its
// accessible role), its name is its text, and every announcement sends
// NameChanged even where the text stays the same, so that a second save
// is told as well as the first.
class AnnouncementLabel : public QLabel
{
    Q_OBJECT

public:
    explicit AnnouncementLabel(QWidget* parent = nullptr);

    void announce(const QString& text);
};
