/*
 * Binds both references for the widget's lifetime; a non-null parent owns it.
 */
#include "Form2.h"

Form2::Form2(SharedState& shared, Services& services, QWidget* parent)
    : QWidget(parent), m_shared(shared), m_services(services)
{
}
