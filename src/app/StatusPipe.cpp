// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "StatusPipe.h"

#include "App.h"
#include "ExperimenterWindow.h"
#include "StandardStreams.h"
#include "ViewerWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <thread>

namespace {

// Touched on the main thread only.
QPointer<StatusPipe>& listening()
{
    static QPointer<StatusPipe> pipe;
    return pipe;
}

} // namespace

StatusPipe::StatusPipe(App& app, QObject* parent) : QObject(parent), m_app(app)
{
    surviveTheReader();
    connect(&app.trialWindow(), &TrialWindow::trialRecorded, this, &StatusPipe::report);
    connect(&app.trialWindow(), &TrialWindow::summarySaved, this, &StatusPipe::report);
    QTimer::singleShot(0, this, [this] {
        StandardStreams::writeOutput(shownLine());
        report();
    });

    // A blocking read on a thread of its own: a pipe gives no notification
    // on Windows. The thread ends when the class window closes the pipe, or
    // with the program; what it posts goes to the application object, and
    // finds this object, if it still is, on the main thread.
    listening() = this;
    std::thread([] {
        // The file descriptor, not stdin's FILE: a C library that locks its
        // streams at exit would wait for this read for ever.
        QFile in;
        if (!in.open(0, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            return;
        }
        for (;;) {
            const QByteArray line = in.readLine(256);
            if (line.isEmpty()) {
                return;
            }
            if (line.trimmed() == frontLine().trimmed()) {
                QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
                    if (listening()) {
                        listening()->bringToFront();
                    }
                });
            }
        }
    }).detach();
}

QByteArray StatusPipe::unsavedLine(int count)
{
    return "unsaved " + QByteArray::number(count) + '\n';
}

QByteArray StatusPipe::shownLine()
{
    return "shown\n";
}

QByteArray StatusPipe::frontLine()
{
    return "front\n";
}

void StatusPipe::report()
{
    const int count = m_app.unsavedCount();
    if (count != m_reported) {
        m_reported = count;
        StandardStreams::writeOutput(unsavedLine(count));
    }
}

void StatusPipe::bringToFront()
{
    QWidget* const windows[] = {m_app.viewerWindow(), m_app.experimenterWindow(),
                                &m_app.trialWindow()};
    // The trial window last, so that it stands in front: its trials are
    // what wait to be saved.
    for (QWidget* window : windows) {
        if (window != nullptr && (window->isVisible() || window == &m_app.trialWindow())) {
            window->show();
            window->raise();
            window->activateWindow();
        }
    }
}
