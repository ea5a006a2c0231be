// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#pragma once

#include "EndQuestionDialog.h"
#include "EndSignals.h"
#include "ForeignFileDialog.h"
#include "RecordFileDialog.h"
#include "RecordPrintDialog.h"
#include "RecoveryOfferDialog.h"
#include "RecoveryStore.h"
#include "Services.h"
#include "SystemServices.h"

// The real services, owned together so that they outlive every window.
class DefaultServices
{
public:
    // `recoveryFolder`: where the recovery files are kept.
    explicit DefaultServices(const QString& recoveryFolder = RecoveryStore::defaultFolder());
    Services& services() { return m_services; }

private:
    SystemRandom m_random;
    EventLoopPause m_pause;
    SystemClock m_clock;
    MessageBoxNotifier m_notifier;
    RecordFileDialog m_fileChooser;
    EndQuestionDialog m_endQuestion;
    ForeignFileDialog m_foreignFileQuestion;
    RecordPrintDialog m_printing;
    RecoveryOfferDialog m_recoveryOffer;
    EndSignals m_endSignals;
    Services m_services;
};
