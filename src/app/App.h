// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecoveryKeeper.h"
#include "SharedState.h"
#include "TrialWindow.h"
#include "UnsavedTrials.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ExperimenterWindow;
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): Qt's, made and destroyed by Qt alone
class QSessionManager;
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
// user's answer to the end question, and going back cancels it. A request
// to end from outside (a signal, the session manager) is answered the same
// way. Trials no save has put in a file are kept meanwhile by the
// RecoveryKeeper, which offers at start what earlier runs left.
class App : public QObject
{
    Q_OBJECT

public:
    explicit App(Services& services);
    ~App() override;

    // Shows the trial window, then offers what earlier runs left unsaved.
    // `problem`, where not empty, is told once the trial window is up: what
    // keeps this run from saving anything (a write-protected stick).
    void start(const QString& problem = QString());

    SharedState& shared() { return m_shared; }
    TrialWindow& trialWindow() { return m_trialWindow; }
    ExperimenterWindow* experimenterWindow() const;
    ViewerWindow* viewerWindow() const;
    const RecoveryStore& recovery() const { return m_recovery.store(); }

    // What each new experimenter window starts with in its name and birth
    // date boxes (the command line's), instead of nothing.
    void presetExperimenter(const QString& name, const QString& birthDate);
    // The trials a close would lose now.
    int unsavedCount() const { return m_unsaved.count(trialCount()); }

    void showExperimenterWindow();
    void showViewer();

    // A signal or the like asks the program to end: as the close of its
    // last window, it asks first where trials would be lost, then quits.
    void requestEnd();
    // The session is ending: false cancels it. Asks where trials would be
    // lost and `allowsInteraction` says the session manager lets it.
    bool endSession(const std::function<bool()>& allowsInteraction);

    // Puts back the old content of record files whose rewrite in place an
    // earlier run left unfinished, and says so.
    void rollBackUnfinishedRewrites();
    // Looks for the trials earlier runs left unsaved, off the windows'
    // thread, and offers them once found.
    void offerLeftBehind();
    bool lookingForLeftBehind() const { return m_recovery.lookingForLeftBehind(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSummarySaved();
    void onCommitDataRequest(QSessionManager& manager);
    bool onWindowClose(QWidget* window, QEvent* event);
    int openWindowsBesides(const QWidget* window) const;
    int trialCount() const;
    // Asks whether to end despite `lost` unsaved trials; true to end. On
    // ending, the trials and their recovery file are dropped.
    bool confirmEnd(QWidget* parent, int lost);
    QWidget* questionParent();

    Services& m_services;
    SharedState m_shared;
    TrialWindow m_trialWindow;
    QPointer<ExperimenterWindow> m_experimenterWindow;
    QPointer<ViewerWindow> m_viewerWindow;
    UnsavedTrials m_unsaved;
    RecoveryKeeper m_recovery;
    QString m_presetName;
    QString m_presetBirthDate;
    bool m_asking = false;
};
