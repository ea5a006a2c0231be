#include "App.h"

#include "Form2.h"
#include "Form3.h"
#include "Services.h"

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

App::App(Services& services) : m_services(services), m_form1(m_shared, services)
{
    connect(&m_form1, &Form1::experimenterWindowRequested, this, &App::showExperimenterWindow);
    connect(&m_form1, &Form1::summarySaved, this, &App::onSummarySaved);
    m_form1.installEventFilter(this);
}

App::~App()
{
    delete m_form3;
    delete m_form2;
}

Form2* App::form2() const
{
    return m_form2;
}

Form3* App::form3() const
{
    return m_form3;
}

void App::start()
{
    m_form1.show();
}

void App::showExperimenterWindow()
{
    if (!m_form2) {
        m_form2 = new Form2(m_shared, m_services);
        m_form2->setAttribute(Qt::WA_DeleteOnClose);
        m_form2->installEventFilter(this);
        connect(m_form2, &Form2::viewerRequested, this, &App::showViewer);
        m_form1.show();
    }
    bringToFront(m_form2);
}

void App::showViewer()
{
    if (!m_form3) {
        m_form3 = new Form3(m_shared, m_services);
        m_form3->setAttribute(Qt::WA_DeleteOnClose);
        m_form3->installEventFilter(this);
    }
    bringToFront(m_form3);
}

void App::onSummarySaved()
{
    m_unsaved.saved(m_form1.state().trialCount.value_or(0));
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
    const int lost =
        m_unsaved.lostByClosing(m_form1.state().trialCount.value_or(0), openWindowsBesides(window));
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
    if (window != &m_form1 && !m_form1.isVisible()) {
        m_form1.show();
    }
    return true;
}

int App::openWindowsBesides(const QWidget* window) const
{
    const QWidget* forms[] = {&m_form1, m_form2.data(), m_form3.data()};
    int open = 0;
    for (const QWidget* form : forms) {
        if (form && form != window && form->isVisible()) {
            ++open;
        }
    }
    return open;
}
