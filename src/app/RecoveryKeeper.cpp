// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryKeeper.h"

#include "ExperimenterWindow.h"
#include "MessageText.h"
#include "RecordSaving.h"
#include "SaveStep.h"
#include "Services.h"
#include "SharedState.h"
#include "TextBox.h"
#include "TrialWindow.h"
#include "UnsavedTrials.h"

#include <QDir>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

RecoveryOffer::Trials shown(const RecoveredTrials& trials)
{
    RecoveryOffer::Trials shown;
    shown.trials = trials.trials;
    shown.unsaved = trials.unsaved;
    shown.hits = trials.summary.hits;
    shown.record = trials.summary.record;
    shown.comment = trials.summary.comment;
    shown.lastChange = trials.lastChange.toLocalTime();
    shown.typedName = trials.typedName;
    shown.doubt = trials.doubt;
    return shown;
}

} // namespace

RecoveryKeeper::RecoveryKeeper(Services& services, SharedState& shared, TrialWindow& trialWindow,
                               const UnsavedTrials& unsaved)
    : m_services(services), m_shared(shared), m_trialWindow(trialWindow), m_unsaved(unsaved),
      m_store(services.recoveryFolder, [&clock = services.clock] {
          return QDateTime(clock.today(), clock.timeOfDay()).toUTC();
      })
{
    connect(&m_trialWindow, &TrialWindow::trialRecorded, this, &RecoveryKeeper::keep);
    m_delay.setSingleShot(true);
    m_delay.setInterval(editDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &RecoveryKeeper::keep);
    for (TextBox* box : {m_trialWindow.trialCountBox(), m_trialWindow.totalHitsBox(),
                         m_trialWindow.chanceProbabilityBox(), m_trialWindow.espDegreeBox(),
                         m_trialWindow.runningRecordBox(), m_trialWindow.commentBox(),
                         m_trialWindow.recordFileBox()}) {
        connect(box, &TextBox::changed, this, &RecoveryKeeper::keepSoon);
    }
}

void RecoveryKeeper::watch(ExperimenterWindow* window)
{
    m_experimenterWindow = window;
    for (TextBox* box :
         {window->nameBox(), window->birthDateBox(), window->dateBox(), window->timeBox()}) {
        connect(box, &TextBox::changed, this, &RecoveryKeeper::keepSoon);
    }
    // A window that goes takes its fields out of the file.
    connect(window, &QObject::destroyed, this, &RecoveryKeeper::keepSoon);
}

int RecoveryKeeper::trialCount() const
{
    return m_trialWindow.state().trialCount.value_or(0);
}

void RecoveryKeeper::keepSoon()
{
    if (m_unsaved.count(trialCount()) > 0) {
        m_delay.start();
    }
}

void RecoveryKeeper::keepPending()
{
    if (m_delay.isActive()) {
        keep();
    }
}

void RecoveryKeeper::keep()
{
    m_delay.stop();
    if (m_unsaved.count(trialCount()) == 0) {
        return;
    }
    if (!m_store.keep(unsavedTrials())) {
        // The run goes on: the end question still guards its trials.
        tellNotKept(m_store.lastFailure());
    }
}

void RecoveryKeeper::tellNotKept(RecoveryStore::Failure failure)
{
    if (m_toldNotKept) {
        return;
    }
    m_toldNotKept = true;
    const QString folder = MessageText::path(QDir::toNativeSeparators(m_store.folder()));
    QString text;
    switch (failure) {
    case RecoveryStore::Failure::FolderNotOwn:
        text = QStringLiteral("フォルダ「%1」がほかのユーザーのものなので、記録していない試行を"
                              "そこに残しません。")
                   .arg(folder);
        break;
    case RecoveryStore::Failure::FolderNotAFolder:
        text =
            QStringLiteral("「%1」がフォルダではない（リンクかファイル）ので、記録していない試行を"
                           "そこに残しません。")
                .arg(folder);
        break;
    case RecoveryStore::Failure::FolderOpenToOthers:
        text = QStringLiteral("フォルダ「%1」にはほかのユーザーも書き込めるので、記録していない"
                              "試行をそこに残しません。")
                   .arg(folder);
        break;
    case RecoveryStore::Failure::None:
    case RecoveryStore::Failure::Write:
        text = QStringLiteral("記録していない試行をフォルダ「%1」に残せません。").arg(folder);
        break;
    }
    m_trialWindow.showNotice(QStringLiteral("記録していない試行を残せません。"),
                             text + QStringLiteral("プログラムが止まると、記録していない試行は"
                                                   "なくなります。"));
}

void RecoveryKeeper::drop()
{
    m_delay.stop();
    m_store.drop();
}

RecoveredTrials RecoveryKeeper::unsavedTrials() const
{
    RecoveredTrials trials;
    trials.summary = m_trialWindow.summary();
    if (m_experimenterWindow && m_experimenterWindow->isVisible()) {
        trials.experimenter = m_experimenterWindow->fields();
    }
    trials.typedName = m_trialWindow.recordFileBox()->text();
    if (!trials.typedName.isEmpty()) {
        trials.recordPath = QDir::current().absoluteFilePath(trials.typedName);
    }
    trials.trials = trialCount();
    trials.unsaved = m_unsaved.count(trials.trials);
    trials.lastChange = QDateTime(m_services.clock.today(), m_services.clock.timeOfDay()).toUTC();
    return trials;
}

