// SPDX-FileCopyrightText: 2026 The esp-experiment developers
// SPDX-License-Identifier: MIT

#include "EndSignals.h"

// A Windows window program gets no SIGTERM, SIGHUP or SIGINT (those come to
// console programs, and Ctrl+C in no console of its own); a logoff or a
// shutdown reaches it as Qt's commitDataRequest, which the application
// answers. Nothing to install here.
EndSignals::EndSignals(QObject* parent) : EndRequests(parent) {}

EndSignals::~EndSignals() = default;

void EndSignals::onReadable() {}
