// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

class App;

// The line between the program and the class window that started it, over
// its standard streams. Out: "shown" once the trial window is up, then
// "unsaved N" whenever the number of trials a close would lose changes. In:
// a line "front" brings the program's windows to the front. Nothing else is
// read or written, so that a class window of another version just ignores
// what it does not know.
class StatusPipe : public QObject
{
    Q_OBJECT

public:
    explicit StatusPipe(App& app, QObject* parent = nullptr);

    // How a line on standard output reads.
    static QByteArray unsavedLine(int count);
    static QByteArray shownLine();
    static QByteArray frontLine();

private:
    // A class window that went before the program leaves its pipe without
    // a reader: the writes that follow are to fail, not to end the program.
    static void surviveTheReader();
    void report();
    void bringToFront();

    App& m_app;
    int m_reported = -1;
};
