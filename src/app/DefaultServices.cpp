// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DefaultServices.h"

#include "RecoveryStore.h"

// Collects the real services and the default recovery folder in one Services, declared as the last
// member so that every service it is built from already exists.
DefaultServices::DefaultServices()
    : m_services{m_random,
                 m_pause,
                 m_clock,
                 m_notifier,
                 m_fileChooser,
                 m_endQuestion,
                 m_foreignFileQuestion,
                 m_printing,
                 m_recoveryOffer,
                 RecoveryStore::defaultFolder()}
{
    m_services.endRequests = &m_endSignals;
}
