// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "RecoveryFile.h"
#include "RecoveryStore.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

class ExperimenterWindow;
class QThread;
class TrialWindow;
class UnsavedTrials;
struct SharedState;
struct Services;

// The recovery file of this run and the offer of those earlier runs left.
//
// From the first unsaved answer on, the file keeps those trials, rewritten
// after each answer and shortly after each edit that changes what a save
// would write, so that a run ended without its say (killed, the X server
// gone) loses none of them; a save or the user's choice to end without one
// removes it. At start, the files such runs left are offered: listed and
// read off the window's thread, so that a folder of thousands keeps no
// window waiting, then in one list where there are several.
class RecoveryKeeper : public QObject
{
    Q_OBJECT

public:
    RecoveryKeeper(Services& services, SharedState& shared, TrialWindow& trialWindow,
                   const UnsavedTrials& unsaved);
    ~RecoveryKeeper() override;

    const RecoveryStore& store() const { return m_store; }

    // Its fields go into the file while it is open.
    void watch(ExperimenterWindow* window);

    // After an edit, once typing has paused; after an answer, at once.
    void keepSoon();
    void keep();
    // An edit still waiting goes into the file now.
    void keepPending();
    // The trials are saved, or dropped by the user.
    void drop();

    // Looks for the trials earlier runs left unsaved and offers them once
    // found; returns at once.
    void offerLeftBehind();
    // Whether the files of earlier runs are still being looked for.
    bool lookingForLeftBehind() const { return m_looking; }
    // The program ends: no further offers.
    void stopOffering() { m_stopped = true; }

    // How long an edit waits before the recovery file takes it, so that
    // typing rewrites it once, not once per key.
    static constexpr int editDelayMs = 300;

    // A file an earlier run left, and the trials it holds where it could be
    // read.
    struct Found
    {
        std::unique_ptr<RecoveryStore::LeftBehind> file;
        std::optional<RecoveredTrials> trials;
    };

private:
    void offerFound(std::vector<Found> found, RecoveryStore::Failure failure);
    void saveAll(std::vector<Found>& found);
    int trialCount() const;
    RecoveredTrials unsavedTrials() const;
    void offer(std::unique_ptr<RecoveryStore::LeftBehind> file, const RecoveredTrials& trials);
    // With `told`, what the user is to be told goes there instead.
    bool saveRecovered(const RecoveredTrials& trials, const QString& path,
                       QStringList* told = nullptr);
    void warn(const QString& message);
    // Once a run: its trials are not kept, and why.
    void tellNotKept(RecoveryStore::Failure failure);

    Services& m_services;
    SharedState& m_shared;
    TrialWindow& m_trialWindow;
    const UnsavedTrials& m_unsaved;
    QPointer<ExperimenterWindow> m_experimenterWindow;
    RecoveryStore m_store;
    QTimer m_delay;
    bool m_toldNotKept = false;
    QPointer<QThread> m_looker;
    bool m_looking = false;
    bool m_offering = false;
    bool m_stopped = false;
};
