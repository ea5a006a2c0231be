// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QObject>

class QSocketNotifier;

// Requests from outside the windows to end the program; the app answers them
// as the close of its last window (App::requestEnd).
class EndRequests : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void endRequested();
};

// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) as an end
// request between events, where the program may ask its end question: the
// handler only writes the signal's number into a socket pair, and a
// QSocketNotifier on the other end reads it in the event loop. A signal the
// program was started with ignored (nohup) stays ignored. One at a time;
// the handlers go back to what they were when it is destroyed.
//
// Windows sends no such signals to a window program: a logoff reaches it
// through Qt's session management, which the application answers itself.
class EndSignals : public EndRequests
{
    Q_OBJECT

public:
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    int m_readFd = -1;
    int m_writeFd = -1;
};
