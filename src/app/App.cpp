#include "App.h"

#include "recording/Form2.h"
#include "viewer/Form3.h"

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
    }
    bringToFront(m_form3);
}
