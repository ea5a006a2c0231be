// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "DefaultServices.h"

// Hands the member services to m_services by position; that member is declared last, so they are
// all constructed before it.
DefaultServices::DefaultServices(const QString& recoveryFolder)
    : m_services{m_random,
                 m_pause,
                 m_clock,
                 m_notifier,
                 m_fileChooser,
                 m_endQuestion,
                 m_foreignFileQuestion,
                 m_printing,
                 m_recoveryOffer,
                 recoveryFolder}
{
    // A pointer into this object, valid only while it lives.
    m_services.endRequests = &m_endSignals;
}
