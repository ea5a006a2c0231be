// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"

#include "EndSignals.h"
#include "ExperimenterWindow.h"
#include "RollbackCopy.h"
#include "Services.h"
#include "TextBox.h"
#include "ViewerWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSessionManager>
#include <QTimer>

namespace {

void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

App::App(Services& services)
    : m_services(services), m_trialWindow(m_shared, services),
      m_recovery(services, m_shared, m_trialWindow, m_unsaved)
{
    connect(&m_trialWindow, &TrialWindow::experimenterWindowRequested, this,
            &App::showExperimenterWindow);
    connect(&m_trialWindow, &TrialWindow::summarySaved, this, &App::onSummarySaved);
    m_trialWindow.installEventFilter(this);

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
    m_recovery.keepPending();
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
        m_recovery.watch(m_experimenterWindow);
        m_trialWindow.show();
    }
    bringToFront(m_experimenterWindow);
    m_recovery.keepSoon();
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
    m_recovery.stopOffering();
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

void App::rollBackUnfinishedRewrites()
{
    for (const QString& message : RollbackCopy::rollBackUnfinished(m_recovery.store().folder())) {
        m_services.notifier.warn(&m_trialWindow, message);
    }
}

void App::offerLeftBehind()
{
    m_recovery.offerLeftBehind();
}
