// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "SharedState.h"
#include "TrialWindow.h"
#include "UnsavedTrials.h"

#include <QObject>
#include <QPointer>

class ExperimenterWindow;
class ViewerWindow;
struct Services;

// Owns the two shared values and the three windows, and opens each window
// when another asks for it. The trial window lives as long as the program;
// the experimenter window and the viewer are created at their first showing
// and created anew after the user closed them, so that they start again from
// the clock and the record file.
//
// Closing the last open window ends the program. When that would drop
// trials taken since the last successful save, the close waits for the
// user's answer to the end question, and going back cancels it.
class App : public QObject
{
    Q_OBJECT

public:
    explicit App(Services& services);
    ~App() override;

    void start();

    SharedState& shared() { return m_shared; }
    TrialWindow& trialWindow() { return m_trialWindow; }
    ExperimenterWindow* experimenterWindow() const;
    ViewerWindow* viewerWindow() const;

    void showExperimenterWindow();
    void showViewer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSummarySaved();
    bool onWindowClose(QWidget* window, QEvent* event);
    int openWindowsBesides(const QWidget* window) const;

    Services& m_services;
    SharedState m_shared;
    TrialWindow m_trialWindow;
    QPointer<ExperimenterWindow> m_experimenterWindow;
    QPointer<ViewerWindow> m_viewerWindow;
    UnsavedTrials m_unsaved;
    bool m_asking = false;
};
