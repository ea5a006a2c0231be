// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"

#include "EndSignals.h"
#include "ExperimenterWindow.h"
#include "RollbackCopy.h"
#include "SaveStep.h"
#include "Services.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSessionManager>

namespace {

void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

App::App(Services& services)
    : m_services(services), m_trialWindow(m_shared, services), m_recovery(services.recoveryFolder)
{
    connect(&m_trialWindow, &TrialWindow::experimenterWindowRequested, this,
            &App::showExperimenterWindow);
    connect(&m_trialWindow, &TrialWindow::summarySaved, this, &App::onSummarySaved);
    connect(&m_trialWindow, &TrialWindow::trialRecorded, this, &App::keepUnsaved);
    m_trialWindow.installEventFilter(this);

    m_recoveryDelay.setSingleShot(true);
    m_recoveryDelay.setInterval(editDelayMs);
    connect(&m_recoveryDelay, &QTimer::timeout, this, &App::keepUnsaved);
    for (TextBox* box : {m_trialWindow.trialCountBox(), m_trialWindow.totalHitsBox(),
                         m_trialWindow.chanceProbabilityBox(), m_trialWindow.espDegreeBox(),
                         m_trialWindow.runningRecordBox(), m_trialWindow.commentBox(),
                         m_trialWindow.recordFileBox()}) {
        connect(box, &TextBox::changed, this, &App::keepUnsavedSoon);
    }

    if (services.endRequests) {
        connect(services.endRequests, &EndRequests::endRequested, this, &App::requestEnd);
    }
#if QT_CONFIG(sessionmanager)
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, &App::onCommitDataRequest);
    }
#endif
}

App::~App()
{
    // Ending without a say from the user (the session ended, say) keeps the
    // trials for the next start, the last edits included.
    if (m_recoveryDelay.isActive()) {
        keepUnsaved();
    }
    delete m_viewerWindow;
    delete m_experimenterWindow;
}

ExperimenterWindow* App::experimenterWindow() const
{
    return m_experimenterWindow;
}

ViewerWindow* App::viewerWindow() const
{
    return m_viewerWindow;
}

void App::start(const QString& problem)
{
    m_trialWindow.show();
    // Once the trial window is up, so that the messages stand in front of
    // it; a record is whole again before an offer may save into it.
    QTimer::singleShot(0, this, [this, problem] {
        if (!problem.isEmpty()) {
            m_services.notifier.warn(&m_trialWindow, problem);
        }
        rollBackUnfinishedRewrites();
        offerLeftBehind();
    });
}

void App::presetExperimenter(const QString& name, const QString& birthDate)
{
    m_presetName = name;
    m_presetBirthDate = birthDate;
}

void App::showExperimenterWindow()
{
    if (!m_experimenterWindow) {
        m_experimenterWindow = new ExperimenterWindow(m_shared, m_services);
        m_experimenterWindow->nameBox()->setText(m_presetName);
        m_experimenterWindow->birthDateBox()->setText(m_presetBirthDate);
        m_experimenterWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_experimenterWindow->installEventFilter(this);
        connect(m_experimenterWindow, &ExperimenterWindow::viewerRequested, this, &App::showViewer);
        for (TextBox* box : {m_experimenterWindow->nameBox(), m_experimenterWindow->birthDateBox(),
                             m_experimenterWindow->dateBox(), m_experimenterWindow->timeBox()}) {
            connect(box, &TextBox::changed, this, &App::keepUnsavedSoon);
        }
        // A window that goes takes its fields out of the file.
        connect(m_experimenterWindow, &QObject::destroyed, this, &App::keepUnsavedSoon);
        m_trialWindow.show();
    }
    bringToFront(m_experimenterWindow);
    keepUnsavedSoon();
}

void App::showViewer()
{
    if (!m_viewerWindow) {
        m_viewerWindow = new ViewerWindow(m_shared, m_services);
        m_viewerWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_viewerWindow->installEventFilter(this);
    }
    bringToFront(m_viewerWindow);
}

int App::trialCount() const
{
    return m_trialWindow.state().trialCount.value_or(0);
}

void App::onSummarySaved()
{
    m_unsaved.saved(trialCount());
    m_recoveryDelay.stop();
    m_recovery.drop();
}

bool App::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        return onWindowClose(static_cast<QWidget*>(watched), event);
    }
    return QObject::eventFilter(watched, event);
}

// Returns true where the close is cancelled.
bool App::onWindowClose(QWidget* window, QEvent* event)
{
    if (!window->isVisible()) {
        return false;
    }
    const int lost = m_unsaved.lostByClosing(trialCount(), openWindowsBesides(window));
    if (lost == 0) {
        return false;
    }
    // The question runs its own event loop; a close that reaches the window
    // meanwhile (from the program, not the user, whom the question blocks)
    // waits for the answer already asked for.
    if (m_asking) {
        event->ignore();
        return true;
    }
    if (confirmEnd(window, lost)) {
        return false;
    }
    event->ignore();
    // The trials are saved from the trial window: going back from another
    // window would leave no way to it if the user closed it before.
    if (window != &m_trialWindow && !m_trialWindow.isVisible()) {
        m_trialWindow.show();
    }
    return true;
}

