/*
 * Constructs the widget by binding its two references and setting a title.
 */
#include "Form3.h"

Form3::Form3(SharedState& shared, Services& services, QWidget* parent)
    : QWidget(parent), m_shared(shared), m_services(services)
{
    setWindowTitle(QStringLiteral("印刷"));
}