void RecoveryKeeper::offerLeftBehind()
{
    if (m_looking || m_offering) {
        return;
    }
    m_looking = true;
    // A store of its own: this run's keeps its file meanwhile. Every file
    // found stays locked until offered, so that a second copy of the program
    // starting meanwhile does not offer it too.
    const auto look = [this, folder = m_store.folder()] {
        RecoveryStore looking(folder, [] { return QDateTime(); });
        auto found = std::make_shared<std::vector<Found>>();
        for (std::unique_ptr<RecoveryStore::LeftBehind>& file : looking.leftBehind()) {
            std::optional<RecoveredTrials> trials =
                RecoveryFile::replay(RecoveryStore::read(*file));
            found->push_back({std::move(file), std::move(trials)});
        }
        const RecoveryStore::Failure failure = looking.lastFailure();
        QMetaObject::invokeMethod(
            this, [this, found, failure] { offerFound(std::move(*found), failure); },
            Qt::QueuedConnection);
    };
#ifdef Q_OS_WIN
    // The Windows build under wine did not end once such a thread had run;
    // and Windows takes each lock to look at it, as it always did, so there
    // the start looks for them as before.
    look();
#else
    m_looker = QThread::create(look);
    connect(m_looker, &QThread::finished, m_looker, &QObject::deleteLater);
    m_looker->start();
#endif
}

RecoveryKeeper::~RecoveryKeeper()
{
    if (m_looker) {
        m_looker->wait();
    }
    m_store.tidy();
}

void RecoveryKeeper::offerFound(std::vector<Found> found, RecoveryStore::Failure failure)
{
    m_looking = false;
    m_store.tidy();
    if (failure != RecoveryStore::Failure::None) {
        tellNotKept(failure);
    }
    m_offering = true;
    const auto offered = qScopeGuard([this] { m_offering = false; });
    // One that cannot be read stays where it is, for a person to look at.
    found.erase(
        std::remove_if(found.begin(), found.end(), [](const Found& one) { return !one.trials; }),
        found.end());
    if (found.size() > 1 && !m_stopped) {
        std::vector<RecoveryOffer::Trials> runs;
        runs.reserve(found.size());
        for (const Found& one : found) {
            runs.push_back(shown(*one.trials));
        }
        switch (m_services.recoveryOffer.offerAll(&m_trialWindow, runs)) {
        case RecoveryOffer::ChoiceForAll::SaveAll:
            saveAll(found);
            return;
        case RecoveryOffer::ChoiceForAll::DiscardAll:
            for (Found& one : found) {
                m_store.remove(std::move(one.file));
            }
            return;
        case RecoveryOffer::ChoiceForAll::Later:
            return; // the files are given back as `found` goes
        case RecoveryOffer::ChoiceForAll::OneByOne:
            break;
        }
    }
    for (Found& one : found) {
        if (m_stopped) {
            return;
        }
        offer(std::move(one.file), *one.trials);
    }
}

void RecoveryKeeper::saveAll(std::vector<Found>& found)
{
    int saved = 0;
    int kept = 0;
    QStringList told;
    // Each run's trials replace the file it named: a second run that named
    // the same file would replace the first one's, so it waits for a later
    // start, to be saved elsewhere.
    QSet<QString> written;
    for (Found& one : found) {
        const QString& path = one.trials->recordPath;
        // One with texts answers alone never leave is saved only after a look.
        if (m_stopped || path.isEmpty() || !one.trials->doubt.isEmpty() || written.contains(path) ||
            !saveRecovered(*one.trials, path, &told)) {
            ++kept;
            continue;
        }
        written.insert(path);
        m_store.remove(std::move(one.file));
        ++saved;
    }
    QString message = QStringLiteral("%1 回の実験の試行を記録しました。").arg(saved);
    if (kept > 0) {
        message +=
            QStringLiteral("\n%1 回の実験の試行は記録していません。記録するファイルがないか、"
                           "ほかの実験と同じファイルか、書き込めなかったものです。"
                           "次に起動したときにまた尋ねます。")
                .arg(kept);
    }
    // The first few of what went wrong, not a box for each.
    for (const QString& line : told.mid(0, 3)) {
        message += QStringLiteral("\n\n") + line;
    }
    warn(message);
}

void RecoveryKeeper::offer(std::unique_ptr<RecoveryStore::LeftBehind> file,
                           const RecoveredTrials& trials)
{
    QString path = trials.recordPath;
    for (;;) {
        const RecoveryOffer::Choice choice =
            m_services.recoveryOffer.offer(&m_trialWindow, shown(trials), path);
        if (choice == RecoveryOffer::Choice::Later || m_stopped) {
            RecoveryStore::release(std::move(file));
            return;
        }
        if (choice == RecoveryOffer::Choice::Discard) {
            m_store.remove(std::move(file));
            return;
        }
        // A failure has been told; the offer comes back with the name as it
        // was, to be put right.
        if (saveRecovered(trials, path)) {
            m_store.remove(std::move(file));
            return;
        }
    }
}

bool RecoveryKeeper::saveRecovered(const RecoveredTrials& trials, const QString& path,
                                   QStringList* told)
{
    if (path.isEmpty()) {
        return false;
    }
    // The saves of "記録する" and "次"; going back from their question comes
    // back to the offer.
    SaveStep save(m_services, m_shared.writtenFiles);
    save.tellInto(told);
    if (!save.saveSummary(&m_trialWindow, path, trials.summary)) {
        return false;
    }
    return !trials.experimenter ||
           save.appendExperimenter(&m_trialWindow, path, *trials.experimenter);
}

void RecoveryKeeper::warn(const QString& message)
{
    if (!message.isEmpty()) {
        m_services.notifier.warn(&m_trialWindow, message);
    }
}