bool App::confirmEnd(QWidget* parent, int lost)
{
    m_asking = true;
    const auto asked = qScopeGuard([this] { m_asking = false; });
    if (!m_services.endQuestion.endDespiteUnsaved(parent, lost)) {
        return false;
    }
    m_unsaved.dropped(trialCount());
    m_recoveryDelay.stop();
    m_recovery.drop();
    return true;
}

QWidget* App::questionParent()
{
    QWidget* const forms[] = {&m_trialWindow, m_experimenterWindow.data(), m_viewerWindow.data()};
    for (QWidget* form : forms) {
        if (form && form->isVisible()) {
            return form;
        }
    }
    return nullptr;
}

void App::requestEnd()
{
    // The end question is up already: its answer decides.
    if (m_asking) {
        return;
    }
    const int lost = m_unsaved.count(trialCount());
    if (lost > 0 && !confirmEnd(questionParent(), lost)) {
        return;
    }
    m_ending = true;
    // Closes every window, which nothing holds back any more, and leaves
    // every event loop, a pause's included.
    QCoreApplication::quit();
}

bool App::endSession(const std::function<bool()>& allowsInteraction)
{
    const int lost = m_unsaved.count(trialCount());
    // Without a question the recovery file keeps the trials for the next
    // start, which is as good as going back.
    if (lost == 0 || m_asking || !allowsInteraction()) {
        return true;
    }
    return confirmEnd(questionParent(), lost);
}

void App::onCommitDataRequest(QSessionManager& manager)
{
#if QT_CONFIG(sessionmanager)
    bool interacting = false;
    const bool ends = endSession([&] { return interacting = manager.allowsInteraction(); });
    if (!ends) {
        manager.cancel();
    }
    if (interacting) {
        manager.release();
    }
#else
    Q_UNUSED(manager);
#endif
}

int App::openWindowsBesides(const QWidget* window) const
{
    const QWidget* forms[] = {&m_trialWindow, m_experimenterWindow.data(), m_viewerWindow.data()};
    int open = 0;
    for (const QWidget* form : forms) {
        if (form && form != window && form->isVisible()) {
            ++open;
        }
    }
    return open;
}

void App::keepUnsavedSoon()
{
    if (m_unsaved.count(trialCount()) > 0) {
        m_recoveryDelay.start();
    }
}

void App::keepUnsaved()
{
    m_recoveryDelay.stop();
    if (m_unsaved.count(trialCount()) == 0) {
        return;
    }
    // Where the state folder cannot be written there is nothing better to do:
    // the run goes on, and the end question still guards its trials.
    m_recovery.keep(RecoveryFile::encode(unsavedTrials()));
}

RecoveredTrials App::unsavedTrials() const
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

void App::rollBackUnfinishedRewrites()
{
    for (const QString& message : RollbackCopy::rollBackUnfinished(m_recovery.folder())) {
        m_services.notifier.warn(&m_trialWindow, message);
    }
}

void App::offerLeftBehind()
{
    if (m_offering) {
        return;
    }
    m_offering = true;
    const auto offered = qScopeGuard([this] { m_offering = false; });
    // All of them stay locked until offered, so that a second copy of the
    // program starting meanwhile does not offer them too.
    std::vector<std::unique_ptr<RecoveryStore::LeftBehind>> files = m_recovery.leftBehind();
    for (std::unique_ptr<RecoveryStore::LeftBehind>& file : files) {
        if (m_ending) {
            return;
        }
        // One that cannot be read stays where it is, for a person to look at.
        if (const std::optional<RecoveredTrials> trials =
                RecoveryFile::decode(RecoveryStore::read(*file))) {
            offer(std::move(file), *trials);
        }
    }
}

void App::offer(std::unique_ptr<RecoveryStore::LeftBehind> file, const RecoveredTrials& trials)
{
    QString path = trials.recordPath;
    for (;;) {
        const RecoveryOffer::Choice choice =
            m_services.recoveryOffer.offer(&m_trialWindow, trials.trials, trials.unsaved,
                                           trials.lastChange.toLocalTime(), trials.typedName, path);
        if (choice == RecoveryOffer::Choice::Later || m_ending) {
            RecoveryStore::release(std::move(file));
            return;
        }
        if (choice == RecoveryOffer::Choice::Discard) {
            m_recovery.remove(std::move(file));
            return;
        }
        // A failure has been told; the offer comes back with the name as it
        // was, to be put right.
        if (saveRecovered(trials, path)) {
            m_recovery.remove(std::move(file));
            return;
        }
    }
}

bool App::saveRecovered(const RecoveredTrials& trials, const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    // The saves of "記録する" and "次"; going back from their question comes
    // back to the offer.
    SaveStep save(m_services, m_shared.writtenFiles);
    if (!save.saveSummary(&m_trialWindow, path, trials.summary)) {
        return false;
    }
    return !trials.experimenter ||
           save.appendExperimenter(&m_trialWindow, path, *trials.experimenter);
}
