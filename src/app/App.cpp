// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "App.h"

#include "ExperimenterWindow.h"
#include "Services.h"
#include "ViewerWindow.h"

#include <QCloseEvent>
#include <QScopeGuard>

namespace {

void bringToFront(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

App::App(Services& services) : m_services(services), m_trialWindow(m_shared, services)
{
    connect(&m_trialWindow, &TrialWindow::experimenterWindowRequested, this,
            &App::showExperimenterWindow);
    connect(&m_trialWindow, &TrialWindow::summarySaved, this, &App::onSummarySaved);
    m_trialWindow.installEventFilter(this);
}

App::~App()
{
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

void App::start()
{
    m_trialWindow.show();
}

void App::showExperimenterWindow()
{
    if (!m_experimenterWindow) {
        m_experimenterWindow = new ExperimenterWindow(m_shared, m_services);
        m_experimenterWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_experimenterWindow->installEventFilter(this);
        connect(m_experimenterWindow, &ExperimenterWindow::viewerRequested, this, &App::showViewer);
        m_trialWindow.show();
    }
    bringToFront(m_experimenterWindow);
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

void App::onSummarySaved()
{
    m_unsaved.saved(m_trialWindow.state().trialCount.value_or(0));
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
    const int lost = m_unsaved.lostByClosing(m_trialWindow.state().trialCount.value_or(0),
                                             openWindowsBesides(window));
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
    m_asking = true;
    const auto asked = qScopeGuard([this] { m_asking = false; });
    if (m_services.endQuestion.endDespiteUnsaved(window, lost)) {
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
