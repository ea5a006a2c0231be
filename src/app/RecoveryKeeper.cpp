// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "RecoveryKeeper.h"

#include "ExperimenterWindow.h"
#include "MessageText.h"
#include "RecordSaving.h"
#include "Services.h"
#include "SharedState.h"
#include "TextBox.h"
#include "TrialWindow.h"
#include "UnsavedTrials.h"

#include <QDir>
#include <QScopeGuard>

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
        tellNotKept();
    }
}

void RecoveryKeeper::tellNotKept()
{
    if (m_toldNotKept) {
        return;
    }
    m_toldNotKept = true;
    const QString folder = MessageText::path(QDir::toNativeSeparators(m_store.folder()));
    QString text;
    switch (m_store.lastFailure()) {
    case RecoveryStore::Failure::FolderNotOwn:
        text = QStringLiteral("フォルダ「%1」がほかのユーザーのものなので、記録していない試行を"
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
    if (m_offering) {
        return;
    }
    m_offering = true;
    const auto offered = qScopeGuard([this] { m_offering = false; });
    // All of them stay locked until offered, so that a second copy of the
    // program starting meanwhile does not offer them too.
    std::vector<std::unique_ptr<RecoveryStore::LeftBehind>> files = m_store.leftBehind();
    if (m_store.lastFailure() != RecoveryStore::Failure::None) {
        tellNotKept();
    }
    for (std::unique_ptr<RecoveryStore::LeftBehind>& file : files) {
        if (m_stopped) {
            return;
        }
        // One that cannot be read stays where it is, for a person to look at.
        if (const std::optional<RecoveredTrials> trials =
                RecoveryFile::replay(RecoveryStore::read(*file))) {
            offer(std::move(file), *trials);
        }
    }
}

void RecoveryKeeper::offer(std::unique_ptr<RecoveryStore::LeftBehind> file,
                           const RecoveredTrials& trials)
{
    QString path = trials.recordPath;
    RecoveryOffer::Trials shown;
    shown.trials = trials.trials;
    shown.unsaved = trials.unsaved;
    shown.hits = trials.summary.hits;
    shown.record = trials.summary.record;
    shown.comment = trials.summary.comment;
    shown.lastChange = trials.lastChange.toLocalTime();
    shown.typedName = trials.typedName;
    for (;;) {
        const RecoveryOffer::Choice choice =
            m_services.recoveryOffer.offer(&m_trialWindow, shown, path);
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

bool RecoveryKeeper::saveRecovered(const RecoveredTrials& trials, const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    // The saves of "記録する" and "次", with their question before a file this
    // run did not write; going back from it comes back to the offer.
    const auto goOn = [this, &path](ForeignFileQuestion::Write write) {
        return [this, &path, write] {
            return m_services.foreignFileQuestion.writeAnyway(&m_trialWindow, path, write);
        };
    };
    const RecordSaving::Outcome summary =
        RecordSaving::saveSummary(path, RecordFormat::summaryLine(trials.summary),
                                  m_shared.writtenFiles, goOn(ForeignFileQuestion::Write::Replace));
    warn(summary.saved ? summary.notice : summary.failure);
    if (!summary.saved) {
        return false;
    }
    if (trials.experimenter) {
        const RecordSaving::Outcome line = RecordSaving::appendExperimenter(
            path, RecordFormat::experimenterLine(*trials.experimenter), m_shared.writtenFiles,
            goOn(ForeignFileQuestion::Write::Append));
        warn(line.saved ? line.notice : line.failure);
        return line.saved;
    }
    return true;
}

void RecoveryKeeper::warn(const QString& message)
{
    if (!message.isEmpty()) {
        m_services.notifier.warn(&m_trialWindow, message);
    }
}
