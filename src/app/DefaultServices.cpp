#include "DefaultServices.h"

DefaultServices::DefaultServices()
    : m_services{m_random, m_pause, m_clock, m_notifier, m_fileChooser, m_endQuestion}
{
}
